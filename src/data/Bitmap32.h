// TBitmap32: a 32-bit image held in memory. Rows run from the top, each row
// from the left, and every pixel is four bytes in the order blue, green, red,
// alpha. Sprites, backgrounds, fonts and the loading pictures all end up here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace brixel::data {

class CPackedBitmap;

struct TBitmap32 {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, BGRA; none while packed
  // A large image drawn from a texture may keep its pixels packed instead
  // (data/Bitmap_Packed.h); whatever reads or changes them unpacks it first.
  std::shared_ptr<const CPackedBitmap> packed;

  TBitmap32() = default;
  TBitmap32(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  bool Packed() const { return packed != nullptr; }
  // Makes the pixels whole again and lets the packed ones go; nothing for
  // an image that is not packed.
  void Unpack();
  uint8_t* Pixel(int32_t x, int32_t y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
  bool operator==(const TBitmap32&) const = default;
};

}  // namespace brixel::data
