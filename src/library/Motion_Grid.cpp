// Grids of free and forbidden cells and their path search; see Motion_Grid.h.
#include "library/Motion_Grid.h"

#include <algorithm>
#include <cmath>

namespace brixel::library {

namespace {

struct RStep {
  int32_t di, dj;
};

// The straight neighbours, in the order they are visited and preferred.
constexpr RStep kStraight[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
enum Straight { kLeft, kRight, kUp, kDown };

// A diagonal neighbour with the two straight neighbours beside it.
struct RDiagonal {
  RStep step;
  Straight beside_x, beside_y;
};
// The order the search visits them in, and the order the walk back prefers.
constexpr RDiagonal kSearchDiagonals[] = {
    {{-1, 1}, kLeft, kDown}, {{-1, -1}, kLeft, kUp}, {{1, 1}, kRight, kDown}, {{1, -1}, kRight, kUp}};
constexpr RDiagonal kWalkDiagonals[] = {
    {{-1, 1}, kLeft, kDown}, {{1, 1}, kRight, kDown}, {{-1, -1}, kLeft, kUp}, {{1, -1}, kRight, kUp}};

RCellRange Range(int32_t a, int32_t b, int32_t origin, int32_t size, int32_t count) {
  // In 64 bits: room coordinates far out must not overflow.
  const int64_t first = (static_cast<int64_t>(std::min(a, b)) - origin) / size;
  const int64_t last = (static_cast<int64_t>(std::max(a, b)) - origin) / size;
  return {static_cast<int32_t>(std::max<int64_t>(first, 0)), static_cast<int32_t>(std::min<int64_t>(last, count - 1))};
}

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cell_width, int32_t cell_height)
    : left_(left),
      top_(top),
      hcells_(std::max(hcells, 0)),
      vcells_(std::max(vcells, 0)),
      cell_width_(std::max(cell_width, 1)),
      cell_height_(std::max(cell_height, 1)),
      cells_(static_cast<size_t>(hcells_) * vcells_, kFree) {}

void CGrid::SetCell(int32_t i, int32_t j, int32_t value) {
  if (Inside(i, j)) cells_[Index(i, j)] = value;
}

void CGrid::SetAll(int32_t value) { std::fill(cells_.begin(), cells_.end(), value); }

RCellRange CGrid::Columns(int32_t x1, int32_t x2) const { return Range(x1, x2, left_, cell_width_, hcells_); }
RCellRange CGrid::Rows(int32_t y1, int32_t y2) const { return Range(y1, y2, top_, cell_height_, vcells_); }

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  const RCellRange columns = Columns(x1, x2), rows = Rows(y1, y2);
  for (int32_t i = columns.first; i <= columns.last; ++i)
    for (int32_t j = rows.first; j <= rows.last; ++j) cells_[Index(i, j)] = value;
}

bool CGrid::CellOf(double x, double y, int32_t& i, int32_t& j) const {
  const double dx = x - left_, dy = y - top_;
  if (!(dx >= 0 && dx < static_cast<double>(hcells_) * cell_width_)) return false;
  if (!(dy >= 0 && dy < static_cast<double>(vcells_) * cell_height_)) return false;
  i = static_cast<int32_t>(dx / cell_width_);
  j = static_cast<int32_t>(dy / cell_height_);
  return true;
}

bool CGrid::FindPath(double xstart, double ystart, double xgoal, double ygoal, Diagonals diagonals, CPath& path) {
  int32_t si = 0, sj = 0, gi = 0, gj = 0;
  if (!CellOf(xstart, ystart, si, sj) || !CellOf(xgoal, ygoal, gi, gj)) return false;
  if (Cell(si, sj) != kFree || Cell(gi, gj) != kFree) return false;
  const bool found = Search(si, sj, gi, gj, diagonals);
  if (found) WalkBack(gi, gj, diagonals, path, xgoal, ygoal, xstart, ystart);
  ClearMarks();
  return found;
}

// Breadth first from the start, each reached cell marked with its distance
// + 1. A diagonal step needs both straight cells beside it free and not yet
// reached before this cell was expanded.
bool CGrid::Search(int32_t start_i, int32_t start_j, int32_t goal_i, int32_t goal_j, Diagonals diagonals) {
  queue_.clear();
  cells_[Index(start_i, start_j)] = 1;
  queue_.push_back(static_cast<int32_t>(Index(start_i, start_j)));
  const size_t goal = Index(goal_i, goal_j);
  for (size_t head = 0; head < queue_.size(); ++head) {
    const size_t cell = static_cast<size_t>(queue_[head]);
    if (cell == goal) return true;
    const int32_t i = static_cast<int32_t>(cell / static_cast<size_t>(vcells_));
    const int32_t j = static_cast<int32_t>(cell % static_cast<size_t>(vcells_));
    const int32_t next = cells_[cell] + 1;
    bool open[4];
    for (int k = 0; k < 4; ++k) open[k] = Cell(i + kStraight[k].di, j + kStraight[k].dj) == kFree;
    const auto reach = [&](RStep s) {
      const size_t n = Index(i + s.di, j + s.dj);
      cells_[n] = next;
      queue_.push_back(static_cast<int32_t>(n));
    };
    for (int k = 0; k < 4; ++k)
      if (open[k]) reach(kStraight[k]);
    if (diagonals == Diagonals::kNo) continue;
    for (const RDiagonal& d : kSearchDiagonals)
      if (open[d.beside_x] && open[d.beside_y] && Cell(i + d.step.di, j + d.step.dj) == kFree) reach(d.step);
  }
  return false;
}

// From the goal cell back to the start, always to a neighbour one step
// nearer the start. A diagonal is taken back only where neither straight
// cell beside it is forbidden: the search never went round such a corner,
// and the path must not cut it either.
void CGrid::WalkBack(int32_t i, int32_t j, Diagonals diagonals, CPath& path, double xgoal, double ygoal,
                     double xstart, double ystart) {
  std::vector<RPathPoint> points{{xgoal, ygoal, 100}};
  const auto nearer = [&](int32_t mark, RStep s) { return Cell(i + s.di, j + s.dj) == mark - 1; };
  for (int32_t mark = cells_[Index(i, j)]; mark > 1; --mark) {
    points.push_back({left_ + static_cast<double>(i) * cell_width_ + cell_width_ / 2,
                      top_ + static_cast<double>(j) * cell_height_ + cell_height_ / 2, 100});
    const RStep* step = nullptr;
    for (const RStep& s : kStraight)
      if (!step && nearer(mark, s)) step = &s;
    if (!step && diagonals == Diagonals::kAllowed) {
      for (const RDiagonal& d : kWalkDiagonals) {
        const RStep& bx = kStraight[d.beside_x];
        const RStep& by = kStraight[d.beside_y];
        if (!step && nearer(mark, d.step) && Cell(i + bx.di, j + bx.dj) != kForbidden &&
            Cell(i + by.di, j + by.dj) != kForbidden)
          step = &d.step;
      }
    }
    if (!step) break;  // cannot happen: every mark came from a nearer cell
    i += step->di;
    j += step->dj;
  }
  points.push_back({xstart, ystart, 100});
  std::reverse(points.begin(), points.end());
  path.Reset(std::move(points), kStraightPath, /*closed=*/false);
}

void CGrid::ClearMarks() {
  // Only the cells the search reached carry marks.
  for (int32_t cell : queue_) cells_[static_cast<size_t>(cell)] = kFree;
  queue_.clear();
}

int32_t CGridTable::Add(std::unique_ptr<CGrid> grid) {
  const auto empty = std::find(grids_.begin(), grids_.end(), nullptr);
  if (empty != grids_.end()) {
    *empty = std::move(grid);
    return static_cast<int32_t>(empty - grids_.begin());
  }
  grids_.push_back(std::move(grid));
  return static_cast<int32_t>(grids_.size()) - 1;
}

void CGridTable::Destroy(int32_t index) {
  if (Get(index)) grids_[static_cast<size_t>(index)].reset();
}

}  // namespace brixel::library
