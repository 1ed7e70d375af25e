// Image files of the common kinds (PNG, BMP, GIF, JPEG, TGA) as 32-bit
// images, through the same decoder the loader uses, and the changes that
// games ask for when they turn a picture into a sprite or a background:
// splitting a strip into frames, taking the background colour out,
// smoothing the edges, taking alpha from another image, gradients.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Bitmap32.h"

namespace brixel::data {

// The widest and tallest picture a game may make or load: the graphics
// functions refuse larger sizes, and an image file whose header claims more
// is refused before anything is decoded (a few bytes of header could
// otherwise ask for gigabytes of pixels).
inline constexpr int32_t kLargestImageSide = 16384;
// The largest image file (sprite_add, background_add, sprite and background
// files, splash images) read at all: a larger one is refused by its size
// before it is read.
inline constexpr uint64_t kLargestImageFileBytes = uint64_t{256} << 20;

// Every frame of the file: the frames of an animated GIF (each drawn over
// the ones before it as the file says), else the one picture. Nothing when
// the bytes are no image this can read or its header claims more than
// kLargestImageSide pixels a side; `error` then says why.
std::optional<std::vector<TBitmap32>> DecodeImageFrames(const std::vector<uint8_t>& file,
                                                        std::string* error = nullptr);

// The file for a name: a 32-bit BMP for ".bmp" (any case), a PNG for
// anything else.
std::vector<uint8_t> EncodeImageForName(const TBitmap32& image, const std::string& file_name);

// `count` frames side by side: frame i is the part of width / count pixels
// (the rest of the width is dropped) from the left. count is 1 … width.
std::vector<TBitmap32> SplitStrip(const TBitmap32& strip, int32_t count);
// The frames next to each other in one strip (all as large as the first;
// a smaller one is padded with transparent pixels, a larger one cut).
TBitmap32 JoinStrip(const std::vector<TBitmap32>& frames);

// Pixels of the colour of the bottom-left pixel become fully transparent.
void RemoveBackground(TBitmap32& image);
// Opaque pixels next to (fully) transparent ones get half their alpha, and
// transparent ones next to opaque ones keep their colour at no alpha, so
// the edges blend when the image is drawn scaled or rotated.
void SmoothEdges(TBitmap32& image);
// The alpha of every pixel multiplied by the intensity ((r + g + b) / 3)
// of the pixel of `source` at the same place, `source` stretched to the
// image's size.
void AlphaFromImage(TBitmap32& image, const TBitmap32& source);
// The image at another size, nearest pixel.
TBitmap32 Stretch(const TBitmap32& image, int32_t width, int32_t height);

// w × h of one game colour (0xBBGGRR), opaque.
TBitmap32 FilledImage(int32_t width, int32_t height, int32_t colour);
// w × h going from colour 1 to colour 2: kind 0 left to right, 1 top to
// bottom, 2 from the rim to the middle as rectangles, 3 as ellipses, 4 from
// both sides to the middle, 5 from top and bottom to the middle.
TBitmap32 GradientImage(int32_t width, int32_t height, int32_t colour1, int32_t colour2, int32_t kind);

}  // namespace brixel::data
