#pragma once
// A texture: RGBA pixels kept in memory, read and written one at a time, and applied (uploaded)
// when the renderer next draws it. Back ends cache their GPU copy by id and version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

struct Image;

class Texture : public Trackable {
 public:
  Texture(int width, int height, std::string name = {});
  static std::shared_ptr<Texture> FromImage(const Image& image, std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }

  Color GetPixel(int x, int y) const;  // (0, 0) is the bottom-left pixel
  void SetPixel(int x, int y, Color c);
  // Makes pixel changes visible to the renderer.
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }
  // Rows from the top, 4 bytes a pixel (r, g, b, a).
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  std::vector<std::uint8_t>& mutableRgba() { return rgba_; }
  std::size_t memorySize() const { return rgba_.size(); }
  // Takes a new size and pixels (rows from the top, 4 bytes a pixel), as a decoder does; a pixel
  // buffer of the wrong length leaves the texture unchanged and returns false.
  bool Replace(int width, int height, std::vector<std::uint8_t> rgba);
  // Frees the pixels; the texture draws as nothing afterwards.
  void Destroy();
  bool destroyed() const { return destroyed_; }

 private:
  int width_;
  int height_;
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  bool destroyed_ = false;
  std::vector<std::uint8_t> rgba_;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool operator==(const Rect&) const = default;
};

// A region of a texture with a pivot and a pixels-per-unit scale for world drawing.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;               // in texture pixels, from the bottom-left
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within the rect
  float pixelsPerUnit = 100;
  std::string name;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                        std::string name = {});
  // World size of the sprite at scale 1.
  Vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<Sprite>;

}  // namespace engine
