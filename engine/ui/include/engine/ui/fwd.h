#pragma once
// The ui module's types, declared for headers that only name them:
// rect transforms, canvas, graphics, widgets, pointer input and layout.

namespace engine {

struct Affine2;
class Button;
class Canvas;
class CanvasGroup;
struct DrawContext;
class Graphic;
class GridLayout;
struct GroupState;
class IDragHandler;
class IPointerClickHandler;
class IPointerDownHandler;
class IPointerEnterHandler;
class IPointerLeaveHandler;
class IPointerUpHandler;
class IScrollHandler;
class Outline;
struct Padding;
struct PointerEvent;
struct PointerEventData;
class PointerInput;
class PointerRelay;
class RasterTextDrawer;
class RectMask;
class RectTransform;
class ScrollView;
class Selectable;
class Slider;
class Text;
class TextDrawer;
class UiImage;
class UiSystem;
class VerticalLayout;

}  // namespace engine
