// The drawing state, colours, and the handler table of the drawing
// functions; see Function_Graphics.h.
#include "graphics/Graphics_Drawing.h"
#include "graphics/Graphics_Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "code/Function_Main.h"
#include "graphics/Function_Graphics_Internal.h"
#include "world/Instance_Class.h"

namespace brixel::graphics {

namespace {

int32_t Red(int32_t colour) { return colour & 0xFF; }
int32_t Green(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t Blue(int32_t colour) { return (colour >> 16) & 0xFF; }
int32_t Rgb(int32_t red, int32_t green, int32_t blue) { return red | green << 8 | blue << 16; }

}  // namespace

double MakeColour(int32_t red, int32_t green, int32_t blue) {
  return static_cast<double>(red) + 256.0 * green + 65536.0 * blue;
}

// In whole numbers throughout, so that every channel comes out exactly:
// with v = value / 255 and s = saturation / 255, trunc(255 × v × (1 − s))
// is value × (255 − saturation) div 255, and so on. The sector and its
// fraction are 6 × hue div 255 and (6 × hue mod 255) / 255.
int32_t MakeColourHsv(int32_t hue, int32_t saturation, int32_t value) {
  int64_t h = hue & 0xFF;
  const int64_t s = saturation & 0xFF, v = value & 0xFF;
  if (h == 255) h = 0;  // a full turn is no turn
  if (s == 0) return Rgb(static_cast<int32_t>(v), static_cast<int32_t>(v), static_cast<int32_t>(v));
  const int64_t sector = 6 * h / 255, fraction = 6 * h % 255;
  const auto p = static_cast<int32_t>(v * (255 - s) / 255);
  const auto q = static_cast<int32_t>(v * (65025 - s * fraction) / 65025);
  const auto t = static_cast<int32_t>(v * (65025 - s * (255 - fraction)) / 65025);
  const auto w = static_cast<int32_t>(v);
  switch (sector) {
    case 0: return Rgb(w, t, p);
    case 1: return Rgb(q, w, p);
    case 2: return Rgb(p, w, t);
    case 3: return Rgb(p, q, w);
    case 4: return Rgb(t, p, w);
    default: return Rgb(w, p, q);
  }
}

int32_t ColourValue(int32_t colour) { return std::max({Red(colour), Green(colour), Blue(colour)}); }

int32_t ColourSaturation(int32_t colour) {
  const int32_t high = ColourValue(colour), low = std::min({Red(colour), Green(colour), Blue(colour)});
  return high == 0 ? 0 : 255 * (high - low) / high;
}

// The hue in degrees times 255 / 360, in whole numbers: 60 degrees are
// 255 / 6, so with d = max − min the red sector gives (g − b) × 255 / (6 d),
// the green one 2 × 255 d / (6 d) more, the blue one 4 × 255 d / (6 d) more.
int32_t ColourHue(int32_t colour) {
  const int32_t r = Red(colour), g = Green(colour), b = Blue(colour);
  const int32_t high = std::max({r, g, b}), low = std::min({r, g, b});
  const int64_t d = high - low;
  if (d == 0) return 0;
  int64_t numerator = 0;
  if (r == high) {
    numerator = int64_t{g - b} * 255;
    if (numerator < 0) numerator += 1530 * d;
  } else if (g == high) {
    numerator = 510 * d + int64_t{b - r} * 255;
  } else {
    numerator = 1020 * d + int64_t{r - g} * 255;
  }
  return static_cast<int32_t>(numerator / (6 * d));
}

int32_t MergeColour(int32_t first, int32_t second, double amount) {
  const auto channel = [amount](int32_t a, int32_t b) {
    const double mixed = std::nearbyint((1 - amount) * a + amount * b);
    if (!std::isfinite(mixed) || std::fabs(mixed) > 1e15) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(mixed) & 0xFF);
  };
  return Rgb(channel(Red(first), Red(second)), channel(Green(first), Green(second)),
             channel(Blue(first), Blue(second)));
}

int32_t CirclePrecision(int32_t requested) { return std::clamp(requested, 4, 64) / 4 * 4; }

CDrawing::CDrawing(CGraphics& graphics, CResourceTextures& textures, world::CWorld& world)
    : graphics(graphics),
      textures(textures),
      world(world),
      last_tile_id(world.game.last_tile_id),
      cursor(world.game.settings.show_cursor ? kCursorDefault : kCursorNone),
      show_icons(!world.game.settings.no_caption_buttons) {}

CDrawing::~CDrawing() {
  if (default_font_texture_ >= 0) graphics.Textures().Free(default_font_texture_);
}

CParticleCanvas& CDrawing::ParticleCanvas() {
  if (!particle_canvas_) particle_canvas_ = std::make_unique<CParticleCanvas>(graphics, textures, world.game);
  return *particle_canvas_;
}

const data::CFont* CDrawing::Font() {
  if (const data::CFont* chosen = world.game.fonts.Get(font)) return chosen;
  if (!default_font_tried_) {
    default_font_tried_ = true;
    default_font_ = MakeDefaultFont();
    if (default_font_ && graphics.Started())
      default_font_texture_ = graphics.Textures().CreateFromCoverage(default_font_->atlas_width,
                                                                      default_font_->atlas_height, default_font_->atlas);
  }
  return default_font_.get();
}

int CDrawing::FontTexture() {
  if (world.game.fonts.Get(font)) return textures.Font(font);
  Font();
  return default_font_texture_;
}

namespace detail {

int32_t SpriteFrame(const RFunctionCall& call, int32_t i, int64_t count) {
  double image = call.Real(i);
  if (image < 0) image = world::Self(call) ? world::Self(call)->image_index : 0;
  image = std::isfinite(image) ? std::floor(image) : 0;
  return static_cast<int32_t>((static_cast<int64_t>(std::fmod(image, static_cast<double>(count))) + count) % count);
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

std::string Text(const RFunctionCall& call, int32_t i) {
  const code::RValue& value = call.Arg(i);
  return value.IsString() ? value.Str() : code::FormatReal(value.Real());
}

namespace {

// --- Drawing state -------------------------------------------------------------------

void SetColour(RFunctionCall& call, CDrawing& d) { d.colour = Colour(call, 0) & 0xFFFFFF; }
void GetColour(RFunctionCall& call, CDrawing& d) { call.result = d.colour; }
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
  if (target >= 0) {
    call.result = d.graphics.SurfaceGetPixel(target, x, y);
    return;
  }
  if (x < 0 || y < 0) return;
  const auto pixel = d.graphics.ReadScreen(x, y, 1, 1);
  if (!pixel) return;
  const uint8_t* bgra = pixel->Pixel(0, 0);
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

std::span<const RFunctionHandler> ProgramHandlers() { return graphics::detail::ProgramHandlers(); }

}  // namespace brixel::code
