// Image files and image changes; see Support_Image.h.
#include "data/Support_Image.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "data/Support_Png.h"
#include "data/Support_Stream.h"

namespace brixel::data {

namespace {

// stb gives RGBA; our pixels are BGRA.
TBitmap32 FromRgba(const uint8_t* rgba, int32_t width, int32_t height) {
  // The decoder's buffer is assumed to hold width × height × 4 bytes in the same row order; each
  // pixel's bytes 0 and 2 change places and green and alpha stay put.
  TBitmap32 image(width, height);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = rgba[i + 2];
    image.pixels[i + 1] = rgba[i + 1];
    image.pixels[i + 2] = rgba[i];
    image.pixels[i + 3] = rgba[i + 3];
  }
  return image;
}

// Only the three signature letters are checked, and the file must have at least six bytes. Any
// other file goes to the single-picture decoder.
bool IsGif(const std::vector<uint8_t>& file) {
  return file.size() >= 6 && file[0] == 'G' && file[1] == 'I' && file[2] == 'F';
}

uint8_t Channel(int32_t colour, int shift) { return static_cast<uint8_t>((colour >> shift) & 0xFF); }

void PutColour(uint8_t* pixel, int32_t colour) {
  pixel[0] = Channel(colour, 16);
  pixel[1] = Channel(colour, 8);
  pixel[2] = Channel(colour, 0);
  pixel[3] = 255;
}

}  // namespace

std::optional<std::vector<TBitmap32>> DecodeImageFrames(const std::vector<uint8_t>& file, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<std::vector<TBitmap32>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.empty()) return fail("the file is empty");
  // stb takes the length as an int, so a file longer than INT_MAX cannot be handed to it at all.
  if (file.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("the file is too large");
  const int size = static_cast<int>(file.size());
  int header_width = 0, header_height = 0, header_channels = 0;
  // The size check runs only when stb can read the header. A header it cannot read falls through
  // to the decoding below, which then reports its own failure.
  if (stbi_info_from_memory(file.data(), size, &header_width, &header_height, &header_channels) &&
      (header_width > kLargestImageSide || header_height > kLargestImageSide))
    return fail("the image is larger than " + std::to_string(kLargestImageSide) + " pixels a side");
  std::vector<TBitmap32> frames;
  if (IsGif(file)) {
    int* delays = nullptr;
    int w = 0, h = 0, count = 0, channels = 0;
    stbi_uc* rgba = stbi_load_gif_from_memory(file.data(), size, &delays, &w, &h, &count, &channels, 4);
    if (!rgba) return fail(stbi_failure_reason() ? stbi_failure_reason() : "not a readable GIF");
    const size_t frame_bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // stb returns all frames in one buffer, each frame_bytes long, so frame i starts at i ×
    // frame_bytes. The per-frame delays are not used, but they are freed with the pixels.
    for (int i = 0; i < count; ++i) frames.push_back(FromRgba(rgba + frame_bytes * static_cast<size_t>(i), w, h));
    stbi_image_free(rgba);
    stbi_image_free(delays);
  } else {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(file.data(), size, &w, &h, &channels, 4);
    if (!rgba) return fail(stbi_failure_reason() ? stbi_failure_reason() : "not a readable image");
    frames.push_back(FromRgba(rgba, w, h));
    stbi_image_free(rgba);
  }
  if (frames.empty() || frames[0].Empty()) return fail("the image has no pixels");
  return frames;
}

std::vector<uint8_t> EncodeImageForName(const TBitmap32& image, const std::string& file_name) {
  std::string extension;
  // The extension is taken from the last dot and keeps the dot, so "Hero.BMP" gives ".bmp" after
  // lowering. A name without a dot gives "", and so a PNG.
  const size_t dot = file_name.find_last_of('.');
  if (dot != std::string::npos) extension = file_name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".bmp" ? EncodeBmp(image) : EncodePng(image);
}

std::vector<TBitmap32> SplitStrip(const TBitmap32& strip, int32_t count) {
  std::vector<TBitmap32> frames;
  if (count < 1 || count > strip.width) return frames;
  // With a strip 10 wide and count 3, frames are 3 wide and start at x = 0, 3 and 6; column 9
  // belongs to no frame.
  const int32_t width = strip.width / count;
  for (int32_t i = 0; i < count; ++i) {
    TBitmap32 frame(width, strip.height);
    for (int32_t y = 0; y < strip.height; ++y)
      std::copy_n(strip.Pixel(i * width, y), static_cast<size_t>(width) * 4, frame.Pixel(0, y));
    frames.push_back(std::move(frame));
  }
  return frames;
}

