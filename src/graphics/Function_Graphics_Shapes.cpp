// Shapes and primitives: points, lines, rectangles, rounded rectangles,
// triangles, circles and ellipses (filled or outlined, in the drawing colour
// or in colours of their own), arrows, buttons and health bars, and the
// vertex lists games build themselves. All of them are untextured vertices
// drawn through the layer at the current depth.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Function_Graphics_Internal.h"

namespace brixel::graphics {

// Returns precision + 1 points from angle 0 to a full turn, so the last point repeats the first
// and closes the loop. Corner order does not matter because the radii use fabs. With (0, 0, 10, 6)
// and precision 4: centre (5, 3), radii 5 and 3, points (10, 3), (5, 6), (0, 3), (5, 0), (10, 3).
std::vector<RPoint> EllipseRim(double x1, double y1, double x2, double y2, int32_t precision) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  std::vector<RPoint> rim;
  rim.reserve(static_cast<size_t>(precision) + 1);
  for (int32_t k = 0; k <= precision; ++k) {
    const double angle = 2 * std::numbers::pi * k / precision;
    rim.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
  }
  return rim;
}

// The corners are first sorted so that x1 ≤ x2 and y1 ≤ y2. A far edge that is a whole number is
// then pushed out by kFarEdgeMargin, and a fractional one is left as it is. The four corners go
// round the rectangle in order, which the outline strip and the filled fan rely on.
std::array<RPoint, 4> RectangleCorners(double x1, double y1, double x2, double y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == std::floor(x2)) x2 += kFarEdgeMargin;
  if (y2 == std::floor(y2)) y2 += kFarEdgeMargin;
  return {RPoint{x1, y1}, RPoint{x2, y1}, RPoint{x2, y2}, RPoint{x1, y2}};
}

namespace detail {

namespace {

using platform::PrimitiveKind;
using platform::Vertex;

// Builds one list of untextured vertices at the current depth.
class Shape {
 public:
  // The alpha is turned into a byte once and applied to every vertex, while colours differ per
  // vertex.
  Shape(CDrawing& d, double alpha) : d_(d), alpha_(AlphaByte(alpha)) {}
  Shape& Add(double x, double y, int32_t colour) {
    // Each vertex takes the layer's depth at the time it is added, with texture coordinates 0.
    vertices_.push_back({static_cast<float>(x), static_cast<float>(y), d_.graphics.Depth(),
                         ColourToArgb(colour, alpha_), 0, 0});
    return *this;
  }
  Shape& Add(const RPoint& p, int32_t colour) { return Add(p.x, p.y, colour); }
  // Texture -1 draws the vertices untextured. The list is not cleared, so each Shape here is built
  // and drawn once.
  void Draw(PrimitiveKind kind) { d_.graphics.DrawPrimitive(static_cast<int>(kind), -1, vertices_); }

