#pragma once
// A soft outline baked around a picture, so that light pictures keep their shape on a light
// background. The picture grows by the outline's width on every side; its pixels stay as they
// were, drawn over the outline.
#include "engine/render/image.h"

namespace engine {

Image Outlined(const Image& source, int width, Rgba8 colour);

}  // namespace engine
