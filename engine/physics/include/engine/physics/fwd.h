#pragma once
// The physics module's types, declared for headers that only name them:
// bodies, trigger areas, the physics world and the nearest-of-kind grid.

namespace engine {

struct BodyDesc;
struct BodyId;
struct BodyPose;
class BoxCollider2D;
class CircleCollider2D;
class Collider2D;
class NearestGrid;
class PhysicsSystem;
class PhysicsWorld;
class Rigidbody2D;
class TransformIndex;

}  // namespace engine
