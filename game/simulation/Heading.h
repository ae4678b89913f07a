#pragma once
// A turning element's facing: its up axis, kept as a unit vector and handed to the transform as
// one (Transform::SetFacing), so that turning every frame takes a square root and no angle.
#include "engine/core/fwd.h"
#include "engine/core/math.h"

namespace Heading {

// Moves the up axis of `tr` the fraction `t` of the way towards `towards` (a straight blend in
// the plane, made a unit vector again) and returns the new up axis. A blend of no length (the
// heading straight behind, half way; the zero heading, all the way) turns nothing.
engine::Vec2 Turn(engine::Transform& tr, engine::Vec3 towards, float t);

}  // namespace Heading
