#pragma once
// The render module's types, declared for headers that only name them:
// camera, sprites, textures, images, draw lists and the render back ends.

namespace engine {

class Camera;
struct DebugLine;
class DebugLines;
struct DrawCommand;
struct DrawLineCmd;
class DrawList;
struct DrawQuad;
class EmojiRasterizer;
struct Image;
class ImageCache;
struct ImageInfo;
struct ImageLimits;
class OffscreenRenderer;
struct Rect;
class RenderBackend;
class RenderSystem;
struct Rgba8;
class SdlRenderer;
struct Sprite;
class SpriteRenderer;
struct TextExtent;
class TextRasterizer;
class Texture;

}  // namespace engine
