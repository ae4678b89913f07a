#pragma once
// The 2D physics world of one scene: bodies with no gravity that take impulses and slow down by
// linear drag, and trigger areas (circles, boxes) that never collide but report every pair of
// bodies whose areas overlap, once per fixed step. The overlaps are found by our own grid pass,
// cheap however tightly the bodies crowd; how bodies move stays behind this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A handle to a body. It stays safe to use after the body has gone: every call on a stale handle
// is refused with a log line, because the slot index is checked together with its generation.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never handed out, so a default BodyId is "no body"
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

struct BodyPose {
  Vec2 position;
  float angle = 0;  // radians, counter-clockwise
};

struct BodyDesc {
  Vec2 position;
  float angle = 0;
  // A dynamic body is moved by its velocity, impulses and drag. Any other body is moved only by
  // code (SetPose, SetVelocity). Two bodies that are both not dynamic never report a pair.
  bool dynamic = true;
  float mass = 1;        // must be > 0 for a dynamic body
  float linearDrag = 0;  // per second; must be >= 0
  std::uint64_t user = 0;
  // The body's place in the order of the reports: a step reports its pairs by the lower rank of
  // their two bodies, then by the higher (equal ranks by slot). Give every body a draw from a
  // seeded generator, so that nothing that follows the order of creation (a crowd made one group
  // after another) decides whose pairs come first, and the same seed gives the same order.
  std::uint32_t rank = 0;
};

class PhysicsWorld {
 public:
  // Called after each step for every pair of bodies whose trigger areas overlap, in rank order
  // (see BodyDesc::rank). userA belongs to the body of the lower rank. The handler may create and
  // destroy bodies.
  using PairHandler = std::function<void(std::uint64_t userA, std::uint64_t userB)>;
  // Told, before each pair is handed over, of a pair a few reports further on as things stand
  // (the handler may still change what comes, and a user may be 0): only a hint, so that the
  // owner can start loading what it will read for that pair. It must change nothing.
  using PairPreview = std::function<void(std::uint64_t userA, std::uint64_t userB)>;
  static constexpr std::size_t kPreviewAhead = 8;  // reports between a preview and its pair

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Returns a null BodyId (and logs) when the description is unusable: a non-finite pose.
  // A dynamic body's non-positive mass or negative drag is logged and replaced by 1 and 0.
  // Rotation is owned by code: physics never turns a body (no angular velocity).
  BodyId CreateBody(const BodyDesc& desc);
  // Safe at any time. While the pair handler runs the body is unusable at once (no further pairs
  // are reported for it, its handle is stale) and its slot is freed when the reports are over.
  void DestroyBody(BodyId body);
  bool IsAlive(BodyId body) const;
  std::uint64_t GetUser(BodyId body) const;  // 0 for a stale handle
  std::uint32_t GetRank(BodyId body) const;  // 0 for a stale handle
  std::size_t BodyCount() const;

  // Trigger areas, in the body's own axes. False (and a log line) for a stale body or a size that
  // is not positive and finite. Areas added during a step's reports start reporting a step later.
  bool AddCircleTrigger(BodyId body, float radius, Vec2 offset = {});
  bool AddBoxTrigger(BodyId body, Vec2 halfExtents, Vec2 offset = {}, float angle = 0);

  // A teleport by code: the next step's overlaps use this place. A sleeping body (at rest) stays
  // asleep, so it is not listed among the moved bodies: its owner already knows where it is.
  void SetPose(BodyId body, Vec2 position, float angle);
  // The same, with the turn given as the direction of the body's own y axis (a unit vector): the
  // angle, atan2(-up.x, up.y), is worked out only when something reads it (GetPose, areas off the
  // centre, boxes), to the bit as SetPose with that angle in degrees made radians would give.
  void SetPoseFacing(BodyId body, Vec2 position, Vec2 up);
  BodyPose GetPose(BodyId body) const;
  void SetVelocity(BodyId body, Vec2 velocity);
  Vec2 GetVelocity(BodyId body) const;
  // An instant change of momentum through the centre: velocity += impulse / mass. Only dynamic
  // bodies take it.
  void ApplyImpulse(BodyId body, Vec2 impulse);

  // Bodies of one group (not 0) report no pair with each other; group 0, the default, is no group.
  // The groups count as they stand when a pair comes up in the reports: a group changed by a
  // handler counts for every pair of that body still to come in this step, as if the overlaps
  // had been found without groups.
  void SetGroup(BodyId body, std::uint32_t group);
  std::uint32_t GetGroup(BodyId body) const;  // 0 for a stale handle
  // Off: groups are ignored (every overlapping pair is reported), for comparisons.
  void SetGroupsEnabled(bool on);

  void SetPairHandler(PairHandler handler);
  void SetPairPreview(PairPreview preview);
  // Advances the world by dt seconds, then reports the pairs that overlap at the poses the step
  // ended with (teleports before it included). Areas touch when their distance is zero or less.
  // Zero, negative or non-finite dt: no step and no reports. A body moves at most 2 units per
  // step: a faster one has its velocity cut to that.
  void Step(float dt);

  // The bodies that are awake after the last step (and its reports), in slot order: the ones whose
  // pose the owner copies back. A sleeping body has not moved. A body destroyed since the step
  // stays listed with a stale handle (IsAlive tells).
  const std::vector<BodyId>& MovedBodies() const;
  // Their positions when the list was made, side by side with MovedBodies.
  const std::vector<Vec2>& MovedPositions() const;
  // Their user values, side by side with MovedBodies.
  const std::vector<std::uint64_t>& MovedUsers() const;
  // Number of distinct overlapping body pairs reported after the last step (pairs of one group
  // are not reported).
  std::size_t PairCount() const;

  // User values of the bodies whose trigger areas contain the point (edges included), each once,
  // in slot order, at their current poses: for pointer picking.
  std::vector<std::uint64_t> QueryPoint(Vec2 point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
