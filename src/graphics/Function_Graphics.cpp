// The drawing state and colour functions and the handler table of the
// drawing functions (the state itself is Graphics_Drawing.h).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "code/Function_Main.h"
#include "graphics/Function_Graphics_Internal.h"
#include "world/Instance_Class.h"

namespace brixel::graphics {

namespace {

// Game colours keep red in bits 0–7, green in 8–15 and blue in 16–23, so 0x0080FF splits into red
// 255, green 128 and blue 0; higher bits are ignored.
int32_t Red(int32_t colour) { return colour & 0xFF; }
int32_t Green(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t Blue(int32_t colour) { return (colour >> 16) & 0xFF; }

}  // namespace

namespace detail {

// A negative argument takes the calling instance's image index, or 0 with no instance; NaN and
// infinities become 0. The floored value is reduced with fmod, then count is added and the
// remainder taken again, so negatives wrap too. With 3 frames, 7.6 gives 1, and an image index of
// -4 gives fmod -1, then (-1 + 3) % 3 = 2. count must be above 0, which FindSprite checks before
// calling.
int32_t SpriteFrame(const RFunctionCall& call, int32_t i, int64_t count) {
  double image = call.Real(i);
  if (image < 0) image = world::Self(call) ? world::Self(call)->ImageIndex() : 0;
  image = std::isfinite(image) ? std::floor(image) : 0;
  return static_cast<int32_t>((static_cast<int64_t>(std::fmod(image, static_cast<double>(count))) + count) % count);
}

// Multiplies by pi/180, so 90 gives pi/2; the sign is kept.
double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

namespace {

// --- Drawing state -------------------------------------------------------------------

void SetColour(RFunctionCall& call, CDrawing& d) { d.colour = Colour(call, 0) & 0xFFFFFF; }
// Returns the colour as SetColour stored it, cut to its low 24 bits.
void GetColour(RFunctionCall& call, CDrawing& d) { call.result = d.colour; }
// NaN becomes 0 and other values are clamped into 0..1, so 1.7 stores 1 and -2 stores 0.
void SetAlpha(RFunctionCall& call, CDrawing& d) {
  const double alpha = call.Real(0);
  d.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}
void GetAlpha(RFunctionCall& call, CDrawing& d) { call.result = d.alpha; }
void SetCirclePrecision(RFunctionCall& call, CDrawing& d) { d.circle_precision = CirclePrecision(call.Int(0)); }
void SetBlendMode(RFunctionCall& call, CDrawing& d) { d.graphics.SetBlendMode(call.Int(0)); }
void SetBlendModeExt(RFunctionCall& call, CDrawing& d) { d.graphics.SetBlendModeExt(call.Int(0), call.Int(1)); }
void Clear(RFunctionCall& call, CDrawing& d) { d.graphics.Clear(Colour(call, 0)); }
void ClearAlpha(RFunctionCall& call, CDrawing& d) { d.graphics.ClearWithAlpha(Colour(call, 0), call.Real(1)); }

// The pixel of the current target: the surface being drawn into, else the
// drawn area of the screen.
void GetPixel(RFunctionCall& call, CDrawing& d) {
  const int x = call.Int(0), y = call.Int(1);
  const int target = d.graphics.CurrentTarget();
  // A non-negative target is the surface being drawn into; its coordinates are passed on without a
  // check here.
  if (target >= 0) {
    call.result = d.graphics.SurfaceGetPixel(target, x, y);
    return;
  }
  // On the screen, negative coordinates or a failed read return without setting a result.
  if (x < 0 || y < 0) return;
  const auto pixel = d.graphics.ReadScreen(x, y, 1, 1);
  if (!pixel) return;
  const uint8_t* bgra = pixel->Pixel(0, 0);
  // The screen pixel's bytes run blue, green, red; they are repacked with red lowest, so bytes
  // 0x10, 0x20, 0x30 give 0x102030, the layout Red, Green and Blue read.
  call.result = bgra[2] | bgra[1] << 8 | bgra[0] << 16;
}

// --- Colours (no state needed) ----------------------------------------------------------

void MakeColourFn(RFunctionCall& call) { call.result = MakeColour(call.Int(0), call.Int(1), call.Int(2)); }
void MakeColourHsvFn(RFunctionCall& call) { call.result = MakeColourHsv(call.Int(0), call.Int(1), call.Int(2)); }
void ColourRed(RFunctionCall& call) { call.result = Red(Colour(call, 0)); }
void ColourGreen(RFunctionCall& call) { call.result = Green(Colour(call, 0)); }
void ColourBlue(RFunctionCall& call) { call.result = Blue(Colour(call, 0)); }
void ColourHueFn(RFunctionCall& call) { call.result = ColourHue(Colour(call, 0)); }
void ColourSaturationFn(RFunctionCall& call) { call.result = ColourSaturation(Colour(call, 0)); }
void ColourValueFn(RFunctionCall& call) { call.result = ColourValue(Colour(call, 0)); }
void MergeColourFn(RFunctionCall& call) { call.result = MergeColour(Colour(call, 0), Colour(call, 1), call.Real(2)); }

// Entries wrapped in Drawn run only when the game has a drawing state; the colour functions run
// without one. make_color and make_color_rgb share one handler.
constexpr RFunctionHandler kState[] = {
    {"draw_set_color", Drawn<SetColour>},
    {"draw_get_color", Drawn<GetColour>},
    {"draw_set_alpha", Drawn<SetAlpha>},
    {"draw_get_alpha", Drawn<GetAlpha>},
    {"draw_set_circle_precision", Drawn<SetCirclePrecision>},
    {"draw_set_blend_mode", Drawn<SetBlendMode>},
    {"draw_set_blend_mode_ext", Drawn<SetBlendModeExt>},
    {"draw_clear", Drawn<Clear>},
    {"draw_clear_alpha", Drawn<ClearAlpha>},
    {"draw_getpixel", Drawn<GetPixel>},
    {"make_color", MakeColourFn},
    {"make_color_rgb", MakeColourFn},
    {"make_color_hsv", MakeColourHsvFn},
    {"color_get_red", ColourRed},
    {"color_get_green", ColourGreen},
    {"color_get_blue", ColourBlue},
    {"color_get_hue", ColourHueFn},
    {"color_get_saturation", ColourSaturationFn},
    {"color_get_value", ColourValueFn},
    {"merge_color", MergeColourFn},
};

}  // namespace

std::span<const RFunctionHandler> StateHandlers() { return kState; }

}  // namespace detail

}  // namespace brixel::graphics

namespace brixel::code {

// The tables are joined once, on the first call, into a function-local static in the order listed,
// and every later call returns a span over that same vector.
std::span<const RFunctionHandler> GraphicsHandlers() {
  static const std::vector<RFunctionHandler> all = [] {
    std::vector<RFunctionHandler> handlers;
    namespace detail = graphics::detail;
    for (const auto table : {detail::StateHandlers(), detail::ImageHandlers(), detail::TextHandlers(),
                             detail::ShapeHandlers(), detail::SurfaceHandlers(), detail::TileHandlers(),
                              detail::WindowHandlers()})
      handlers.insert(handlers.end(), table.begin(), table.end());
    return handlers;
  }();
  return all;
}

// Forwards to the graphics table so that the code namespace can reach it.
std::span<const RFunctionHandler> ProgramHandlers() { return graphics::detail::ProgramHandlers(); }

}  // namespace brixel::code
