#include "engine/core/scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/task.h"

namespace engine {

Scene::Scene(Engine& engine, Services& services, TaskScheduler& tasks)
    : engine_(engine), services_(services), tasks_(tasks) {}

Scene::~Scene() {
  // Components may still reach engine services in their destroy hooks: tear down while they exist.
  for (auto& o : objects_) o->Destroy();
  DestroyMarked();
  systems_.Clear();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *objects_.back();
  if (parent) o.SetParent(parent);
  return o;
}

Object& Scene::Instantiate(const Template& t, Vec3 worldPosition) {
  BeginBuild();
  Object& root = CreateObject(t.name);
  root.transform().SetPosition(worldPosition);
  if (t.build) t.build(root);
  root.components_.shrink_to_fit();  // a crowd has thousands of these: no room left to grow
  EndBuild();
  return root;
}

Object& Scene::Instantiate(const Template& t, Object* parent) {
  BeginBuild();
  Object& root = CreateObject(t.name, parent);
  if (t.build) t.build(root);
  root.components_.shrink_to_fit();
  EndBuild();
  return root;
}

Object* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->name() == name) return o.get();
  return nullptr;
}

void Scene::Build(const std::function<void(Scene&)>& builder) {
  BeginBuild();
  if (builder) builder(*this);
  EndBuild();
}

void Scene::BeginBuild() {
  if (spareLists_.empty()) {
    pending_.emplace_back();
    return;
  }
  pending_.push_back(std::move(spareLists_.back()));
  spareLists_.pop_back();
}

void Scene::EndBuild() {
  std::vector<Component*> added = std::move(pending_.back());
  pending_.pop_back();
  // Edit pass first (fills references from the object), then create and enable in scene order.
  for (Component* c : added) c->inBuild_ = false;
  for (Component* c : added)
    if (!c->destroyed_) c->OnEdit();
  for (Component* c : added)
    if (!c->destroyed_ && c->object().activeInHierarchy()) Activate(*c);
  added.clear();
  spareLists_.push_back(std::move(added));
}

void Scene::OnComponentAdded(Component& c) {
  unstarted_.push_back(&c);
  if (c.hasUpdate_) {
    if (updaters_.size() >= Component::kNoFrameSlot) {
      Log::Error("Scene | too many components with a frame step");
      std::terminate();
    }
    c.frameSlot_ = static_cast<std::uint32_t>(updaters_.size());
    updaters_.push_back(&c);
    callable_.push_back(0);
  }
  if (building()) {
    c.inBuild_ = true;
    pending_.back().push_back(&c);
    return;
  }
  c.OnEdit();
  if (c.object().activeInHierarchy()) Activate(c);
}

void Scene::Activate(Component& c) {
  if (c.inBuild_ || c.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.enableNotified_ && c.object().activeInHierarchy()) {
    c.enableNotified_ = true;
    RefreshFrameSlot(c);
    c.OnEnable();
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  RefreshFrameSlot(c);
  c.OnDisable();
}

void Scene::RefreshActive(Object& o) {
  bool active = o.activeInHierarchy();
  // Copy: hooks may add components to this object.
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (active)
      Activate(*c);
    else
      Deactivate(*c);
  }
  auto children = o.children();
  for (Object* child : children) RefreshActive(*child);
}

void Scene::RefreshFrameSlot(Component& c) {
  if (c.frameSlot_ == Component::kNoFrameSlot) return;
  callable_[c.frameSlot_] = c.started_ && c.enableNotified_ && !c.destroyed_ && c.inFramePass_;
}

void Scene::OnActiveChanged(Object& o) { RefreshActive(o); }

void Scene::OnEnabledChanged(Component& c) {
  if (c.enabled_)
    Activate(c);
  else
    Deactivate(c);
}

// Both passes walk only the components they may call, in scene order; those added during a
// pass wait for the next one.
void Scene::StartPass() {
  if (unstarted_.empty()) return;
  std::size_t n = unstarted_.size();
  bool any = false;
  for (std::size_t k = 0; k < n; ++k) {
    Component* c = unstarted_[k];
    if (c->destroyed_ || c->started_ || !c->enableNotified_) continue;
    c->started_ = true;
    RefreshFrameSlot(*c);
    any = true;
    c->Start();
  }
  if (any) std::erase_if(unstarted_, [](Component* c) { return c->started_; });
  // A crowd spawned at once left room for all its components: give it back.
  if (unstarted_.capacity() > 4 * unstarted_.size() + 256) unstarted_.shrink_to_fit();
}

// Reads only the flags beside the list; a component is touched only when it is called. A
// crowd's components lie far apart, so memory is asked for in stages ahead of each call: the
// component's first three lines, then its object's transform (most steps move or read it) and
// its life line (where the slots of its object's parts are), then whatever the component itself
// asks for, which may follow the references on that line.
void Scene::UpdatePass() {
  constexpr std::size_t kAhead = 8;
  std::size_t n = updaters_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k + 2 * kAhead < n && callable_[k + 2 * kAhead]) {
      const char* c = reinterpret_cast<const char*>(updaters_[k + 2 * kAhead]);
      __builtin_prefetch(c);
      __builtin_prefetch(c + 64);
      __builtin_prefetch(c + 128);
    }
    if (k + kAhead < n && callable_[k + kAhead]) {
      const Component* c = updaters_[k + kAhead];
      __builtin_prefetch(&c->object_->transform_);
      if (const detail::Life* life = c->lifeIfAny()) __builtin_prefetch(life);
    }
    if (k + kAhead / 2 < n && callable_[k + kAhead / 2]) updaters_[k + kAhead / 2]->PrepareUpdate();
    if (callable_[k]) updaters_[k]->Update();
  }
}

void Scene::Teardown(Object& o) {
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    Deactivate(*c);
    c->StopAllTasks();
    if (c->created_) c->OnDestroy();
    c->destroyed_ = true;
    RefreshFrameSlot(*c);
  }
}

void Scene::DestroyMarked() {
  // Destroy hooks may mark more objects; go on until none is left.
  for (int round = 0; hasDestroyed_ && round < 16; ++round) {
    hasDestroyed_ = false;
    // Counted first: a crowd goes at once, and a list that grew by doubling would briefly hold
    // two copies of itself at the peak of the process's memory.
    std::vector<Object*> marked;
    marked.reserve(static_cast<std::size_t>(std::count_if(
        objects_.begin(), objects_.end(), [](const auto& o) { return o->destroying_; })));
    for (auto& o : objects_)
      if (o->destroying_) marked.push_back(o.get());
    for (Object* o : marked) Teardown(*o);
    for (Object* o : marked) {
      if (o->parent_ && !o->parent_->destroying_) o->parent_->RemoveChild(o);
      o->parent_ = nullptr;
      o->children_.reset();
    }
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(unstarted_, gone);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < updaters_.size(); ++k) {
      Component* c = updaters_[k];
      if (gone(c)) continue;
      c->frameSlot_ = static_cast<std::uint32_t>(kept);
      updaters_[kept] = c;
      callable_[kept++] = callable_[k];
    }
    updaters_.resize(kept);
    callable_.resize(kept);
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroying_; });
  }
}

void Scene::Unload() {
  for (auto& o : objects_) {
    if (o->parent_) continue;
    if (!o->survivesLoad_) o->Destroy();
  }
  DestroyMarked();
  systems_.Clear();
}

}  // namespace engine
