// Image preparation.
#include "graphics/Graphics_Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brixel::graphics {
namespace {

// The alpha byte's index within each four-byte pixel.
constexpr int kAlpha = 3;

// Fully transparent means an alpha of exactly 0.
bool Transparent(const data::TBitmap32& image, int x, int y) { return image.Pixel(x, y)[kAlpha] == 0; }

bool Inside(const data::TBitmap32& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

// The 3×3 block includes the pixel itself, so a transparent pixel counts as next to one.
bool NextToTransparent(const data::TBitmap32& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (Inside(image, x + dx, y + dy) && Transparent(image, x + dx, y + dy)) return true;
    }
  }
  return false;
}

}  // namespace

void MakeColourTransparent(data::TBitmap32& image, int tolerance) {
  if (image.Empty()) return;
  uint8_t key[3];
  // The key colour comes from the bottom-left pixel. An empty image returns before this read.
  std::memcpy(key, image.Pixel(0, image.height - 1), 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      // The bytes promote to int, so the differences cannot wrap. A tolerance of 0 matches only
      // the exact key; a negative one matches nothing.
      const bool near = std::abs(p[0] - key[0]) <= tolerance && std::abs(p[1] - key[1]) <= tolerance &&
                        std::abs(p[2] - key[2]) <= tolerance;
      if (!near) continue;
      std::memcpy(p, key, 3);
      p[kAlpha] = 0;
    }
  }
}

void AlphaFromImage(data::TBitmap32& image, const data::TBitmap32& other) {
  const int width = std::min(image.width, other.width), height = std::min(image.height, other.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const uint8_t* q = other.Pixel(x, y);
      // 765 is 3×255, so a white mask pixel keeps alpha and a black one clears it. Example: alpha
      // 200 with a mask sum of 382 gives 76400 / 765 = 99.
      p[kAlpha] = static_cast<uint8_t>(p[kAlpha] * (q[0] + q[1] + q[2]) / 765);
    }
  }
}

void SoftenEdges(data::TBitmap32& image) {
  // Neighbours are read from this copy, so pixels softened earlier do not spread the softening.
  const data::TBitmap32 before = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint8_t& alpha = image.Pixel(x, y)[kAlpha];
      // The alpha ≥ 32 guard keeps the byte from wrapping below 0, and it leaves transparent
      // pixels as they are.
      if (alpha >= 32 && NextToTransparent(before, x, y)) alpha -= 32;
    }
  }
}

void FixTransparentColours(data::TBitmap32& image) {
  const data::TBitmap32 before = image;
  static constexpr int kLook[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Pixels that are not fully transparent keep their colour.
      if (!Transparent(before, x, y)) continue;
      for (const auto& [dx, dy] : kLook) {
        if (Inside(before, x + dx, y + dy) && !Transparent(before, x + dx, y + dy)) {
          std::memcpy(image.Pixel(x, y), before.Pixel(x + dx, y + dy), 3);
          break;
        }
      }
    }
  }
}

}  // namespace brixel::graphics
