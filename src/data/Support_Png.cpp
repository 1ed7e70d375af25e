// PNG encoding and decoding with libpng's simplified API; see Support_Png.h.
#include "data/Support_Png.h"

#include <png.h>

#include <cstring>

namespace brixel::data {

namespace {

// Swapping bytes 0 and 2 turns RGBA into BGRA and back again, so the same function serves both
// directions. A trailing group shorter than four bytes is left alone.
void RgbaToBgra(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

std::optional<TBitmap32> DecodePng(const std::vector<uint8_t>& file, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  // Asking for RGBA makes libpng convert palette, grey and 16-bit files to 8-bit RGBA as it reads.
  image.format = PNG_FORMAT_RGBA;
  // The header alone gives the size, so an oversized image is refused here, before its pixel
  // buffer is allocated.
  constexpr png_uint_32 kMaxSide = 1 << 15;
  if (image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    if (error) *error = "image larger than 32768 pixels";
    return std::nullopt;
  }
  TBitmap32 out(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
  // A row stride of 0 tells libpng that the rows are packed, each width × 4 bytes.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  RgbaToBgra(out.pixels);
  return out;
}

std::vector<uint8_t> EncodePng(const TBitmap32& bitmap) {
  // The image is copied because the channel swap works in place and the caller's image must stay
  // unchanged.
  std::vector<uint8_t> rgba = bitmap.pixels;
  RgbaToBgra(rgba);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width);
  image.height = static_cast<png_uint_32>(bitmap.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call passes no buffer and only sets `size` to the bytes needed; the second writes
  // them, and the vector is then cut to the length actually written. Either failure gives an empty
  // vector.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace brixel::data
