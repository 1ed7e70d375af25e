// Packed images; see Bitmap_Packed.h.
//
// A band is a list of 32-bit words. A word with its top bit set starts a
// run: the low 31 bits count copies of the pixel in the next word. Any
// other word counts the literal pixels that follow it.
#include "data/Bitmap_Packed.h"

#include <algorithm>
#include <cstring>

namespace brixel::data {
namespace {

constexpr uint32_t kRun = 0x80000000u;

void PackPixels(const uint32_t* p, size_t n, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && p[i + run] == p[i]) ++run;
    if (run >= 2) {
      out.push_back(kRun | static_cast<uint32_t>(run));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    // Literal pixels, up to where two equal ones start a run.
    const size_t start = i++;
    while (i < n && !(i + 1 < n && p[i + 1] == p[i])) ++i;
    out.push_back(static_cast<uint32_t>(i - start));
    out.insert(out.end(), p + start, p + i);
  }
}

// Unpacks into exactly n pixels of 4 bytes at `out`; what the words do not
// cover stays as it is.
void UnpackPixels(const std::vector<uint32_t>& words, uint8_t* out, size_t n) {
  size_t k = 0, o = 0;
  while (k < words.size() && o < n) {
    const uint32_t word = words[k++];
    const size_t count = std::min<size_t>(word & ~kRun, n - o);
    if (word & kRun) {
      if (k >= words.size()) return;
      const uint32_t pixel = words[k++];
      for (size_t i = 0; i < count; ++i) std::memcpy(out + (o + i) * 4, &pixel, 4);
    } else {
      const size_t copied = std::min(count, words.size() - k);
      std::memcpy(out + o * 4, words.data() + k, copied * 4);
      k += word;
      if (copied < count) return;
    }
    o += count;
  }
}

}  // namespace

void CPackedBitmap::Pack(TBitmap32& image, size_t band_bytes) {
  if (image.Empty() || image.Packed() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    return;
  auto packed = std::make_shared<CPackedBitmap>();
  packed->width_ = image.width;
  packed->height_ = image.height;
  const size_t row_pixels = static_cast<size_t>(image.width);
  packed->band_rows_ = static_cast<int32_t>(
      std::clamp<size_t>(band_bytes / (row_pixels * 4), 1, static_cast<size_t>(image.height)));
  std::vector<uint32_t> band, words;
  for (int32_t y = 0; y < image.height; y += packed->band_rows_) {
    const int32_t rows = std::min(packed->band_rows_, image.height - y);
    const size_t n = row_pixels * static_cast<size_t>(rows);
    band.resize(n);
    std::memcpy(band.data(), image.Pixel(0, y), n * 4);
    PackPixels(band.data(), n, words);
    packed->bands_.emplace_back(words.begin(), words.end());
  }
  std::vector<uint8_t>().swap(image.pixels);
  image.packed = std::move(packed);
}

int32_t CPackedBitmap::RowsOf(int32_t band) const { return std::min(band_rows_, height_ - band * band_rows_); }

TBitmap32 CPackedBitmap::Band(int32_t band) const {
  if (band < 0 || band >= Bands()) return {};
  TBitmap32 out(width_, RowsOf(band));
  UnpackPixels(bands_[static_cast<size_t>(band)], out.pixels.data(), out.pixels.size() / 4);
  return out;
}

TBitmap32 CPackedBitmap::Unpack() const {
  TBitmap32 out(width_, height_);
  for (int32_t b = 0; b < Bands(); ++b)
    UnpackPixels(bands_[static_cast<size_t>(b)], out.Pixel(0, b * band_rows_),
                 static_cast<size_t>(width_) * static_cast<size_t>(RowsOf(b)));
  return out;
}

size_t CPackedBitmap::Bytes() const {
  size_t bytes = 0;
  for (const std::vector<uint32_t>& band : bands_) bytes += band.size() * 4;
  return bytes;
}

void TBitmap32::Unpack() {
  if (!packed) return;
  pixels = packed->Unpack().pixels;
  packed.reset();
}

}  // namespace brixel::data