 private:
  CDrawing& d_;
  uint8_t alpha_;
  std::vector<Vertex> vertices_;
};

// --- The shapes, with explicit colours ----------------------------------------------------

void Point(CDrawing& d, double x, double y, int32_t colour) {
  Shape(d, d.alpha).Add(x, y, colour).Draw(PrimitiveKind::PointList);
}

void Line(CDrawing& d, double x1, double y1, double x2, double y2, int32_t c1, int32_t c2) {
  // Each end takes its own colour, and the drawing alpha applies to both.
  Shape(d, d.alpha).Add(x1, y1, c1).Add(x2, y2, c2).Draw(PrimitiveKind::LineList);
}

// A filled quad reaching half the width to either side of the segment.
void WideLine(CDrawing& d, double x1, double y1, double x2, double y2, double width, int32_t c1, int32_t c2) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A zero or NaN length has no direction to widen along, so nothing is drawn.
  if (!(length > 0)) return;
  // (nx, ny) is the segment's unit normal scaled to half the width. From (0, 0) to (10, 0) with
  // width 4 it is (0, 2), giving corners (0, 2), (10, 2), (10, -2), (0, -2). A negative width only
  // flips the normal and gives the same quad.
  const double nx = -(y2 - y1) / length * width * 0.5, ny = (x2 - x1) / length * width * 0.5;
  Shape(d, d.alpha)
      .Add(x1 + nx, y1 + ny, c1)
      .Add(x2 + nx, y2 + ny, c2)
      .Add(x2 - nx, y2 - ny, c2)
      .Add(x1 - nx, y1 - ny, c1)
      .Draw(PrimitiveKind::TriangleFan);
}

// Colours going round from the corner (x1, y1).
void Rectangle(CDrawing& d, double x1, double y1, double x2, double y2, const std::array<int32_t, 4>& colours,
               bool outline) {
  const std::array<RPoint, 4> corners = RectangleCorners(x1, y1, x2, y2);
  Shape shape(d, d.alpha);
  // Corner i takes colours[i], so the colours follow the order from RectangleCorners.
  for (size_t i = 0; i < 4; ++i) shape.Add(corners[i], colours[i]);
  if (outline) {
    // The outline repeats the first corner to close the strip; the fill is a four-vertex fan, that
    // is two triangles.
    shape.Add(corners[0], colours[0]).Draw(PrimitiveKind::LineStrip);
  } else {
    shape.Draw(PrimitiveKind::TriangleFan);
  }
}

void Triangle(CDrawing& d, const std::array<RPoint, 3>& corners, const std::array<int32_t, 3>& colours,
              bool outline) {
  Shape shape(d, d.alpha);
  for (size_t i = 0; i < 3; ++i) shape.Add(corners[i], colours[i]);
  if (outline) {
    // The outline closes by repeating the first corner; the fill is one triangle from the three
    // vertices.
    shape.Add(corners[0], colours[0]).Draw(PrimitiveKind::LineStrip);
  } else {
    shape.Draw(PrimitiveKind::TriangleList);
  }
}

// Filled: a fan from the centre in the first colour over the rim in the
// second; outlined: the rim in the second colour.
void Rim(CDrawing& d, double cx, double cy, const std::vector<RPoint>& rim, int32_t centre, int32_t edge,
         bool outline) {
  Shape shape(d, d.alpha);
  // The centre comes first so that the fan spreads from it. The rims used here end on their first
  // point, so both the fan and the strip close.
  if (!outline) shape.Add(cx, cy, centre);
  for (const RPoint& p : rim) shape.Add(p, edge);
  shape.Draw(outline ? PrimitiveKind::LineStrip : PrimitiveKind::TriangleFan);
}

void Ellipse(CDrawing& d, double x1, double y1, double x2, double y2, int32_t centre, int32_t edge, bool outline) {
  // The centre is the middle of the box, and the drawing state's circle precision sets the number
  // of rim segments.
  Rim(d, (x1 + x2) / 2, (y1 + y2) / 2, EllipseRim(x1, y1, x2, y2, d.circle_precision), centre, edge, outline);
}

// A rectangle whose corners are quarter circles of a quarter of its
// shorter side, the rim drawn like an ellipse's.
void RoundRect(CDrawing& d, double x1, double y1, double x2, double y2, int32_t centre, int32_t edge,
               bool outline) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // The corner radius is a quarter of the shorter side after sorting: a 40 by 20 box gets radius
  // 5.
  const double radius = std::min(x2 - x1, y2 - y1) / 4;
  // Each corner gets a quarter of the circle precision in steps, at least 1; precision 24 gives 6
  // steps, so 7 points per corner.
  const int32_t quarter = std::max(d.circle_precision / 4, 1);
  // Corner centres going round: bottom right, bottom left, top left, top right,
  // so that the angles run on from 0 as in EllipseRim.
  const RPoint centres[4] = {{x2 - radius, y2 - radius},
                             {x1 + radius, y2 - radius},
                             {x1 + radius, y1 + radius},
                             {x2 - radius, y1 + radius}};
  std::vector<RPoint> rim;
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t k = 0; k <= quarter; ++k) {
      // Corner c covers angles c·π/2 to (c+1)·π/2 around its own centre. For c = 0 the arc runs
      // from (x2, y2 - radius) to (x2 - radius, y2), and straight edges join the end of one arc to
      // the start of the next.
      const double angle = std::numbers::pi / 2 * (c + static_cast<double>(k) / quarter);
      rim.push_back({centres[c].x + radius * std::cos(angle), centres[c].y + radius * std::sin(angle)});
    }
  }
  // Repeating the first point closes the rim: with precision 24 it holds 4 × 7 + 1 = 29 points.
  rim.push_back(rim.front());
  Rim(d, (x1 + x2) / 2, (y1 + y2) / 2, rim, centre, edge, outline);
}

// --- Handlers -------------------------------------------------------------------------------

RPoint At(const RFunctionCall& call, int32_t i) { return {call.Real(i), call.Real(i + 1)}; }

