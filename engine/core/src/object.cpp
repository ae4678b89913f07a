#include "engine/core/object.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/scene.h"

namespace engine {

namespace {
// Every tag ever set, once: objects point at their tag's copy. Few tags exist, and an object's
// tag costs one pointer instead of a string of its own.
const std::string* Intern(std::string tag) {
  // Never destroyed: objects destroyed at exit may still point into it.
  static auto* tags = new std::unordered_set<std::string>;
  return &*tags->insert(std::move(tag)).first;
}
const std::string* Untagged() {
  static const std::string* untagged = Intern("Untagged");
  return untagged;
}
// Never destroyed either; a name leaves it with the last object that bears it.
std::unordered_map<std::string, std::size_t>& Names() {
  static auto* names = new std::unordered_map<std::string, std::size_t>;
  return *names;
}
}  // namespace

const Object::Name* Object::TakeName(std::string name) {
  auto& entry = *Names().try_emplace(std::move(name), 0).first;
  ++entry.second;
  return &entry;
}

void Object::DropName(const Name* name) {
  if (--const_cast<Name*>(name)->second == 0) Names().erase(name->first);
}

void Object::SetName(std::string name) {
  const Name* old = name_;
  name_ = TakeName(std::move(name));
  DropName(old);
}

const std::vector<Object*> Object::kNoChildren;

Object::Object(Scene& scene, std::string name)
    : scene_(scene), name_(TakeName(std::move(name))), tag_(Untagged()), transform_(*this) {}

void Object::RemoveChild(Object* child) {
  if (children_) std::erase(*children_, child);
}

detail::Life* Object::MakeLife() const { return detail::NewLifeLine(const_cast<Object*>(this)); }

Object::~Object() {
  components_.clear();  // their destructors may still ask for the name
  DropName(name_);
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void Object::SetTag(std::string tag) {
  if (tag == *tag_) return;
  tag_ = Intern(std::move(tag));
  // By index: a hook may add components.
  for (std::size_t k = 0; k < components_.size(); ++k)
    if (!components_[k]->destroyed_) components_[k]->OnTagChanged();
}

void Object::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  scene_.OnActiveChanged(*this);
}

void Object::SetParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  Vec3 world = transform_.position();
  float worldRot = transform_.rotation();
  bool wasActive = activeInHierarchy();
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  transform_.parent_ = parent ? &parent->transform_ : nullptr;
  ++Transform::placementEpoch_;
  if (parent_) {
    if (!parent_->children_) parent_->children_ = std::make_unique<std::vector<Object*>>();
    parent_->children_->push_back(this);
  }
  if (keepWorld) {
    transform_.SetPosition(world);
    transform_.SetRotation(worldRot);
  }
  if (wasActive != activeInHierarchy()) scene_.OnActiveChanged(*this);
}

Object* Object::FindChild(std::string_view name) const {
  for (Object* c : children())
    if (c->name() == name) return c;
  for (Object* c : children())
    if (Object* f = c->FindChild(name)) return f;
  return nullptr;
}

Component& Object::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  if (c->hasTriggerStay_ && components_.size() < kTriggerBits)
    triggerComponents_ |= std::uint32_t{1} << components_.size();
  components_.push_back(std::move(c));
  scene_.OnComponentAdded(ref);
  return ref;
}

void Object::Destroy() {
  if (destroying_) return;
  destroying_ = true;
  for (Object* c : children()) c->Destroy();
  scene_.MarkDestroyed();
}

}  // namespace engine
