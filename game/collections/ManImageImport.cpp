/*
 * Turns a picked or given image file into a texture and, for callers that want one, a small square
 * sprite. A pick runs from GetUserSprite through LoadAndGetTexture to the picker, whose callback
 * hands the path to LoadTexture; that checks and decodes it in ReadUserImage and passes the
 * texture back along the callbacks. The tasks end after about a frame, so the callback, not the
 * end of the task, brings the result. texturesList is the shared state: loading adds to it,
 * ClearRAM empties it, and both fire onChangeRAM after the change.
 */
#include "game/collections/ManImageImport.h"

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/file_picker.h"
#include "engine/render/image_decode.h"
#include "engine/runtime/engine.h"
#include "game/diagnostics/L.h"
#include "game/presentation/Format.h"

namespace {

std::string SizeText(int w, int h) { return std::to_string(w) + " × " + std::to_string(h); }

}  // namespace

// The callback gets nullptr when the picker is busy or the player cancels. After a refused file it
// is not called, so a caller that shows a waiting state must also listen to onImportRefused.
engine::Task ManImageImport::GetUserSprite(SpriteCallback onSpriteCreated) {
  auto inner = [onSpriteCreated](std::shared_ptr<engine::Texture> texture) {
    if (!onSpriteCreated) return;
    if (!texture) {
      onSpriteCreated(nullptr);
      return;
    }
    // The sprite is built from a resized copy that takes over the texture's name, which
    // LoadTexture set to the file name.
    onSpriteCreated(UserSpriteFor(*texture, texture->name()));
  };
  engine::TaskHandle load = StartTask(LoadAndGetTexture(inner));
  co_await engine::WaitTask(load);
}

engine::Task ManImageImport::LoadAndGetTexture(TextureCallback onTextureLoaded) {
  engine::FilePicker& picker = engine::FilePickerOf(scene().engine());
  // One pick at a time: a second request is answered with nullptr at once and leaves the open
  // picker alone.
  if (picker.Busy()) {
    if (onTextureLoaded) onTextureLoaded(nullptr);
    co_return;
  }
  // The picker may answer many frames later, when this component can be gone. The reference is
  // tested before use, and the callback is captured by value because this coroutine has ended by
  // then.
  engine::Ref<ManImageImport> self = this;
  // The returned permission is not looked at: the desktop always grants it.
  picker.PickFile({"image/*"}, [self, onTextureLoaded](std::optional<std::string> path) {
    if (!path) {
      if (onTextureLoaded) onTextureLoaded(nullptr);
      return;
    }
    if (self) self->LoadTexture(*path, onTextureLoaded);
  });
  // Waits one frame, not for the player's choice.
  co_await engine::NextFrame();
}

// Checks run from cheap to costly: size on disk, reading, image header, dimensions, full decoding.
// Each failure returns through fail; on success detail and unreadable are not written, so the
// caller must initialise them.
LocalMessage ManImageImport::ReadUserImage(const std::string& path, engine::Texture& texture,
                                           std::string* detail, bool* unreadable) {
  std::string error;
  bool read = false;
  // Captures error and read by reference, so it reports their values at the moment of failure:
  // before read turns true the file counts as unreadable, afterwards as read but refused.
  auto fail = [&](std::string key, std::vector<std::string> values = {}) {
    if (detail) *detail = error;
    if (unreadable) *unreadable = !read;
    return LocalMessage{std::move(key), std::move(values)};
  };
  std::error_code ec;
  auto bytesOnDisk = std::filesystem::file_size(path, ec);
  // Exactly 67,108,864 bytes still pass; one more is refused. When file_size fails, as for a
  // missing file, the check is skipped and the read below reports the problem.
  if (!ec && bytesOnDisk > kMaxFileBytes) {
    error = std::to_string(bytesOnDisk) + " bytes, over " + std::to_string(kMaxFileBytes);
    return fail("This file is too large to read: {} (at most 64 MB)",
                {Format::FormatMemorySize(float(bytesOnDisk))});
  }
  std::vector<std::uint8_t> bytes;
  // The limit is passed on too, because the size check may have been skipped and a file can grow
  // between the two calls.
  if (!engine::ReadFileBytes(path, bytes, &error, kMaxFileBytes))
    return fail("This file cannot be read");
  read = true;
  engine::ImageInfo info;
  if (!engine::ProbeImage(bytes, info, &error))
    return fail("This file is not an image we can read");
  // Sides are compared first and the product is taken in 64 bits, so large claimed dimensions
  // cannot overflow it. 8000 × 5000 is exactly 40,000,000 and passes; 16384 × 2442 has permitted
  // sides but 40,009,728 pixels and is refused.
  if (info.width > kMaxSide || info.height > kMaxSide ||
      std::int64_t{info.width} * info.height > kMaxPixels) {
    error = info.format + " of " + SizeText(info.width, info.height) + " pixels";
    return fail("This image is too large: {} (at most 40 million pixels, 16,384 a side)",
                {SizeText(info.width, info.height)});
  }
  // The decoder gets the same limits, so it does not depend on the probed dimensions alone.
  engine::ImageLimits limits;
  limits.maxSide = kMaxSide;
  limits.maxPixels = kMaxPixels;
  if (!engine::DecodeImageInto(texture, bytes, &error, limits))
    return fail("This image file is damaged and cannot be read");
  // An empty key means success.
  return {};
}

