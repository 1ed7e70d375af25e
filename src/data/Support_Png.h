// PNG files through libpng, for project images and screenshots.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Bitmap32.h"

namespace brixel::data {

// Any PNG (palette, grey, 16-bit, with or without alpha) as a 32-bit image.
// Nothing when the bytes are not a readable PNG; `error` then says why.
std::optional<TBitmap32> DecodePng(const std::vector<uint8_t>& file, std::string* error = nullptr);
// An 8-bit RGBA PNG.
std::vector<uint8_t> EncodePng(const TBitmap32& image);

}  // namespace brixel::data
