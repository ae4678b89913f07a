#pragma once
// A plain RGBA8 picture in memory: what the text and emoji rasterizers produce and what the
// renderer uploads into textures. Rows run top to bottom, four bytes per pixel in the order
// R, G, B, A, with straight (not premultiplied) alpha, which is what SDL's blend mode expects.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  // A fully transparent picture; a size below 1 gives an empty one.
  Image(int w, int h)
      : width(w > 0 && h > 0 ? w : 0),
        height(w > 0 && h > 0 ? h : 0),
        rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Reads outside the picture give transparent black; writes outside are ignored.
  Rgba8 At(int x, int y) const {
    if (!Contains(x, y)) return {};
    const uint8_t* p = &rgba[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, Rgba8 c) {
    if (!Contains(x, y)) return;
    uint8_t* p = &rgba[Offset(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  }
};

// Rendered pictures by key, bounded by count and bytes; the least recently used goes first.
// Entries are shared, so a picture handed out stays valid after it leaves the cache.
class ImageCache {
 public:
  ImageCache(size_t maxEntries, size_t maxBytes)
      : maxEntries_(maxEntries > 0 ? maxEntries : 1), maxBytes_(maxBytes) {}

  std::shared_ptr<const Image> Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  void Put(const std::string& key, std::shared_ptr<const Image> image) {
    if (!image) return;
    if (auto it = index_.find(key); it != index_.end()) Drop(it->second);
    bytes_ += image->rgba.size();
    order_.emplace_front(key, std::move(image));
    index_[key] = order_.begin();
    while (order_.size() > maxEntries_ || (bytes_ > maxBytes_ && order_.size() > 1)) {
      Drop(std::prev(order_.end()));
    }
  }

  size_t Count() const { return order_.size(); }
  size_t Bytes() const { return bytes_; }
  void Clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const Image>>;
  void Drop(std::list<Entry>::iterator it) {
    bytes_ -= it->second->rgba.size();
    index_.erase(it->first);
    order_.erase(it);
  }

  size_t maxEntries_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  std::list<Entry> order_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace engine
