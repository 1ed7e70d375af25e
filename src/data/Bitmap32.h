// TBitmap32: a 32-bit image held in memory. Rows run from the top, each row
// from the left, and every pixel is four bytes in the order blue, green, red,
// alpha. Sprites, backgrounds, fonts and the loading pictures all end up here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brixel::data {

struct TBitmap32 {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, BGRA

  TBitmap32() = default;
  TBitmap32(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* Pixel(int32_t x, int32_t y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
  bool operator==(const TBitmap32&) const = default;
};

}  // namespace brixel::data
