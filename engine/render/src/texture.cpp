/*
 * Stores pictures as 8-bit RGBA bytes and converts them to and from float colours. Callers count
 * rows from the bottom while the bytes run from the top row down, so GetPixel and SetPixel flip y
 * alike. Replace and Destroy change the whole buffer and raise version_.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> gNextTextureId{1};
// Rounds to nearest after clamping: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      name_(std::move(name)),
      id_(gNextTextureId++),
      rgba_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Color Texture::GetPixel(int x, int y) const {
  if (destroyed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // In a 4 by 3 texture, x = 1, y = 0 lies in the last stored row: (2 * 4 + 1) * 4 = byte 36.
  std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  return {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (destroyed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  rgba_[i] = ToByte(c.r);
  rgba_[i + 1] = ToByte(c.g);
  rgba_[i + 2] = ToByte(c.b);
  rgba_[i + 3] = ToByte(c.a);
}

bool Texture::Replace(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  width_ = width;
  height_ = height;
  rgba_ = std::move(rgba);
  destroyed_ = false;
  ++version_;
  return true;
}

void Texture::Destroy() {
  // width_ and height_ keep their values, so this flag alone keeps pixel access out of the emptied
  // buffer.
  destroyed_ = true;
  rgba_.clear();
  rgba_.shrink_to_fit();
  ++version_;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  s->name = std::move(name);
  return s;
}

}  // namespace engine
