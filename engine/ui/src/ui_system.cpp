/*
 * Lays out and draws a scene's canvases and turns pointer events into calls on components. Drawing
 * and hit testing share one walk, which hands frame, clip, group state and scale down from parent
 * to child, so what is hit agrees with what is drawn. OnInput takes the waiting events, lays out,
 * and gives them to Process one by one; the press, drag and hover state lives in members between
 * events. Objects are held there as Refs, as a handler may destroy them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {

PointerInput& PointerOf(Services& engine) {
  return engine.Shared<PointerInput>([] { return std::make_shared<PointerInput>(); });
}

PointerInput& Pointer() { return PointerOf(Services::Current()); }

namespace {

// Copied at each level of the walk, so an object's changes reach its descendants but not its
// siblings. The rect is in the object's own units, the clip in screen pixels, and no clip means
// that nothing is cut off.
struct WalkState {
  Rect rect;
  Affine2 toScreen;
  std::optional<Rect> clip;
  GroupState group;
  float canvasScale = 1;
};

Rect Bounds(const Affine2& m, const Rect& r) { return TransformedBounds(m, r); }

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->width, b.x + b.width);
  float y1 = std::min(a->y + a->height, b.y + b.height);
  // Boxes that do not meet give an empty clip and not a missing one, which would show everything:
  // 0 to 10 against 20 to 30 gives a width of 0 at 20.
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <class T>
T* EnabledComponent(const Object& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) return t;
  return nullptr;
}

// Depth-first over one canvas tree; `visit(object, state)` for every active object.
template <class F>
void WalkTree(Object& o, const WalkState& parent, bool isRoot, F& visit) {
  if (!o.activeSelf() || o.IsDestroying()) return;
  WalkState s = parent;
  // The root's frame comes ready from WalkCanvases.
  if (!isRoot)
    if (auto* rt = o.GetComponent<RectTransform>())
      rt->ComputeFrame(parent.rect, parent.toScreen, s.rect, s.toScreen);
  // Applied before the visit, so a group on this object counts for the object itself too.
  ApplyGroups(o, s.group);
  visit(o, s);

  // From here on the state is for the children only: a mask does not clip the object it sits on. A
  // turned mask clips to its upright box on the screen.
  WalkState cs = s;
  if (EnabledComponent<RectMask>(o)) cs.clip = Intersect(cs.clip, Bounds(s.toScreen, s.rect));
  if (auto* sv = EnabledComponent<ScrollView>(o)) {
    // A viewport on this same object can use the frame at hand; one elsewhere has its frame worked
    // out afresh. Either way the clip holds for all children of the scroll view, not just the
    // content.
    RectTransform* view = sv->viewRect();
    if (view && &view->object() == &o)
      cs.clip = Intersect(cs.clip, Bounds(s.toScreen, s.rect));
    else if (view)
      cs.clip = Intersect(cs.clip, view->ScreenRect());
  }
  // A visit does not change the tree; the list is read again at each step all the same, so
  // that a change could not leave the walk holding a list that has moved.
  for (std::size_t k = 0; k < o.children().size(); ++k)
    WalkTree(*o.children()[k], cs, false, visit);
}

template <class H>
bool HasHandler(const Object& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

// The object itself or its nearest ancestor with a component for H.
template <class H>
Object* FindHandler(Object* o) {
  for (; o; o = o->parent())
    if (HasHandler<H>(*o)) return o;
  return nullptr;
}

// Calls `f` on every enabled component of `o` that implements H. Handlers may add components
// or switch things off; a component switched off meanwhile is skipped.
template <class H, class F>
void Send(Object* o, F&& f) {
  if (!o) return;
  // The components are noted as Refs first, since a handler that adds one could move the list
  // under the loop. A Ref gives null once its component is gone.
  std::vector<Ref<Component>> comps;
  for (const auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c)) f(*h);
  }
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}

// Pickers are asked in the order they were added, and the first one to return an object wins.
int UiSystem::AddWorldPicker(WorldPicker picker) {
  int id = ++nextPickerId_;
  pickers_.push_back({id, std::move(picker)});
  return id;
}

void UiSystem::RemoveWorldPicker(int id) {
  std::erase_if(pickers_, [id](const Picker& p) { return p.id == id; });
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  // A canvas inside another is left out here, because the walk reaches it through its root's tree.
  for (Canvas* c : scene_.GetSystem<ComponentList<Canvas>>().Enabled())
    if (!c->object().IsDestroying() && c->isRootCanvas()) out.push_back(c);
  // In place, keeping the order of equals: a scene has a handful of canvases, and the library's
  // stable sort would take a buffer every frame.
  for (std::size_t k = 1; k < out.size(); ++k)
    for (std::size_t j = k; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
  return out;
}

namespace {
template <class F>
void WalkCanvases(const std::vector<Canvas*>& canvases, F& visit) {
  for (Canvas* c : canvases) {
    WalkState s;
    s.rect = c->rect();
    s.canvasScale = c->scaleFactor();
    s.toScreen = Affine2::Scaling({s.canvasScale, s.canvasScale});
    // Groups above a canvas (on plain parent objects) still count.
    if (Object* p = c->object().parent()) s.group = GroupStateOf(*p);
    WalkTree(c->object(), s, true, visit);
  }
}

// Children go first: a column reads its children's heights, which their own layouts may just have
// set.
void LayoutTree(Object& o) {
  if (!o.activeSelf() || o.IsDestroying()) return;
  // Laying out does not change the tree (read again at each step all the same, as above).
  for (std::size_t k = 0; k < o.children().size(); ++k) LayoutTree(*o.children()[k]);
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<GridLayout*>(c.get())) g->Apply();
    if (auto* v = dynamic_cast<VerticalLayout*>(c.get())) v->Apply();
  }
  // Clamping waits for the layouts, since they can change the size of the content.
  for (const auto& c : o.components())
    if (auto* sv = dynamic_cast<ScrollView*>(c.get()); sv && c->enabled()) sv->Clamp();
}
}  // namespace

void UiSystem::Layout() {
  for (Canvas* c : CanvasesInDrawOrder()) LayoutTree(c->object());
}

void UiSystem::Draw(DrawList& list) {
  Layout();
  auto visit = [&list](Object& o, const WalkState& s) {
    // Tints are set before this object's graphics are drawn. A target graphic further down the
    // tree is drawn later in the same walk, so it shows the new tint at once.
    for (const auto& c : o.components())
      if (auto* sel = dynamic_cast<Selectable*>(c.get()); sel && c->enabled())
        if (Graphic* g = sel->graphic()) g->SetTint(sel->CurrentTint());
    DrawContext ctx{s.rect, s.toScreen, s.clip, s.group.alpha, s.canvasScale};
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && c->enabled()) g->Draw(list, ctx);
  };
  WalkCanvases(CanvasesInDrawOrder(), visit);
}

// The walk runs in draw order and each hit replaces the one before, so what remains is the topmost
// object.
UiSystem::Hit UiSystem::Raycast(Vec2 p) {
  Hit hit;
  auto visit = [&hit, p](Object& o, const WalkState& s) {
    if (!s.group.blocksRaycasts) return;
    if (s.clip && !s.clip->Contains(p)) return;
    Graphic* top = nullptr;
    // With several graphics on one object, the last one that takes raycasts is reported.
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && c->enabled() && g->raycastTarget) top = g;
    if (!top) return;
    bool ok = false;
    Affine2 inv = s.toScreen.Inverse(&ok);
    if (!ok || !s.rect.Contains(inv.Apply(p))) return;
    // An object that is not interactable is still recorded, so it covers what lies behind it.
    hit = {&o, top, s.group.interactable};
  };
  WalkCanvases(CanvasesInDrawOrder(), visit);
  return hit;
}

Object* UiSystem::PickTarget(Vec2 p) {
  Hit hit = Raycast(p);
  // Any interface hit ends the search, even one that gives no target, so a press on a disabled
  // panel does not go through to the world.
  if (hit.object) return hit.interactable ? hit.object : nullptr;
  // Copy: a picker may add or remove pickers.
  auto pickers = pickers_;
  for (auto& picker : pickers)
    if (Object* o = picker.pick(p)) return o;
  return nullptr;
}

// The delta is measured from the last processed event, so this has to be called before Process
// stores the new position.
PointerEventData UiSystem::DataAt(Vec2 position, Object* target) const {
  PointerEventData d;
  d.position = position;
  d.delta = position - lastPosition_;
  d.pressPosition = pressPosition_;
  d.target = target;
  return d;
}

void UiSystem::ClearHover(const PointerEventData& data) {
  // The chain is taken out before the calls, so a handler that leads back here finds it empty and
  // no leave is sent twice.
  auto chain = std::move(hoverChain_);
  hoverChain_.clear();
  for (auto& ref : chain)
    Send<IPointerLeaveHandler>(ref.get(), [&](IPointerLeaveHandler& h) { h.OnPointerLeave(data); });
}

// Only the difference between the old and the new chain is told. Going from one button to its
// neighbour in the same panel, the first gets a leave and the second an enter, while the panel
// hears nothing.
void UiSystem::UpdateHover(Object* target, const PointerEventData& data) {
  std::vector<Ref<Object>> chain;
  for (Object* o = target; o; o = o->parent()) chain.emplace_back(o);
  auto contains = [](const std::vector<Ref<Object>>& v, const Ref<Object>& o) {
    return std::find(v.begin(), v.end(), o) != v.end();
  };
  auto old = std::move(hoverChain_);
  hoverChain_ = chain;
  for (auto& ref : old)
    if (!contains(chain, ref))
      Send<IPointerLeaveHandler>(ref.get(),
                                 [&](IPointerLeaveHandler& h) { h.OnPointerLeave(data); });
  // Enters run from the outermost object inwards, the reverse of the leaves above.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!contains(old, *it))
      Send<IPointerEnterHandler>(it->get(),
                                 [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void UiSystem::OnInput() {
  PointerInput& pointer = PointerOf(scene_.services());
  auto events = pointer.TakeEvents();
  // Hit tests use the rects, so these must be up to date before the first event.
  Layout();
  for (const PointerEvent& e : events) Process(e);
  // Objects can move or vanish under a resting mouse, so hover is checked even without events. A
  // touch pointer is left out, as it rests on nothing between touches.
  if (events.empty() && !pointer.touch()) {
    Object* target = PickTarget(pointer.position());
    UpdateHover(target, DataAt(pointer.position(), target));
  }
}

void UiSystem::Process(const PointerEvent& e) {
  using Kind = PointerEvent::Kind;
  // Handled apart from the press, and it returns without storing the position, so the next move
  // still reports its whole delta.
  if (e.kind == Kind::Wheel) {
    Object* target = PickTarget(e.position);
    PointerEventData d = DataAt(e.position, target);
    d.wheel = e.wheel;
    d.touch = e.touch;
    // Goes to the nearest ancestor that scrolls, so the wheel works over a button inside a scroll
    // view.
    Send<IScrollHandler>(FindHandler<IScrollHandler>(target),
                         [&](IScrollHandler& h) { h.OnScroll(d); });
    return;
  }

  Object* target = PickTarget(e.position);
  PointerEventData d = DataAt(e.position, target);
  d.touch = e.touch;

  switch (e.kind) {
    case Kind::Move: {
      UpdateHover(target, d);
      // Small movements stay a press, so an unsteady click is not taken for a drag. The event that
      // crosses the threshold sends both the begin and the first drag.
      if (pressing_ && !dragging_ && dragHandler_ &&
          (e.position - pressPosition_).Length() >= kDragThreshold) {
        dragging_ = true;
        Send<IDragHandler>(dragHandler_.get(), [&](IDragHandler& h) { h.OnBeginDrag(d); });
        // Dragging something else than what took the down ends that press without a click.
        if (press_.get() != dragHandler_.get()) {
          Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
          press_.reset();
          eligibleForClick_ = false;
        }
      }
      if (dragging_) Send<IDragHandler>(dragHandler_.get(), [&](IDragHandler& h) { h.OnDrag(d); });
      break;
    }
    case Kind::Down: {
      UpdateHover(target, d);
      pressing_ = true;
      dragging_ = false;
      eligibleForClick_ = true;
      pressPosition_ = e.position;
      // DataAt filled in the previous press, so the position and the delta are set anew.
      d.pressPosition = e.position;
      d.delta = {};
      // The three roles are looked up separately and may fall to different objects, such as a
      // button for the click and the scroll view around it for the drag. They are fixed before the
      // down is sent, so what its handler changes does not alter them.
      Object* down = FindHandler<IPointerDownHandler>(target);
      clickHandler_ = FindHandler<IPointerClickHandler>(target);
      dragHandler_ = FindHandler<IDragHandler>(target);
      press_ = down ? down : clickHandler_.get();
      Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      break;
    }
    case Kind::Up: {
      // A release whose press was not seen here is ignored.
      if (!pressing_) break;
      pressing_ = false;
      Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // The release must lead to the same click handler as the press, though not to the same
      // object: press and release may fall on different children of one button.
      if (eligibleForClick_ && clickHandler_ &&
          FindHandler<IPointerClickHandler>(target) == clickHandler_.get())
        Send<IPointerClickHandler>(clickHandler_.get(),
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
      if (dragging_)
        Send<IDragHandler>(dragHandler_.get(), [&](IDragHandler& h) { h.OnEndDrag(d); });
      // Cleared only now, as the calls above still need them.
      press_.reset();
      clickHandler_.reset();
      dragHandler_.reset();
      dragging_ = false;
      eligibleForClick_ = false;
      // A lifted finger is over nothing any more, while a mouse stays where it is.
      if (e.touch)
        ClearHover(d);
      else
        UpdateHover(target, d);
      break;
    }
    case Kind::Wheel: break;
  }
  lastPosition_ = e.position;
}

}  // namespace engine