// Handlers read coordinates as reals. The plain forms use the drawing colour, and the _color forms
// take colour arguments after the coordinates.
void DrawPoint(RFunctionCall& call, CDrawing& d) { Point(d, call.Real(0), call.Real(1), d.colour); }
void DrawPointColour(RFunctionCall& call, CDrawing& d) { Point(d, call.Real(0), call.Real(1), Colour(call, 2)); }

void DrawLine(RFunctionCall& call, CDrawing& d) {
  Line(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), d.colour, d.colour);
}
void DrawLineColour(RFunctionCall& call, CDrawing& d) {
  Line(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), Colour(call, 4), Colour(call, 5));
}
void DrawLineWidth(RFunctionCall& call, CDrawing& d) {
  WideLine(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), call.Real(4), d.colour, d.colour);
}
void DrawLineWidthColour(RFunctionCall& call, CDrawing& d) {
  WideLine(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), call.Real(4), Colour(call, 5),
           Colour(call, 6));
}

void DrawRectangle(RFunctionCall& call, CDrawing& d) {
  // Argument 4 is the outline flag, true from 0.5 up, and all four corners take the drawing
  // colour.
  Rectangle(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), {d.colour, d.colour, d.colour, d.colour},
            Flag(call, 4));
}
void DrawRectangleColour(RFunctionCall& call, CDrawing& d) {
  Rectangle(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3),
            {Colour(call, 4), Colour(call, 5), Colour(call, 6), Colour(call, 7)}, Flag(call, 8));
}

void DrawRoundRect(RFunctionCall& call, CDrawing& d) {
  RoundRect(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), d.colour, d.colour, Flag(call, 4));
}
void DrawRoundRectColour(RFunctionCall& call, CDrawing& d) {
  RoundRect(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), Colour(call, 4), Colour(call, 5),
            Flag(call, 6));
}

void DrawTriangle(RFunctionCall& call, CDrawing& d) {
  // The corners come from argument pairs 0–1, 2–3 and 4–5.
  Triangle(d, {At(call, 0), At(call, 2), At(call, 4)}, {d.colour, d.colour, d.colour}, Flag(call, 6));
}
void DrawTriangleColour(RFunctionCall& call, CDrawing& d) {
  Triangle(d, {At(call, 0), At(call, 2), At(call, 4)}, {Colour(call, 6), Colour(call, 7), Colour(call, 8)},
           Flag(call, 9));
}

void DrawCircle(RFunctionCall& call, CDrawing& d) {
  // The circle becomes the box from (x - r, y - r) to (x + r, y + r); a negative r gives the same
  // circle because EllipseRim takes absolute radii.
  const double x = call.Real(0), y = call.Real(1), r = call.Real(2);
  Ellipse(d, x - r, y - r, x + r, y + r, d.colour, d.colour, Flag(call, 3));
}
void DrawCircleColour(RFunctionCall& call, CDrawing& d) {
  const double x = call.Real(0), y = call.Real(1), r = call.Real(2);
  Ellipse(d, x - r, y - r, x + r, y + r, Colour(call, 3), Colour(call, 4), Flag(call, 5));
}
void DrawEllipse(RFunctionCall& call, CDrawing& d) {
  Ellipse(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), d.colour, d.colour, Flag(call, 4));
}
void DrawEllipseColour(RFunctionCall& call, CDrawing& d) {
  Ellipse(d, call.Real(0), call.Real(1), call.Real(2), call.Real(3), Colour(call, 4), Colour(call, 5),
          Flag(call, 6));
}

// A line to (x2, y2) ending in a filled head `size` long (at most the whole
// arrow) and two thirds of that wide.
void DrawArrow(RFunctionCall& call, CDrawing& d) {
  const double x1 = call.Real(0), y1 = call.Real(1), x2 = call.Real(2), y2 = call.Real(3);
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A zero or NaN length gives no direction, so nothing is drawn.
  if (!(length > 0)) return;
  // The head length is the absolute size argument, capped at the arrow's length.
  const double head = std::min(std::fabs(call.Real(4)), length);
  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  // (bx, by) is where the shaft ends and the head begins. From (0, 0) to (30, 0) with size 12 it
  // is (18, 0), and with side 4 the head is (30, 0), (18, 4), (18, -4).
  const double bx = x2 - ux * head, by = y2 - uy * head;
  const double side = head / 3;
  Line(d, x1, y1, bx, by, d.colour, d.colour);
  Triangle(d, {RPoint{x2, y2}, RPoint{bx - uy * side, by + ux * side}, RPoint{bx + uy * side, by - ux * side}},
           {d.colour, d.colour, d.colour}, false);
}

