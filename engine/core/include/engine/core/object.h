#pragma once
// A scene object: name, tag, on/off state, parent and ordered children, a transform, components.
// The scene owns objects; everything else holds Refs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class Object : public Trackable {
 public:
  Object(Scene& scene, std::string name);
  ~Object() override;
  static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
  static void operator delete(void* block, std::size_t size) { detail::PoolFree(block, size); }

  const std::string& name() const { return name_->first; }
  void SetName(std::string name);
  const std::string& tag() const { return *tag_; }
  // Tells the object's components when the tag changes (Component::OnTagChanged).
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return *tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_ ? *children_ : kNoChildren; }
  // Re-parents; keepWorld keeps the world position (else local values are kept).
  void SetParent(Object* parent, bool keepWorld = false);
  Object* FindChild(std::string_view name) const;

  template <class T, class... A>
  T& AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Its blocks come from the pool, like the components themselves.
  using ComponentList =
      std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return components_; }

  // Marks the object and its children; they go at the end of the frame.
  void Destroy();
  bool IsDestroying() const { return destroying_; }
  // Bit k is set when component k (of the first 32) handles trigger touches: a pair's delivery
  // reads only those, not every component of both objects. Components are never taken out of
  // an object, so a bit keeps naming the same component.
  std::uint32_t triggerComponents() const { return triggerComponents_; }
  static constexpr std::size_t kTriggerBits = 32;
  // The object (a root) is kept when the scene is loaded again.
  void DontDestroyOnLoad() { survivesLoad_ = true; }
  bool survivesLoad() const { return survivesLoad_; }

 protected:
  // An object starts a line of life slots: its components' slots follow it.
  detail::Life* MakeLife() const override;

 private:
  friend class Scene;
  friend class Transform;
  // Where the transform sits in an object (the same in all of them).
  static std::size_t TransformOffset() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    return offsetof(Object, transform_);
#pragma GCC diagnostic pop
  }
  Component& Attach(std::unique_ptr<Component> c);
  void RemoveChild(Object* child);
  static const std::vector<Object*> kNoChildren;

  // Names in use, each once with the count of objects that bear it: a crowd's elements share
  // their template's name.
  using Name = std::pair<const std::string, std::size_t>;
  static const Name* TakeName(std::string name);
  static void DropName(const Name* name);

  Scene& scene_;
  const Name* name_;
  const std::string* tag_;  // one shared copy of each tag
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool survivesLoad_ = false;
  std::uint32_t triggerComponents_ = 0;
  Object* parent_ = nullptr;
  std::unique_ptr<std::vector<Object*>> children_;  // made with the first child
  Transform transform_;
  ComponentList components_;
};

inline Transform& Component::transform() const { return object_->transform(); }

template <class T, class... A>
T& Object::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(alignof(T) <= 8, "components come from a pool of 8-byte aligned blocks");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  // Only components that have a frame step take part in the scene's per-frame pass.
  c->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  c->hasTriggerStay_ =
      !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Component&)>;
  return static_cast<T&>(Attach(std::move(c)));
}

template <class T>
T* Object::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  for (Object* child : children())
    if (auto* t = child->GetComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

}  // namespace engine
