// Drawing paths and motion-planning grids: draw_path draws the followed
// points of a path as connected lines in the drawing colour; mp_grid_draw
// fills every cell of a grid, free cells green and forbidden ones red, at
// the drawing alpha.
#include <utility>
#include <vector>

#include "graphics/Function_Graphics_Internal.h"
#include "library/Path_Library.h"

namespace brixel::graphics::detail {

namespace {

using platform::PrimitiveKind;
using platform::Vertex;

constexpr int32_t kFreeCellColour = 0x00FF00;       // green
constexpr int32_t kForbiddenCellColour = 0x0000FF;  // red

Vertex At(CDrawing& d, double x, double y, uint32_t argb) {
  return {static_cast<float>(x), static_cast<float>(y), d.graphics.Depth(), argb, 0, 0};
}

// (path, x, y, absolute): at the path's own place, or moved so that its
// start lies at (x, y).
void DrawPath(RFunctionCall& call, CDrawing& d) {
  const library::CPath* path = library::PathLibrary(call.runtime).paths.Get(call.Int(0));
  if (!path) {
    call.Error("Trying to draw non-existing path.");
    return;
  }
  const std::vector<library::RDerivedPoint>& points = path->Derived();
  if (points.size() < 2) return;
  double dx = 0, dy = 0;
  if (!Flag(call, 3)) {
    dx = call.Real(1) - points.front().x;
    dy = call.Real(2) - points.front().y;
  }
  const uint32_t argb = ColourToArgb(d.colour, d.alpha);
  std::vector<Vertex> strip;
  strip.reserve(points.size());
  for (const library::RDerivedPoint& p : points) strip.push_back(At(d, p.x + dx, p.y + dy, argb));
  d.graphics.DrawPrimitive(static_cast<int>(PrimitiveKind::LineStrip), -1, strip);
}

void DrawGrid(RFunctionCall& call, CDrawing& d) {
  const library::CGrid* grid = library::PathLibrary(call.runtime).grids.Get(call.Int(0));
  if (!grid) return;
  const uint32_t free = ColourToArgb(kFreeCellColour, d.alpha);
  const uint32_t forbidden = ColourToArgb(kForbiddenCellColour, d.alpha);
  std::vector<Vertex> triangles;
  triangles.reserve(static_cast<size_t>(grid->HCells()) * grid->VCells() * 6);
  for (int32_t i = 0; i < grid->HCells(); ++i) {
    for (int32_t j = 0; j < grid->VCells(); ++j) {
      const double x1 = grid->Left() + static_cast<double>(i) * grid->CellWidth();
      const double y1 = grid->Top() + static_cast<double>(j) * grid->CellHeight();
      const double x2 = x1 + grid->CellWidth(), y2 = y1 + grid->CellHeight();
      const uint32_t argb = grid->Cell(i, j) == library::CGrid::kForbidden ? forbidden : free;
      for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y1}, {x2, y2}, {x1, y2}})
        triangles.push_back(At(d, x, y, argb));
    }
  }
  d.graphics.DrawPrimitive(static_cast<int>(PrimitiveKind::TriangleList), -1, triangles);
}

constexpr RFunctionHandler kHandlers[] = {
    {"draw_path", Drawn<DrawPath>},
    {"mp_grid_draw", Drawn<DrawGrid>},
};

}  // namespace

}  // namespace brixel::graphics::detail

namespace brixel::code {
std::span<const RFunctionHandler> PathDrawingHandlers() { return graphics::detail::kHandlers; }
}  // namespace brixel::code