// A face in the drawing colour with a two-pixel bevel: lit from the top
// left when up, from the bottom right when pressed.
void DrawButton(RFunctionCall& call, CDrawing& d) {
  double x1 = call.Real(0), y1 = call.Real(1), x2 = call.Real(2), y2 = call.Real(3);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const bool up = Flag(call, 4);
  // The bevel colours merge the drawing colour half with white and half with black.
  const int32_t light = MergeColour(d.colour, 0xFFFFFF, 0.5), dark = MergeColour(d.colour, 0, 0.5);
  const int32_t top_left = up ? light : dark, bottom_right = up ? dark : light;
  // The bevel is 2 pixels but at most half of either side, so a box 3 wide gets 1.5 and opposite
  // strips never cross.
  const double bevel = std::min({2.0, (x2 - x1) / 2, (y2 - y1) / 2});
  // The face is drawn first so that the bevel strips cover its edges.
  Rectangle(d, x1, y1, x2, y2, {d.colour, d.colour, d.colour, d.colour}, false);
  const std::array<int32_t, 3> tl = {top_left, top_left, top_left}, br = {bottom_right, bottom_right, bottom_right};
  const double r = x2 + 1, b = y2 + 1;  // the far edges of the far pixels
  // Top and left strips, then bottom and right, each as two triangles.
  Triangle(d, {RPoint{x1, y1}, RPoint{r, y1}, RPoint{r - bevel, y1 + bevel}}, tl, false);
  // Together with the triangle above it, this makes the top strip: a quad from (x1, y1) to (r,
  // y1), inset by the bevel along its inner edge.
  Triangle(d, {RPoint{x1, y1}, RPoint{r - bevel, y1 + bevel}, RPoint{x1 + bevel, y1 + bevel}}, tl, false);
  // The left strip, again anchored at (x1, y1), runs down to the far edge b.
  Triangle(d, {RPoint{x1, y1}, RPoint{x1 + bevel, y1 + bevel}, RPoint{x1 + bevel, b - bevel}}, tl, false);
  Triangle(d, {RPoint{x1, y1}, RPoint{x1 + bevel, b - bevel}, RPoint{x1, b}}, tl, false);
  // The bottom and right strips share the far corner (r, b) and take the other bevel colour.
  Triangle(d, {RPoint{r, b}, RPoint{x1, b}, RPoint{x1 + bevel, b - bevel}}, br, false);
  Triangle(d, {RPoint{r, b}, RPoint{x1 + bevel, b - bevel}, RPoint{r - bevel, b - bevel}}, br, false);
  Triangle(d, {RPoint{r, b}, RPoint{r - bevel, b - bevel}, RPoint{r - bevel, y1 + bevel}}, br, false);
  Triangle(d, {RPoint{r, b}, RPoint{r - bevel, y1 + bevel}, RPoint{r, y1}}, br, false);
}

// draw_healthbar(x1, y1, x2, y2, amount, backcol, mincol, maxcol,
// direction, showback, showborder): the bar fills amount percent of the
// box from the left (direction 0), right (1), top (2) or bottom (3), in a
// colour between mincol (empty) and maxcol (full).
void DrawHealthbar(RFunctionCall& call, CDrawing& d) {
  double x1 = call.Real(0), y1 = call.Real(1), x2 = call.Real(2), y2 = call.Real(3);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  double amount = call.Real(4);
  // The amount in percent becomes a fraction in 0..1: 75 gives 0.75, 150 gives 1 and NaN gives 0.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0, 100.0) / 100;
  // The bar colour is merged from mincol and maxcol by that fraction.
  const int32_t back = Colour(call, 5), bar = MergeColour(Colour(call, 6), Colour(call, 7), amount);
  // Argument 9 decides whether the background box is drawn first.
  if (Flag(call, 9)) Rectangle(d, x1, y1, x2, y2, {back, back, back, back}, false);
  if (amount > 0) {
    double left = x1, top = y1, right = x2, bottom = y2;
    // Directions 1, 2 and 3 each move one edge, and any other value fills from the left. For x1 =
    // 0, x2 = 100, amount 0.3 and direction 1, left becomes 70.
    switch (call.Int(8)) {
      case 1: left = x2 - (x2 - x1) * amount; break;
      case 2: bottom = y1 + (y2 - y1) * amount; break;
      case 3: top = y2 - (y2 - y1) * amount; break;
      default: right = x1 + (x2 - x1) * amount; break;
    }
    Rectangle(d, left, top, right, bottom, {bar, bar, bar, bar}, false);
  }
  // Argument 10 adds a black outline over the whole box, drawn last so that it stays on top.
  if (Flag(call, 10)) Rectangle(d, x1, y1, x2, y2, {0, 0, 0, 0}, true);
}

