// Arithmetic on game colours (0xBBGGRR, red in the low byte): making them
// from channels or from hue, saturation and value, taking them apart, and
// mixing two. Pure functions, shared by drawing and particles.
#pragma once

#include <cstdint>

namespace brixel::data {

// r + 256 g + 65536 b, not cut to bytes.
double MakeColour(int32_t red, int32_t green, int32_t blue);
// Hue, saturation and value 0 … 255 (hue 255 is a full turn), each taken to its low byte.
int32_t MakeColourHsv(int32_t hue, int32_t saturation, int32_t value);
int32_t ColourHue(int32_t colour);
int32_t ColourSaturation(int32_t colour);
int32_t ColourValue(int32_t colour);
// Each channel round((1 − amount) × c1 + amount × c2), ties to even, kept to its low byte.
int32_t MergeColour(int32_t first, int32_t second, double amount);

}  // namespace brixel::data
