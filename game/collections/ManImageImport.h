#pragma once
// The player's own pictures: opens the platform's file picker for one image, decodes it, keeps
// the full-size image in texturesList and hands a 100 × 100 copy, as a picture, to the caller.
// The copies are not in texturesList: ClearRAM frees the full-size images only, so pictures
// already placed keep working.
//
// A picked file is refused, before any pixel memory is taken, when it is over 64 MB, is not an
// image the decoder knows, or claims more than 40 million pixels or a side over 16,384; a file
// that starts as an image but cannot be decoded is refused too. A refusal adds nothing, fires
// onImportRefused with the player's message and writes one log line; the caller's callback is
// not called.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"

class ManImageImport : public engine::Component {
 public:
  using SpriteCallback = std::function<void(engine::SpriteRef)>;
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture>)>;

  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
  static constexpr std::int64_t kMaxPixels = 40'000'000;
  static constexpr int kMaxSide = 16384;
  static constexpr int kUserSpriteSize = 100;

  static inline engine::Ref<ManImageImport> i;

  std::vector<std::shared_ptr<engine::Texture>> texturesList;
  engine::Event<> onChangeRAM;
  // A picked file was refused; the text is for the player.
  engine::Event<std::string> onImportRefused;

  void OnCreate() override { i = this; }

  engine::Task GetUserSprite(SpriteCallback onSpriteCreated);
  engine::Task LoadAndGetTexture(TextureCallback onTextureLoaded);
  static std::shared_ptr<engine::Texture> ResizeTexture(const engine::Texture& originalTexture,
                                                        int targetWidth, int targetHeight);
  std::string GetUserTexturesMemoryCapacity() const;
  void ClearRAM();

  // The completion of a pick for a path: reads and decodes the file, keeps the texture, fires
  // onChangeRAM and passes the texture on; a refusal is reported as above. Files dropped on the
  // window and --import come in here as well.
  void LoadTexture(const std::string& path, const TextureCallback& onTextureLoaded);
  // The picture made for a loaded texture: its 100 × 100 copy, centred, 100 pixels a unit.
  static engine::SpriteRef UserSpriteFor(const engine::Texture& texture, std::string name = {});
  // The player's message for a file that cannot be used, or empty when it can; fills `texture`.
  // `unreadable` tells a file that could not be read at all (missing, a folder, over 64 MB) from
  // one that was read and refused.
  static std::string ReadUserImage(const std::string& path, engine::Texture& texture,
                                   std::string* detail = nullptr, bool* unreadable = nullptr);
};
