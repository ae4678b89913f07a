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

void Element::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!anim) anim = object().GetComponent<Anim>();
}

void Element::OnCreate() {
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
  engine::Metronome period;
  while (true) {
    co_await period.Next(searchDelay);
    SearchAndHead();
  }
}

void Element::SearchAndHead() {
  if (!ManGame::i || !type || !type->targetType || !type->enemyType) return;
  randSpeed = engine::Random::Range(0.5f, 1.0f) * ManGame::i->speed;
  // The second search's cells load while the first one runs.
  type->enemyType->PrefetchNearest(transform().position());
  const engine::Vec3 targetAt =
      NoteNearestElement(*type->targetType, targetNearestElementWithDistance);
  const engine::Vec3 enemyAt =
      NoteNearestElement(*type->enemyType, enemyNearestElementWithDistance);
  engine::Vec3 here = transform().position();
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

engine::Vec3 Element::NoteNearestElement(const ElementType& kind,
                                         ElementWithDistance& found) const {
  ElementType::Nearest n = kind.FindNearest(transform().position());
  if (n.position < 0) {
    found = {};
    return {};
  }
  found.element = kind.list[static_cast<std::size_t>(n.position)];
  found.distance = n.distance;
  return n.point;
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
  engine::Prefetch(&transform());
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
  engine::Ref<ElementType> joined = type->enemyType;
  if (ManAudio::i) ManAudio::i->Play(joined->winClip);
  type->RemoveElement(*this);
  joined->AddElement(*this);
}
