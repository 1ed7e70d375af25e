// The drawing engine's state and pure helpers, under the drawing functions
// of the game language (the Function_Graphics family: drawing state and
// colours, sprites, backgrounds and surfaces as images, text, shapes and
// primitives, surfaces, textures and the screen). They draw only through
// the rendering layer (CGraphics), into whatever target is current: inside
// a draw event that is the view being drawn, with its projection.
//
// CDrawing holds what the functions share over a whole run: the layer, the
// textures of the game's resources, the world (for the calling instance's
// image, the room's size and the room drawer) and the drawing state
// (colour, alpha, circle precision, font, alignments, the primitive under
// construction). The runner makes one and hands it to the world; without it
// every drawing function does nothing. The pure arithmetic (colours, text
// layout, shape outlines) is offered here too, so it can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Font_Class.h"
#include "data/Support_Colour.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace brixel::world {
class CWorld;
}

namespace brixel::graphics {

class CParticleCanvas;

// --- Colours: the arithmetic of game colours (data/Support_Colour.h).

using data::ColourHue;
using data::ColourSaturation;
using data::ColourValue;
using data::MakeColour;
using data::MakeColourHsv;
using data::MergeColour;

// Circles and ellipses use this many segments: 4 … 64, a multiple of 4.
int32_t CirclePrecision(int32_t requested);

// --- Text layout ----------------------------------------------------------------------

// What text layout needs of a font: the advance of each character and the
// height of a line.
struct RFontMetrics {
  std::array<int32_t, 256> advance{};
  int32_t line_height = 0;
};
RFontMetrics MetricsOf(const data::CFont& font);

// The lines of a text: "#" breaks a line ("\#" is a "#"), as do a line feed
// and a carriage return with line feed; with `wrap_width` ≥ 0 every
// non-empty line is wrapped at spaces and hyphens so that it is no wider
// than that (a single wider word keeps a line of its own).
std::vector<std::string> TextLines(std::string_view text, const RFontMetrics& font, double wrap_width);
int32_t LineWidth(std::string_view line, const RFontMetrics& font);
// The largest line width, at least 1; and the line height + sep × (lines − 1),
// at least 1, sep being the line height when it is below 0.
int32_t TextWidth(const std::vector<std::string>& lines, const RFontMetrics& font);
int32_t TextHeight(const std::vector<std::string>& lines, const RFontMetrics& font, int32_t sep);

// --- Shapes ------------------------------------------------------------------------------

// The rim of the ellipse with bounding box (x1, y1, x2, y2): `precision` + 1
// points, the last equal to the first.
std::vector<RPoint> EllipseRim(double x1, double y1, double x2, double y2, int32_t precision);
// The corners of a rectangle as it is filled or outlined: ordered so that
// (x1, y1) is the smaller, the larger corner kFarEdgeMargin further out when
// it is a whole number, so the far row and column are covered. The margin
// outlasts the rounding of corners to the 1/16 pixel that OpenGL ES
// promises (a browser's WebGL rounds that coarsely: a hundredth of a pixel
// was lost there, and with it the far row and column), and stays below a
// pixel of the screen up to ten times magnified.
inline constexpr double kFarEdgeMargin = 3.0 / 32;
std::array<RPoint, 4> RectangleCorners(double x1, double y1, double x2, double y2);

// --- The drawing state -------------------------------------------------------------------

enum TextAlign : int32_t { kAlignStart = 0, kAlignMiddle = 1, kAlignEnd = 2 };

constexpr int32_t kPrimitiveVertexLimit = 1001;
constexpr int32_t kDefaultCirclePrecision = 24;

struct RPrimitive {
  int32_t kind = 0;  // 0: none begun
  int32_t texture = -1;
  std::vector<platform::Vertex> vertices;
};

class CDrawing {
 public:
  CDrawing(CGraphics& graphics, CResourceTextures& textures, world::CWorld& world);
  ~CDrawing();

  CGraphics& graphics;
  CResourceTextures& textures;
  world::CWorld& world;

  int32_t colour = 0;  // the drawing colour (0xBBGGRR)
  double alpha = 1;    // 0 … 1
  int32_t circle_precision = kDefaultCirclePrecision;
  int32_t font = -1;  // -1: the default font
  int32_t halign = kAlignStart;
  int32_t valign = kAlignStart;
  RPrimitive primitive;
  bool redrawing = false;  // screen_redraw is drawing the room
  // The player fixed synchronisation (--vsync, or --fast which never
  // waits): set_synchronization leaves it alone.
  bool vsync_fixed = false;
  size_t tile_hint = 0;    // where the last tile looked up by id was
  // The pointer as the game chose it (cr_default 0, cr_none -1, …); at
  // start cr_none when the settings hide it.
  int32_t cursor;
  // Whether the caption is to show its buttons (the desktop decides).
  bool show_icons;

  // The font text is drawn with, and its texture: the chosen font when it
  // exists, else the default font (null when it cannot be made).
  const data::CFont* Font();
  int FontTexture();
  // Where particle systems are drawn, with the particle shapes' textures.
  CParticleCanvas& ParticleCanvas();

 private:
  std::unique_ptr<CParticleCanvas> particle_canvas_;
  // The default font, made on first use.
  std::unique_ptr<data::CFont> default_font_;
  bool default_font_tried_ = false;
  int default_font_texture_ = -1;
};

// The pointer shape of a game cursor number: cr_none hides it; the shapes
// the desktop has (cross, beam, the resizing arrows, hour-glass, "no",
// busy, pointing hand) are shown as they are; the others as the arrow.
constexpr int32_t kCursorDefault = 0;
constexpr int32_t kCursorNone = -1;
platform::Cursor CursorShape(int32_t cursor);

// A font of rendered glyphs: each glyph's rectangle as high as the line and
// one pixel wider than its black box, its offset the box's left edge from
// the pen; the glyphs side by side in rows, in an atlas that starts 64
// pixels wide and doubles until the rows fit in a square. Name, size,
// style and character range are left to the caller.
std::unique_ptr<data::CFont> FontFromFace(const platform::RRenderedFace& face);

// The default font: 12 points of the system's sans-serif face, characters
// 32 … 127; null when the face cannot be read.
std::unique_ptr<data::CFont> MakeDefaultFont();

}  // namespace brixel::graphics