// --- Primitives -----------------------------------------------------------------------------

void PrimitiveBegin(RFunctionCall& call, CDrawing& d) {
  // Starting a primitive discards any vertices gathered before; texture -1 means untextured.
  d.primitive = {call.Int(0), -1, {}};
}
void PrimitiveBeginTexture(RFunctionCall& call, CDrawing& d) {
  d.primitive = {call.Int(0), call.Int(1), {}};
}

void AddVertex(CDrawing& d, double x, double y, int32_t colour, double alpha, double u, double v) {
  // Vertices past kPrimitiveVertexLimit are dropped without an error.
  if (d.primitive.vertices.size() >= static_cast<size_t>(kPrimitiveVertexLimit)) return;
  // Depth is taken for each vertex when it is added, not when the primitive ends.
  d.primitive.vertices.push_back({static_cast<float>(x), static_cast<float>(y), d.graphics.Depth(),
                                  ColourToArgb(colour, alpha), static_cast<float>(u), static_cast<float>(v)});
}
// The drawing colour and alpha are read at this call, so changing them between vertices gives the
// vertices different colours.
void Vertex(RFunctionCall& call, CDrawing& d) { AddVertex(d, call.Real(0), call.Real(1), d.colour, d.alpha, 0, 0); }
void VertexColour(RFunctionCall& call, CDrawing& d) {
  AddVertex(d, call.Real(0), call.Real(1), Colour(call, 2), call.Real(3), 0, 0);
}
void VertexTexture(RFunctionCall& call, CDrawing& d) {
  AddVertex(d, call.Real(0), call.Real(1), d.colour, d.alpha, call.Real(2), call.Real(3));
}
void VertexTextureColour(RFunctionCall& call, CDrawing& d) {
  // The arguments run x, y, u, v, colour, alpha, with colour and alpha after the texture
  // coordinates.
  AddVertex(d, call.Real(0), call.Real(1), Colour(call, 4), call.Real(5), call.Real(2), call.Real(3));
}
void PrimitiveEnd(RFunctionCall&, CDrawing& d) {
  // The list is drawn but kept, so another end without a new begin draws the same vertices again.
  d.graphics.DrawPrimitive(d.primitive.kind, d.primitive.texture, d.primitive.vertices);
}

// Every shape needs the drawing state, so each entry is wrapped in Drawn.
constexpr RFunctionHandler kShapes[] = {
    {"draw_point", Drawn<DrawPoint>},
    {"draw_point_color", Drawn<DrawPointColour>},
    {"draw_line", Drawn<DrawLine>},
    {"draw_line_color", Drawn<DrawLineColour>},
    {"draw_line_width", Drawn<DrawLineWidth>},
    {"draw_line_width_color", Drawn<DrawLineWidthColour>},
    {"draw_rectangle", Drawn<DrawRectangle>},
    {"draw_rectangle_color", Drawn<DrawRectangleColour>},
    {"draw_roundrect", Drawn<DrawRoundRect>},
    {"draw_roundrect_color", Drawn<DrawRoundRectColour>},
    {"draw_triangle", Drawn<DrawTriangle>},
    {"draw_triangle_color", Drawn<DrawTriangleColour>},
    {"draw_circle", Drawn<DrawCircle>},
    {"draw_circle_color", Drawn<DrawCircleColour>},
    {"draw_ellipse", Drawn<DrawEllipse>},
    {"draw_ellipse_color", Drawn<DrawEllipseColour>},
    {"draw_arrow", Drawn<DrawArrow>},
    {"draw_button", Drawn<DrawButton>},
    {"draw_healthbar", Drawn<DrawHealthbar>},
    {"draw_primitive_begin", Drawn<PrimitiveBegin>},
    {"draw_primitive_begin_texture", Drawn<PrimitiveBeginTexture>},
    {"draw_vertex", Drawn<Vertex>},
    {"draw_vertex_color", Drawn<VertexColour>},
    {"draw_vertex_texture", Drawn<VertexTexture>},
    {"draw_vertex_texture_color", Drawn<VertexTextureColour>},
    {"draw_primitive_end", Drawn<PrimitiveEnd>},
};

}  // namespace

// The span views the static table and stays valid for the program's lifetime.
std::span<const RFunctionHandler> ShapeHandlers() { return kShapes; }

}  // namespace detail

}  // namespace brixel::graphics
