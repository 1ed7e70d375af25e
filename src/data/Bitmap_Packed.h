// Packed images: a large sprite frame or background image that is drawn
// from a texture keeps its pixels here instead of whole, packed as runs of
// equal pixels in bands of rows. Each band is packed apart, so that one band
// can be unpacked alone to be uploaded into a texture: the whole image and
// its texture need not be in memory at once. Flat art, with its transparent
// borders and plain areas, keeps a small part of its size; a photograph
// keeps about all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Bitmap32.h"

namespace brixel::data {

class CPackedBitmap {
 public:
  // Packs the image's pixels in bands of as many rows as fit in
  // `band_bytes` (at least one); afterwards the image keeps its size and its
  // pixels in `packed`, with `pixels` empty. An image that is empty, packed
  // already or without all its pixels is left as it is.
  static void Pack(TBitmap32& image, size_t band_bytes = size_t{1} << 20);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BandRows() const { return band_rows_; }
  int32_t Bands() const { return static_cast<int32_t>(bands_.size()); }
  // Rows [band × BandRows(), …) of the image, as an image of their own;
  // empty for a band that does not exist.
  TBitmap32 Band(int32_t band) const;
  // The whole image.
  TBitmap32 Unpack() const;
  // The memory the packed bands take.
  size_t Bytes() const;

 private:
  // The rows of an existing band: BandRows(), fewer in the last.
  int32_t RowsOf(int32_t band) const;

  int32_t width_ = 0, height_ = 0, band_rows_ = 1;
  std::vector<std::vector<uint32_t>> bands_;
};

}  // namespace brixel::data