TBitmap32 JoinStrip(const std::vector<TBitmap32>& frames) {
  if (frames.empty()) return {};
  const int32_t width = frames[0].width, height = frames[0].height;
  TBitmap32 strip(width * static_cast<int32_t>(frames.size()), height);
  for (size_t i = 0; i < frames.size(); ++i) {
    const TBitmap32& frame = frames[i];
    const int32_t w = std::min(width, frame.width);
    // Each frame is copied at x = i × width of the first frame. Only the rows and columns that
    // both the frame and its slot have are copied.
    for (int32_t y = 0; y < std::min(height, frame.height); ++y)
      std::copy_n(frame.Pixel(0, y), static_cast<size_t>(w) * 4, strip.Pixel(static_cast<int32_t>(i) * width, y));
  }
  return strip;
}

void RemoveBackground(TBitmap32& image) {
  if (image.Empty()) return;
  // The colour is taken from the bottom-left pixel (row height − 1). Only blue, green and red are
  // compared, so matching pixels keep their colour and just lose their alpha; the corner pixel
  // itself is one of them.
  const uint8_t* corner = image.Pixel(0, image.height - 1);
  const uint8_t b = corner[0], g = corner[1], r = corner[2];
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    if (image.pixels[i] == b && image.pixels[i + 1] == g && image.pixels[i + 2] == r) image.pixels[i + 3] = 0;
}

void SmoothEdges(TBitmap32& image) {
  if (image.Empty()) return;
  // Neighbours are tested on this unchanged copy, so a pixel whose alpha is halved to 0 (from 1)
  // does not make its own neighbours edges in the same pass. Pixels outside the image never count
  // as transparent.
  const TBitmap32 before = image;
  const auto transparent = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < before.width && y < before.height && before.Pixel(x, y)[3] == 0;
  };
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      uint8_t* pixel = image.Pixel(x, y);
      if (pixel[3] == 0) continue;
      if (transparent(x - 1, y) || transparent(x + 1, y) || transparent(x, y - 1) || transparent(x, y + 1))
        pixel[3] = static_cast<uint8_t>(pixel[3] / 2);
    }
}

TBitmap32 Stretch(const TBitmap32& image, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || image.Empty()) return TBitmap32(std::max(width, 0), std::max(height, 0));
  if (width == image.width && height == image.height) return image;
  TBitmap32 out(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // The source coordinate is computed in 64 bits so the product cannot overflow. Example: width
    // 3 stretched to 5 gives sx = x × 3 / 5 = 0, 0, 1, 1, 2.
    const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * image.height / height);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * image.width / width);
      std::copy_n(image.Pixel(sx, sy), 4, out.Pixel(x, y));
    }
  }
  return out;
}

void AlphaFromImage(TBitmap32& image, const TBitmap32& source) {
  if (image.Empty() || source.Empty()) return;
  const TBitmap32 mask = Stretch(source, image.width, image.height);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    // Example: a mask pixel of (128, 128, 128) over alpha 255 gives 255 × 128 / 255 = 128; a white
    // mask pixel leaves the alpha as it was.
    const int intensity = (mask.pixels[i] + mask.pixels[i + 1] + mask.pixels[i + 2]) / 3;
    image.pixels[i + 3] = static_cast<uint8_t>(image.pixels[i + 3] * intensity / 255);
  }
}

TBitmap32 FilledImage(int32_t width, int32_t height, int32_t colour) {
  TBitmap32 image(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) PutColour(image.Pixel(x, y), colour);
  return image;
}

TBitmap32 GradientImage(int32_t width, int32_t height, int32_t colour1, int32_t colour2, int32_t kind) {
  TBitmap32 image(width, height);
  // This maps the first pixel to 0 and the last to 1. A side of one pixel gives 0 throughout,
  // which is colour 1.
  const auto along = [](int32_t i, int32_t n) { return n > 1 ? static_cast<double>(i) / (n - 1) : 0.0; };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const double u = along(x, width), v = along(y, height);
      double f = 0;  // 0: colour 1, 1: colour 2
      switch (kind) {
        case 1: f = v; break;
        // Example: the centre (u = v = 0.5) gives f = 1, colour 2; a corner or any rim pixel gives
        // f = 0, colour 1.
        case 2: f = 1 - 2 * std::max(std::abs(u - 0.5), std::abs(v - 0.5)); break;
        // The distance is clamped at 1, so every point at least 0.5 from the centre, such as an
        // edge midpoint or a corner, is pure colour 1.
        case 3: f = 1 - std::min(1.0, 2 * std::hypot(u - 0.5, v - 0.5)); break;
        case 4: f = 1 - 2 * std::abs(u - 0.5); break;
        case 5: f = 1 - 2 * std::abs(v - 0.5); break;
        default: f = u; break;
      }
      int32_t colour = 0;
      for (int shift : {0, 8, 16}) {
        const double c = (1 - f) * Channel(colour1, shift) + f * Channel(colour2, shift);
        // Each channel is mixed and rounded on its own and kept at the bit position it has in
        // 0xBBGGRR. PutColour then writes them in the image's blue-green-red-alpha byte order.
        colour |= static_cast<int32_t>(std::lround(c)) << shift;
      }
      PutColour(image.Pixel(x, y), colour);
    }
  return image;
}

}  // namespace brixel::data
