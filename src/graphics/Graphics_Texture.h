// The texture table: every image that is drawn (sprite and background
// frames, font glyphs, surfaces) lives in one slot of it and is named by its
// index. Device textures may be larger than their images (powers of two on
// devices that need them); the u and v scales say how much of the texture an
// image covers. Textures live until freed: a device reset keeps them.
//
// Small images may instead share a texture page: one large device texture
// that holds many images side by side, so that drawing them one after the
// other needs no change of texture. Each image on a page is surrounded by a
// one-pixel copy of its own edge, so filtering at its edges (and rounding at
// its rim) reads what clamping to the edge of a texture of its own would
// read, never a neighbour. A slot on a page is drawn like any other: its
// record says where on the page the image lies. Pages start small (a game
// of a few small sprites needs no 16 MB page): the first is as large as
// the images expected on pages need, each later one twice the last, up to
// the largest side.
#pragma once

#include <cstdint>
#include <optional>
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
  // On a page: the image's top-left on it, the page, and the cell it
  // takes there (the image and its border, or a larger cell reused).
  int32_t x = 0, y = 0;
  int32_t page = -1;  // -1: the texture is the image's own
  platform::Rect cell;
  bool Paged() const { return page >= 0; }
};

// Where a new image's texture goes: a texture of its own (which a game may
// draw repeated, or address with its own coordinates), or a shared page
// when it fits on one (sprite frames, backgrounds and fonts as drawn).
enum class TexturePlacement { kOwn, kPage };

// The largest side of a texture page, cut to what the device can hold,
// and the smallest a page starts at.
constexpr int kPageSide = 2048;
constexpr int kSmallestPageSide = 256;

// The free space of one texture page: cells are taken in shelves (rows of
// cells as high as their first), and freed cells are taken again by images
// that fit in them; an emptied page starts over.
class CPageSpace {
 public:
  explicit CPageSpace(int side) : side_(side) {}
  // A free cell of at least w × h, none when the page has no room.
  std::optional<platform::Rect> Take(int w, int h);
  void Give(const platform::Rect& cell);
  bool Empty() const { return live_ == 0; }

 private:
  struct Shelf {
    int y = 0, height = 0, used = 0;
  };
  int side_;
  int top_ = 0;  // below the last shelf
  int live_ = 0;
  std::vector<Shelf> shelves_;
  std::vector<platform::Rect> free_;
};

// An image with a one-pixel copy of its edge around it: (w + 2) × (h + 2).
data::TBitmap32 BorderedImage(const data::TBitmap32& image);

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
  // image is unpacked a band at a time on the way, into a texture of its
  // own, as is an image that does not fit on a page with its border.
  int CreateFromImage(const data::TBitmap32& image, TexturePlacement placement = TexturePlacement::kOwn);
  int CreateFromPacked(const data::CPackedBitmap& image);
  // White pixels whose alpha is the coverage byte (font glyphs); w × h bytes.
  int CreateFromCoverage(int w, int h, const std::vector<uint8_t>& coverage,
                         TexturePlacement placement = TexturePlacement::kOwn);
  // The largest side of new pages (tests make it small, so that pages fill up).
  void SetPageSide(int side) { page_side_ = side; }
  // The images about to be put on pages cover this many pixels with their
  // borders: the next page made is large enough for them all.
  void ExpectOnPages(int64_t pixels) { expected_on_pages_ = pixels; }
  // Device textures holding pages.
  int PageCount() const { return static_cast<int>(pages_.size()); }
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
  // The image on a page, -1 when it does not fit on one.
  int CreateOnPage(const data::TBitmap32& image);
  int PageSide() const;
  // The side of a new page that must hold an image of w × h (bordered).
  int NewPageSide(int w, int h) const;

  struct RPage {
    platform::TextureId texture = platform::kNoTexture;
    int side = 0;
    CPageSpace space;
  };

  platform::RenderDevice& device_;
  std::vector<RTexture> slots_;
  std::vector<RPage> pages_;
  int page_side_ = kPageSide;
  int64_t expected_on_pages_ = 0;
};

}  // namespace brixel::graphics
