// Grid path search: maps of free (.) and forbidden (#) cells of 10 x 10
// pixels at (100, 50), the start S and the goal G, and the cells the path
// goes through.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/Motion_Grid.h"

using brixel::data::RPathPoint;
using brixel::library::CGrid;
using brixel::library::CPath;
using brixel::library::Diagonals;
using brixel::library::kStraightPath;

namespace {

constexpr int32_t kLeft = 100, kTop = 50, kCell = 10;

struct RCell {
  int32_t i, j;
};

struct GridMap {
  CGrid grid;
  RCell start{}, goal{-1, -1};  // no G: the goal is the start
};

GridMap Parse(const std::vector<std::string>& rows) {
  GridMap map{CGrid(kLeft, kTop, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), kCell,
                    kCell)};
  for (int32_t j = 0; j < static_cast<int32_t>(rows.size()); ++j) {
    for (int32_t i = 0; i < static_cast<int32_t>(rows[j].size()); ++i) {
      const char c = rows[j][i];
      if (c == '#') map.grid.SetCell(i, j, CGrid::kForbidden);
      if (c == 'S') map.start = {i, j};
      if (c == 'G') map.goal = {i, j};
    }
  }
  if (map.goal.i < 0) map.goal = map.start;
  return map;
}

// A point inside the cell, off its centre, as games give them.
double InsideX(RCell c) { return kLeft + c.i * kCell + 2; }
double InsideY(RCell c) { return kTop + c.j * kCell + 7; }
RPathPoint Centre(RCell c) { return {kLeft + c.i * kCell + 5.0, kTop + c.j * kCell + 5.0, 100}; }

struct SearchCase {
  const char* name;
  std::vector<std::string> map;
  Diagonals diagonals;
  std::vector<RCell> through;  // the cells between start and goal, goal cell included
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class GridSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(GridSearch, FindsThePath) {
  const SearchCase& c = GetParam();
  GridMap map = Parse(c.map);
  CPath path;
  path.SetClosed(true);
  ASSERT_TRUE(map.grid.FindPath(InsideX(map.start), InsideY(map.start), InsideX(map.goal), InsideY(map.goal),
                                c.diagonals, path));
  std::vector<RPathPoint> expected{{InsideX(map.start), InsideY(map.start), 100}};
  for (RCell cell : c.through) expected.push_back(Centre(cell));
  expected.push_back({InsideX(map.goal), InsideY(map.goal), 100});
  EXPECT_EQ(path.Points(), expected);
  EXPECT_EQ(path.Kind(), kStraightPath);
  EXPECT_FALSE(path.Closed());
  // The marks of the search are gone: only the walls are left.
  for (int32_t j = 0; j < map.grid.VCells(); ++j)
    for (int32_t i = 0; i < map.grid.HCells(); ++i)
      EXPECT_EQ(map.grid.Cell(i, j), c.map[j][i] == '#' ? CGrid::kForbidden : CGrid::kFree);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, GridSearch,
    ::testing::Values(
        SearchCase{"same cell", {"..", ".S"}, Diagonals::kNo, {}},
        SearchCase{"around a wall",
                   {"S.#..",
                    "..#..",
                    "....G"},
                   Diagonals::kNo,
                   {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        SearchCase{"around a wall with diagonals",
                   {"S.#..",
                    "..#..",
                    "....G"},
                   Diagonals::kAllowed,
                   {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        SearchCase{"open field", {"S..", "...", "..G"}, Diagonals::kNo, {{0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        SearchCase{"open field with diagonals", {"S..", "...", "..G"}, Diagonals::kAllowed, {{1, 1}, {2, 2}}},
        SearchCase{"no diagonal round a corner", {"S#", ".G"}, Diagonals::kAllowed, {{0, 1}, {1, 1}}},
        // The way back prefers the diagonal down-left of the goal, but a wall
        // stands beside it; the path goes the other way round.
        SearchCase{"no corner cut on the way back",
                   {"....",
                    ".#.G",
                    "S#.#",
                    "...."},
                   Diagonals::kAllowed,
                   {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 1}}}));

TEST(GridSearch, FailureLeavesThePathAlone) {
  GridMap map = Parse({"S#.", ".#G", "##."});
  CPath path;
  path.AddPoint({1, 2, 3});
  const auto search = [&](double x1, double y1, double x2, double y2) {
    return map.grid.FindPath(x1, y1, x2, y2, Diagonals::kAllowed, path);
  };
  EXPECT_FALSE(search(InsideX(map.start), InsideY(map.start), InsideX(map.goal), InsideY(map.goal)));  // walled off
  EXPECT_FALSE(search(InsideX(map.start), InsideY(map.start), kLeft + 15, kTop + 5));  // goal forbidden
  EXPECT_FALSE(search(kLeft - 1, kTop, InsideX(map.start), InsideY(map.start)));      // start left of the grid
  EXPECT_FALSE(search(InsideX(map.start), InsideY(map.start), kLeft + 30, kTop));     // goal right of it
  EXPECT_EQ(path.Points(), (std::vector<RPathPoint>{{1, 2, 3}}));
  EXPECT_EQ(map.grid.Cell(0, 1), CGrid::kFree);  // marks cleared after a failed search too
}

TEST(GridCells, RectanglesCoverTheCellsTheyMeet) {
  CGrid grid(100, 50, 5, 4, 10, 10);
  grid.SetRectangle(125, 79, 112, 61, CGrid::kForbidden);  // corners in either order
  grid.SetRectangle(-1000, -1000, 95, 45, CGrid::kForbidden);  // left of and above the grid: truncated to cell 0
  std::string cells;
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = 0; i < 5; ++i) cells += grid.Cell(i, j) == CGrid::kForbidden ? '#' : '.';
    cells += '|';
  }
  EXPECT_EQ(cells, "#....|.##..|.##..|.....|");
  grid.SetAll(CGrid::kFree);
  EXPECT_EQ(grid.Cell(1, 1), CGrid::kFree);
}

TEST(GridCells, DegenerateSizes) {
  CGrid empty(0, 0, -3, 4, 0, -2);
  EXPECT_EQ(empty.HCells(), 0);
  EXPECT_EQ(empty.CellWidth(), 1);
  empty.SetRectangle(0, 0, 100, 100, CGrid::kForbidden);
  CPath path;
  EXPECT_FALSE(empty.FindPath(0, 0, 0, 0, Diagonals::kNo, path));
}

}  // namespace
