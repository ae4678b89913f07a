#include "game/simulation/Element.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_components.h"
#include "game/Holder.h"
#include "game/audio/ManAudio.h"
#include "game/diagnostics/L.h"
#include "game/presentation/Anim.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/Heading.h"
#include "game/simulation/ManGame.h"

namespace {

// Writes the element found in `kind` and its distance into `found`, and returns where that
// element is (nothing found: not used). Finding the same element as last time rewrites no
// reference, so its far-away life count is not touched, and its place comes from the search, so
// its far-away transform is not read.
engine::Vec3 NoteNearestElement(const ElementType& kind, const ElementType::Nearest& n,
                                Element::ElementWithDistance& found) {
  if (n.position < 0) {
    found = {};
    return {};
  }
  found.element = kind.list[static_cast<std::size_t>(n.position)];
  found.distance = n.distance;
  return n.point;
}

}  // namespace

void Element::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!anim) anim = object().GetComponent<Anim>();
}

void Element::OnCreate() {
  // The random extra of up to one second spreads the elements' searches over different frames.
  searchDelay += engine::Random::Range(0.0f, 1.0f);
  if (!type) return;
  type->AddElement(*this);
  transform().SetLocalScale({0, 0, 0});
}

void Element::StartUpdateCoroutine() { StartTask(WaitGetNearestElementCoroutine()); }

engine::Task Element::WaitGetNearestElementCoroutine() {
  // The search itself is a plain call, so that the task's frame, one per element, holds little
  // more than the wait. The period is kept to its schedule: rounded up to whole frames, the
  // elements' periods would fall into step and pile thousands of searches into some frames.
  while (true) {
    co_await engine::WaitPeriod{searchDelay};
    SearchAndHead();
  }
}

void Element::SearchAndHead() {
  if (!ManGame::i || !type || !type->targetType || !type->enemyType) return;
  randSpeed = engine::Random::Range(0.5f, 1.0f) * ManGame::i->speed;
  const ElementType& targetKind = *type->targetType;
  const ElementType& enemyKind = *type->enemyType;
  const engine::Vec3 here = transform().position();
  // What the two searches lead to lies far apart in memory, so each piece is asked for as soon
  // as it is known and read once a search later: the second search's cells while the first
  // runs, the counts of the references that may be replaced, the list entries found, and the
  // count of the first entry found.
  enemyKind.PrefetchNearest(here);
  targetNearestElementWithDistance.element.PrefetchCount();
  enemyNearestElementWithDistance.element.PrefetchCount();
  const ElementType::Nearest target = targetKind.FindNearest(here);
  if (target.position >= 0)
    targetKind.list.PrefetchEntry(static_cast<std::size_t>(target.position));
  const ElementType::Nearest enemy = enemyKind.FindNearest(here);
  if (target.position >= 0)
    targetKind.list.PrefetchEntryCount(static_cast<std::size_t>(target.position));
  if (enemy.position >= 0) enemyKind.list.PrefetchEntry(static_cast<std::size_t>(enemy.position));
  const engine::Vec3 targetAt =
      NoteNearestElement(targetKind, target, targetNearestElementWithDistance);
  const engine::Vec3 enemyAt =
      NoteNearestElement(enemyKind, enemy, enemyNearestElementWithDistance);
  if (targetNearestElementWithDistance.distance < enemyNearestElementWithDistance.distance) {
    moveElement = targetNearestElementWithDistance.element;
    directionNormalized = (targetAt - here).Normalized();
    L::DrawLine(here, here + directionNormalized, {0, 1, 1, 1}, searchDelay);
  } else {
    moveElement = enemyNearestElementWithDistance.element;
    if (!moveElement) return;
    directionNormalized = -(enemyAt - here).Normalized();
    L::DrawLine(here, here + directionNormalized, {1, 0, 0, 1}, searchDelay);
    if (ManGame::i->CheckPositionOnScreenEdge(transform())) {
      float r1 = engine::Random::Range(0.0f, 1.0f);
      float r2 = engine::Random::Range(0.0f, 1.0f);
      engine::Vec3 turned{directionNormalized.x < 0 ? r1 : -r1,
                          directionNormalized.y < 0 ? r2 : -r2, directionNormalized.z};
      directionNormalized = turned.Normalized();
    }
  }
}

void Element::Update() {
  if (moveCheck_.Exists(moveElement)) Move();
}

void Element::PrepareUpdate() const {
  // The transform is moved or turned, and in turning mode the body pushed.
  engine::PrefetchAll(&transform());
  if (ManGame::i && ManGame::i->turningMode) engine::PrefetchAll(body_.get());
}

void Element::PrepareResume() const {
  // The search reads the element's state and its place.
  engine::PrefetchAll(this);
  transform().PrefetchPosition();
}

void Element::Move() {
  if (!ManGame::i) return;
  if (ManGame::i->turningMode) {
    if (!holder) return;
    if (!body_) {
      body_ = holder->rb;  // once, or again while the holder has none
      if (!body_) return;
    }
    const float t = std::clamp(rotateSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vec2 up = Heading::Turn(transform(), directionNormalized, t);
    body_->AddImpulse({up.x * randSpeed * forceSpeed, up.y * randSpeed * forceSpeed});
  } else {
    transform().Translate(directionNormalized * (randSpeed * engine::Time::deltaTime()));
  }
}

void Element::OnTriggerStay(engine::Component& other) {
  if (!type || !type->enemyType) return;
  if (other.object().tag() != type->enemyType->typeTag) return;
  // Taken before the switch, because AddElement makes the joined kind this element's `type`.
  // Removing comes before adding, so the element's noted place is released by the old list first
  // and its hold can pass to the new one.
  engine::Ref<ElementType> joined = type->enemyType;
  if (ManAudio::i) ManAudio::i->Play(joined->winClip);
  type->RemoveElement(*this);
  joined->AddElement(*this);
}
