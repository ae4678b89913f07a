// Feeds arbitrary bytes to the image decoder: it must refuse or decode, never crash, leak or take
// more memory than its limits allow, and a picture it returns must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/render/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  engine::ImageInfo info;
  std::string error;
  engine::ProbeImage(bytes, info, &error);
  engine::Image image;
  if (engine::DecodeImage(bytes, image, &error)) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
      std::abort();
  } else if (error.empty()) {
    std::abort();  // every refusal says why
  }
  return 0;
}
