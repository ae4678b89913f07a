#pragma once
// Placement of a scene object: local position, rotation about the view axis (degrees) and scale,
// relative to the parent. The world is 2D seen along z, so rotation is a single angle.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class Transform;

// Told of every change made through a transform it listens to, as it is made, with the number
// it gave when it started listening.
class TransformListener {
 public:
  virtual void TransformChanged(Transform& t, std::uint32_t number) = 0;

 protected:
  ~TransformListener() = default;
};

class Transform {
 public:
  // Always the member of its object, which it finds by its place in it.
  explicit Transform(Object&) {}
  ~Transform() { ++placementEpoch_; }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const;
  Transform* parent() const { return parent_; }
  LifeToken life() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  float localRotation() const {
    if (angleUnknown_) AngleFromFacing();
    return localRotation_;
  }
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    hasFacing_ = angleUnknown_ = false;
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }

  // Inline: elements ask for positions of thousands of others at every search.
  Vec3 position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  }
  // Starts fetching what position() reads here (the parent link and the local place, which may
  // lie across two cache lines): a hint, nothing is read.
  void PrefetchPosition() const {
    __builtin_prefetch(&parent_);
    __builtin_prefetch(reinterpret_cast<const char*>(&localPosition_) + sizeof(Vec3) - 1);
  }
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;

  // The object's own y axis in world space; setting it turns the object about z.
  Vec3 up() const;
  void SetUp(Vec3 direction);
  // Turns an object without a parent so that its y axis points along `up`, a unit vector, kept
  // as given: up() and facing() give it back to the bit, and the angle in degrees (what SetUp
  // would have set) is worked out only when something asks for it, so that an object turned
  // every frame costs no arc tangent, sine and cosine while nothing reads its angle. An object
  // with a parent is turned by SetUp.
  void SetFacing(Vec2 up);
  // The direction last given to SetFacing, while nothing has turned the object since (its own
  // y axis in its parent's axes, should it have been given a parent since).
  bool hasFacing() const { return hasFacing_; }
  Vec2 facing() const { return facing_; }
  Vec3 right() const;
  // Moves by a vector given in the object's own axes (rotation only, not scale).
  void Translate(Vec3 v);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Bumped by every change made through this transform.
  std::uint32_t version() const { return version_; }
  // One listener at most (null: none), told of every change from now on; the physics system's
  // bodies follow their transforms so. The listener must stop before it goes.
  void SetListener(TransformListener* listener, std::uint32_t number) {
    listener_ = listener;
    listenerNumber_ = number;
  }
  TransformListener* listener() const { return listener_; }
  // Bumped by every change of any transform, a re-parenting and the end of a transform: while
  // it holds still, every world position read since is still current. Spatial indexes built
  // from positions use it to know when they must be rebuilt.
  static std::uint64_t placementEpoch() { return placementEpoch_; }

 private:
  void Touch() {
    ++version_;
    ++placementEpoch_;
    if (listener_) listener_->TransformChanged(*this, listenerNumber_);
  }
  void AngleFromFacing() const;
  static inline std::uint64_t placementEpoch_ = 0;
  friend class Object;

  // What a moving element touches every frame comes first, the scale last: 64 bytes in all.
  Transform* parent_ = nullptr;  // the parent object's transform, kept by Object::SetParent
  Vec3 localPosition_{};
  mutable float localRotation_ = 0;  // while angleUnknown_, not yet worked out from facing_
  Vec2 facing_;
  bool hasFacing_ = false;
  mutable bool angleUnknown_ = false;
  std::uint32_t listenerNumber_ = 0;
  TransformListener* listener_ = nullptr;
  std::uint32_t version_ = 0;
  Vec3 localScale_{1, 1, 1};
};

Vec2 Rotate(Vec2 v, float degrees);

// A transform is part of its object: a Ref to it holds the object's life slot.
template <>
struct RefTarget<Transform> {
  static const Trackable& Owner(const Transform& t);
  static Transform* From(Trackable* t);
};

}  // namespace engine
