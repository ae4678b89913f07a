#pragma once
// One agent of the battle: it looks for the nearest element it beats and the nearest that beats
// it at its own period, chases or flees, moves every frame and converts on contact.
#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/end_count.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/physics/fwd.h"

class Holder;
class Anim;
class ElementType;
class ElementList;

class Element : public engine::Component {
 public:
  struct ElementWithDistance {
    engine::Ref<Element> element;
    float distance = std::numeric_limits<float>::infinity();
  };

  engine::Ref<Holder> holder;
  engine::Ref<Anim> anim;
  engine::Ref<ElementType> type;
  ElementWithDistance targetNearestElementWithDistance;
  ElementWithDistance enemyNearestElementWithDistance;
  engine::Ref<Element> moveElement;
  float searchDelay = 0;
  float rotateSpeed = 40;
  float forceSpeed = 1;
  float randSpeed = 0;
  engine::Vec3 directionNormalized;

  ~Element() override { engine::EndCount<Element>::Note(); }

  void OnEdit() override;
  void OnCreate() override;
  void Update() override;
  void PrepareUpdate() const override;
  void PrepareResume() const override;
  void OnTriggerStay(engine::Component& other) override;

  void StartUpdateCoroutine();
  engine::Task WaitGetNearestElementCoroutine();

 private:
  friend class ElementList;
  void Move();

  // One search: the nearest of each kind, then the heading.
  void SearchAndHead();

  // The list this element noted its place in, and the place: kept by ElementList. What every
  // frame reads comes before the rest of what conversions read, nearer the element's start.
  std::uint32_t listedAt_ = 0;
  engine::ExistenceCheck<Element> moveCheck_;  // of moveElement
  // The holder's body, taken at the first push (the holder's references are set with the object
  // and stay): the pushes of every frame then read neither the holder nor its slot.
  engine::Ref<engine::Rigidbody2D> body_;
  ElementList* listedIn_ = nullptr;
  // The hold of the list this element last left, until a list takes it over.
  engine::Ref<Element> listHold_;
};
