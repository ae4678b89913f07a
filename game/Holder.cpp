/*
 * Takes the object and its transform directly and looks up the rest by component type, which is
 * deduced from each reference, so another component field needs only one more FillFrom line.
 */
#include "game/Holder.h"

#include "engine/physics/physics_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/presentation/Anim.h"

namespace {
template <class T>
void FillFrom(engine::Ref<T>& ref, engine::Object& o) {
  if (!ref) ref = o.GetComponent<T>();
}
}  // namespace

void Holder::Fill(engine::Object& o) {
  if (!obj) obj = o;
  if (!tr) tr = o.transform();
  FillFrom(rt, o);
  FillFrom(rb, o);
  FillFrom(col, o);
  FillFrom(sr, o);
  FillFrom(button, o);
  FillFrom(img, o);
  FillFrom(cg, o);
  FillFrom(anim, o);
}
