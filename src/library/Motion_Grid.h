// CGrid: a grid of free and forbidden cells laid over the room, searched for
// a path from cell to cell; and the table of the grids games create.
//
// Cell (i, j) covers the room rectangle from (left + i × cell width,
// top + j × cell height) over one cell's size. A cell holds 0 when free and
// -1 when forbidden; a search marks the cells it reaches with their distance
// from the start (1 and up) and clears every mark before it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "library/Path_Class.h"

namespace brixel::library {

enum class Diagonals { kNo, kAllowed };

// A range of cells along one axis, first to last inclusive; empty when
// last < first.
struct RCellRange {
  int32_t first = 0;
  int32_t last = -1;
};

class CGrid {
 public:
  static constexpr int32_t kFree = 0;
  static constexpr int32_t kForbidden = -1;

  // Counts below 0 make an empty grid; sizes below 1 are taken as 1.
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cell_width, int32_t cell_height);

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t HCells() const { return hcells_; }
  int32_t VCells() const { return vcells_; }
  int32_t CellWidth() const { return cell_width_; }
  int32_t CellHeight() const { return cell_height_; }

  bool Inside(int32_t i, int32_t j) const { return i >= 0 && i < hcells_ && j >= 0 && j < vcells_; }
  // The cell's value; outside the grid, forbidden.
  int32_t Cell(int32_t i, int32_t j) const { return Inside(i, j) ? cells_[Index(i, j)] : kForbidden; }
  // Does nothing outside the grid.
  void SetCell(int32_t i, int32_t j, int32_t value);
  void SetAll(int32_t value);
  // The cells that the room rectangle spanned by two corners meets (either
  // order); cells left of or above the grid by less than a cell count as
  // the first, as the division truncates toward zero.
  RCellRange Columns(int32_t x1, int32_t x2) const;
  RCellRange Rows(int32_t y1, int32_t y2) const;
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);

  // Searches a path from the start point to the goal point over free cells
  // (breadth first, diagonal steps only where both straight cells beside
  // them are free). Found: the path becomes straight and open, running from
  // the start through the centres of the cells on the way to the goal, and
  // the result is true. Not found, or a point outside the grid or on a
  // forbidden cell: false, and the path is left as it was.
  bool FindPath(double xstart, double ystart, double xgoal, double ygoal, Diagonals diagonals, CPath& path);

 private:
  size_t Index(int32_t i, int32_t j) const { return static_cast<size_t>(i) * vcells_ + j; }
  bool CellOf(double x, double y, int32_t& i, int32_t& j) const;
  bool Search(int32_t start_i, int32_t start_j, int32_t goal_i, int32_t goal_j, Diagonals diagonals);
  void WalkBack(int32_t i, int32_t j, Diagonals diagonals, CPath& path, double xgoal, double ygoal, double xstart,
                double ystart);
  void ClearMarks();

  int32_t left_, top_;
  int32_t hcells_, vcells_;
  int32_t cell_width_, cell_height_;
  std::vector<int32_t> cells_;
  std::vector<int32_t> queue_;  // kept between searches to save allocations
};

// The grids by index: creation takes the first empty slot.
class CGridTable {
 public:
  int32_t Add(std::unique_ptr<CGrid> grid);
  void Destroy(int32_t index);
  CGrid* Get(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(grids_.size()) ? grids_[static_cast<size_t>(index)].get()
                                                                      : nullptr;
  }

 private:
  std::vector<std::unique_ptr<CGrid>> grids_;
};

}  // namespace brixel::library
