// Sprites: animated images with an origin and collision masks.
//
// A stored sprite carries its frames and its masks (one per frame, or one
// shared by all frames). Sprites made outside the game data, such as from an
// external sprite file or by brixel-pack, get their masks from the mask
// generation below. After loading, the sprite's bounding box is the union of
// its masks' boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kSpriteVersion = 800;
constexpr int32_t kMaskVersion = 800;

struct RBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const RBox&) const = default;
};

// The collision mask of one frame. Bit [x][y] is bit number i = y * width + x,
// held in packed[i / 8] at (i % 8); bits past width * height stay clear, so
// masks with the same bits compare equal. One bit a pixel keeps the masks of a
// large game to an eighth of a byte each.
struct TMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> packed;
  RBox box;  // inclusive pixel coordinates of the set bits, as stored

  TMask() = default;
  TMask(int32_t w, int32_t h) : width(w), height(h), packed(PackedSize(BitCount(w, h)), 0) {}

  static size_t BitCount(int32_t w, int32_t h) {
    return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
  }
  static size_t PackedSize(size_t bit_count) { return (bit_count + 7) / 8; }

  bool At(int32_t x, int32_t y) const {
    const size_t i = static_cast<size_t>(y) * width + x;
    return (packed[i >> 3] >> (i & 7)) & 1;
  }
  void Set(int32_t x, int32_t y, bool on) {
    const size_t i = static_cast<size_t>(y) * width + x;
    const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
    packed[i >> 3] = on ? packed[i >> 3] | bit : packed[i >> 3] & ~bit;
  }
  // Whether every pixel of width x height has its bit.
  bool HasAllBits() const { return packed.size() >= PackedSize(BitCount(width, height)); }

  // The stored box order is left, right, bottom, top. Each bit is stored as an
  // int32 bool, row by row from the top.
  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kMaskVersion)) return false;
    io.Int(width);
    io.Int(height);
    io.Int(box.left);
    io.Int(box.right);
    io.Int(box.bottom);
    io.Int(box.top);
    if constexpr (IO::kReading) {
      // Refuse sizes the remaining bytes cannot hold before allocating.
      if (width < 0 || height < 0) return false;
      const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
      if (count > io.Stream().MostRemaining() / 4) throw StreamError("mask larger than the data that remains");
      packed.assign(PackedSize(static_cast<size_t>(count)), 0);
    }
    io.PackedBools(packed, BitCount(width, height));
    return true;
  }
  bool operator==(const TMask&) const = default;
};

// The frames of a sprite as sprite records and sprite files store them: a
// count, then each frame as a 32-bit image. False when a frame is refused.
template <class IO>
bool TransferFrames(IO& io, std::vector<TBitmap32>& frames) {
  bool images_ok = true;
  io.List(frames, 12, [&](auto& f, TBitmap32& frame) { images_ok = f.Image32(frame) && images_ok; });
  return images_ok;
}

class CSprite {
 public:
  int32_t x_origin = 0;
  int32_t y_origin = 0;
  std::vector<TBitmap32> frames;
  RBox bounding_box;
  std::vector<TMask> masks;  // one per frame with separate masks, else one
  bool separate_masks = false;

  int32_t Width() const { return frames.empty() ? 1 : frames[0].width; }
  int32_t Height() const { return frames.empty() ? 1 : frames[0].height; }

  // The union of the masks' boxes; (0, 0, 0, 0) without frames.
  void ComputeBoundingBox();
  // Makes every frame's pixels whole (see TBitmap32::Unpack).
  void Unpack() {
    for (TBitmap32& frame : frames) frame.Unpack();
  }

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kSpriteVersion)) return false;
    io.Int(x_origin);
    io.Int(y_origin);
    if (!TransferFrames(io, frames)) return false;
    io.Bool(separate_masks);
    if (!frames.empty()) {
      if constexpr (IO::kReading) masks.assign(separate_masks ? frames.size() : 1, TMask());
      for (TMask& mask : masks)
        if (!mask.Transfer(io)) return false;
    }
    if constexpr (IO::kReading) ComputeBoundingBox();
    return true;
  }
  bool operator==(const CSprite&) const = default;
};

}  // namespace brixel::data
