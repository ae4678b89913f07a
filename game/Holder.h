#pragma once
// References to the parts of one scene object. When the object is edited, each empty reference
// is filled from the object itself; references already set stay.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/fwd.h"
#include "engine/render/fwd.h"
#include "engine/ui/fwd.h"

class Anim;

class Holder : public engine::Component {
 public:
  engine::Ref<engine::Object> obj;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::RectTransform> rt;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::Collider2D> col;
  engine::Ref<engine::SpriteRenderer> sr;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::UiImage> img;
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<Anim> anim;

  void OnEdit() override { Fill(object()); }
  // Fills the empty references from `o`.
  void Fill(engine::Object& o);
};