void ManImageImport::LoadTexture(const std::string& path, const TextureCallback& onTextureLoaded) {
  std::string name = std::filesystem::path(path).filename().string();
  // The 2 × 2 size is only a start; decoding fills this same object with the real picture.
  auto texture = std::make_shared<engine::Texture>(2, 2, name);
  std::string detail;
  bool unreadable = false;
  LocalMessage message = ReadUserImage(path, *texture, &detail, &unreadable);
  if (!message.empty()) {
    // A file that cannot be read is an error of the pick; a file read and refused, a warning.
    if (unreadable)
      L::E("refused " + path + ": " + detail);
    else
      L::W("refused " + path + ": " + detail);
    onImportRefused.Invoke(message);
    return;
  }
  // The texture is in the list before the event fires, so a listener that asks for the memory
  // figure already sees it counted. The caller's callback comes last.
  texturesList.push_back(texture);
  onChangeRAM.Invoke();
  if (onTextureLoaded) onTextureLoaded(texture);
}

// Width and height are scaled separately, so the proportions are not kept: 400 × 200 made 100 ×
// 100 takes every fourth column and every second row. Source pixels in between are dropped, not
// averaged.
std::shared_ptr<engine::Texture> ManImageImport::ResizeTexture(
    const engine::Texture& originalTexture, int targetWidth, int targetHeight) {
  auto copy = std::make_shared<engine::Texture>(targetWidth, targetHeight, originalTexture.name());
  const int w = originalTexture.width(), h = originalTexture.height();
  // Nearest neighbour in 32-bit floats: the ratios once, each product truncated towards zero.
  const float rx = static_cast<float>(w) / static_cast<float>(targetWidth);
  const float ry = static_cast<float>(h) / static_cast<float>(targetHeight);
  for (int y = 0; y < targetHeight; ++y) {
    for (int x = 0; x < targetWidth; ++x) {
      // For a source 250 wide and a target of 100, rx is 2.5, so x = 3 gives 7.5 and reads column
      // 7.
      int sy = static_cast<int>(ry * static_cast<float>(y));
      int sx = static_cast<int>(rx * static_cast<float>(x));
      // Float rounding must not push an index past the last pixel. The inner max keeps the upper
      // bound at 0 for an empty source, since std::clamp needs low <= high.
      sx = std::clamp(sx, 0, std::max(0, w - 1));
      sy = std::clamp(sy, 0, std::max(0, h - 1));
      copy->SetPixel(x, y, originalTexture.GetPixel(sx, sy));
    }
  }
  copy->Apply();
  return copy;
}

engine::SpriteRef ManImageImport::UserSpriteFor(const engine::Texture& texture, std::string name) {
  auto copy = ResizeTexture(texture, kUserSpriteSize, kUserSpriteSize);
  const float side = static_cast<float>(kUserSpriteSize);
  // 100 pixels at 100 pixels a unit make a sprite one unit square, whatever the size of the
  // source.
  return engine::Sprite::Create(copy, {0, 0, side, side}, {0.5f, 0.5f}, 100, std::move(name));
}

std::string ManImageImport::GetUserTexturesMemoryCapacity() const {
  float sum = 0;
  // Null and destroyed textures count as nothing. The sum is a float, which is exact enough for a
  // displayed figure but not for byte accounting.
  for (const auto& texture : texturesList)
    if (texture && !texture->destroyed()) sum += static_cast<float>(texture->memorySize());
  // The sum of sizes cannot go below zero; guard the text against a wrapped or broken figure.
  if (!(sum >= 0) || std::isinf(sum)) sum = 0;
  // The negated comparison above also catches NaN, for which every ordinary comparison is false.
  return Format::FormatMemorySize(sum);
}

// Destroy is called on each texture because other holders of the shared pointer would otherwise
// keep the pixels alive after the list is cleared. The event comes last, so listeners find the
// list empty.
void ManImageImport::ClearRAM() {
  for (auto& texture : texturesList)
    if (texture) texture->Destroy();
  texturesList.clear();
  onChangeRAM.Invoke();
}
