// Colours as games give them (0xBBGGRR, red in the low byte) turned into the
// 32-bit ARGB that vertices and clears take.
#pragma once

#include <cstdint>

namespace brixel::graphics {

// round(255 × alpha) clamped to 0 … 255, ties to even (0.5 gives 128).
uint8_t AlphaByte(double alpha);
// A << 24 | R << 16 | G << 8 | B for a game colour and an alpha of 0 … 1.
uint32_t ColourToArgb(int32_t colour, double alpha);
uint32_t ColourToArgb(int32_t colour, uint8_t alpha_byte);

constexpr int32_t kWhite = 0xFFFFFF;

}  // namespace brixel::graphics
