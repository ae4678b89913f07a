/*
 * Converts points, angles and scales between local and world space by recursing up the parent
 * chain, so world values are worked out at each call. The world setters undo the parent's part and
 * store a local value. A root can hold a facing vector instead, with its angle worked out later.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <cstddef>

#include "engine/core/object.h"

namespace engine {

Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Object& Transform::object() const {
  // The transform sits inside its Object at a fixed offset, so stepping back that many bytes finds
  // the owner without a stored pointer.
  auto* at = reinterpret_cast<char*>(const_cast<Transform*>(this)) - Object::TransformOffset();
  return *reinterpret_cast<Object*>(at);
}

LifeToken Transform::life() const { return object().life(); }

const Trackable& RefTarget<Transform>::Owner(const Transform& t) { return t.object(); }
Transform* RefTarget<Transform>::From(Trackable* t) {
  return t ? &static_cast<Object*>(t)->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotate, then move: local (1, 0) with scale 2, rotation 90 and position (5, 0)
  // becomes (2, 0), (0, 2), then (5, 2).
  Vec3 scaled = Vec3::Scale(local, localScale_);
  Vec2 r = Rotate(scaled.xy(), localRotation());
  Vec3 inParent{r.x + localPosition_.x, r.y + localPosition_.y, scaled.z + localPosition_.z};
  const Transform* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* p = parent();
  Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  Vec3 d = inParent - localPosition_;
  Vec2 r = Rotate(d.xy(), -localRotation());
  // An axis scaled to 0 cannot be inverted; it yields 0 rather than infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(d.z, localScale_.z)};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() + localRotation() : localRotation();
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  SetLocalRotation(p ? worldDegrees - p->rotation() : worldDegrees);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::up() const {
  if (hasFacing_ && parent_ == nullptr) return Vec3(facing_);
  return Vec3(Rotate({0, 1}, rotation()));
}
Vec3 Transform::right() const { return Vec3(Rotate({1, 0}, rotation())); }

void Transform::SetUp(Vec3 direction) {
  // A zero direction has no angle, so the rotation is kept.
  if (direction.x == 0 && direction.y == 0) return;
  SetRotation(DegreesOfUp({direction.x, direction.y}));
}

void Transform::SetFacing(Vec2 up) {
  // up() uses the stored facing for roots only, so a child takes the angle at once.
  if (parent_ != nullptr) {
    SetUp(Vec3(up));
    return;
  }
  facing_ = up;
  hasFacing_ = angleUnknown_ = true;
  Touch();
}

void Transform::AngleFromFacing() const {
  localRotation_ = DegreesOfUp(facing_);
  angleUnknown_ = false;
}

void Transform::Translate(Vec3 v) {
  Vec2 r = Rotate(v.xy(), rotation());
  SetPosition(position() + Vec3{r.x, r.y, v.z});
}

}  // namespace engine
