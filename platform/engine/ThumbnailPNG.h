// PNG encoding of a document thumbnail (libpng, into memory).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/SpreadRenderer.h"

namespace Engine {

// The thumbnail as the bytes of an 8-bit RGBA PNG file; empty when encoding
// failed (the reason is traced).
std::vector<std::uint8_t> EncodeThumbnailPNG(const Thumbnail& thumbnail);

}  // namespace Engine
