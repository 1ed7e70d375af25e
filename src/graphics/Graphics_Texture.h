// The texture table: every image that is drawn (sprite and background
// frames, font glyphs, surfaces) lives in one slot of it and is named by its
// index. Device textures may be larger than their images (powers of two on
// devices that need them); the u and v scales say how much of the texture an
// image covers. Textures live until freed: a device reset keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Bitmap_Packed.h"
#include "platform/Platform_Render.h"

namespace brixel::graphics {

struct RTexture {
  platform::TextureId texture = platform::kNoTexture;
  int32_t width = 0, height = 0;                  // the image
  int32_t texture_width = 0, texture_height = 0;  // the device texture
  bool in_use = false;
};

// The device texture size for an image, or {0, 0} when the device cannot
// hold one that large (or the image is empty).
platform::Size TextureSizeFor(platform::Size image, const platform::DeviceCaps& caps);

// The block uploaded for an image into a texture of `texture` size: the
// image plus one repeated column on its right and one repeated row below it,
// cut to the texture, so that linear filtering at the image's edges never
// reads texels that the image does not own.
data::TBitmap32 TextureBlock(const data::TBitmap32& image, platform::Size texture);
// Rows [first, first + count) of that block (cut to its height).
data::TBitmap32 TextureBlock(const data::TBitmap32& image, platform::Size texture, int first, int count);

class CTextureTable {
 public:
  explicit CTextureTable(platform::RenderDevice& device) : device_(device) {}
  ~CTextureTable() { Clear(); }
  CTextureTable(const CTextureTable&) = delete;
  CTextureTable& operator=(const CTextureTable&) = delete;

  // A new texture of w × h, transparent unless `start` leaves it to the
  // caller to fill; -1 when it cannot be made.
  int Create(int w, int h, platform::TextureUsage usage = platform::TextureUsage::Image,
             platform::TextureStart start = platform::TextureStart::Cleared);
  // Loads an image into a texture; false (texture unchanged) for an invalid
  // index or an image without its pixels (empty or packed).
  bool Fill(int index, const data::TBitmap32& image);
  // Create and fill in one; -1 and nothing kept when either fails. A packed
  // image is unpacked a band at a time on the way.
  int CreateFromImage(const data::TBitmap32& image);
  int CreateFromPacked(const data::CPackedBitmap& image);
  // White pixels whose alpha is the coverage byte (font glyphs); w × h bytes.
  int CreateFromCoverage(int w, int h, const std::vector<uint8_t>& coverage);
  void Free(int index);
  void Clear();

  bool Exists(int index) const { return Get(index) != nullptr; }
  // Null for an invalid index.
  const RTexture* Get(int index) const;
  // Image size over texture size; 1 for an invalid index.
  double UScale(int index) const;
  double VScale(int index) const;
  int Count() const { return static_cast<int>(slots_.size()); }

 private:
  int FreeSlot();
  // A texture for an image of w × h, cleared unless the image covers it.
  int CreateForImage(int w, int h);

  platform::RenderDevice& device_;
  std::vector<RTexture> slots_;
};

}  // namespace brixel::graphics
