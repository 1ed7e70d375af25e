// The path_ functions and the mp_grid functions that need no room, run as
// game code: each case is a program and what it printed (p(x) prints
// string(x)), followed by the errors it reported.
#include <gtest/gtest.h>

#include <string>

#include "code/runtime_env.h"

using brixel::code::testing::RuntimeFixture;

namespace {

// The game source to run and the exact text it should produce: the printed lines first, then one
// report line for each error.
struct RunCase {
  const char* source;
  const char* output;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.source; }

class PathFunctions : public ::testing::TestWithParam<RunCase> {};

TEST_P(PathFunctions, Output) {
  // Each case gets a new runtime, so indices start again from 0. That is why the second path_add
  // gives 1.
  RuntimeFixture fixture;
  EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
}

// The report given when a path function is handed an index with no path behind it.
#define MISSING "report: Trying to use non-existing path.\n"

INSTANTIATE_TEST_SUITE_P(
    Paths, PathFunctions,
    ::testing::Values(
        // New paths: empty, closed, straight, precision 4, named by index.
        RunCase{"a = path_add(); b = path_add(); p(b); p(path_get_name(b)); p(path_exists(a));"
                "p(path_get_number(a)); p(path_get_kind(a)); p(path_get_closed(a)); p(path_get_precision(a));"
                "p(path_get_length(a)); p(path_get_x(a, 0.5)); p(path_get_speed(a, 0.5))",
                "1\n__newpath1\n1\n0\n0\n1\n4\n0\n0\n100\n"},
        RunCase{"a = path_add(); path_add_point(a, 0, 0, 100); path_add_point(a, 100, 0, 50);"
                "p(path_get_length(a)); p(path_get_x(a, 0.75)); p(path_get_speed(a, 0.25));"
                "path_set_closed(a, false); p(path_get_length(a)); p(path_get_point_x(a, 1));"
                "p(path_get_point_speed(a, 1)); p(path_get_point_y(a, 2))",
                "200\n50\n75\n100\n100\n50\n0\n"},
        RunCase{"a = path_add(); path_add_point(a, 0, 0, 100); path_insert_point(a, 0, 5, 6, 7);"
                "path_change_point(a, 1, 8, 9, 10); p(path_get_point_x(a, 0)); p(path_get_point_y(a, 1));"
                "path_delete_point(a, 0); p(path_get_number(a)); p(path_get_point_speed(a, 0));"
                "path_clear_points(a); p(path_get_number(a))",
                "5\n9\n1\n10\n0\n"},
        RunCase{"a = path_add(); path_set_kind(a, 1); path_set_precision(a, 6); p(path_get_kind(a));"
                "p(path_get_precision(a))",
                "1\n6\n"},
        // Copies: duplicate makes a new path, assign and append change the first.
        RunCase{"a = path_add(); path_add_point(a, 1, 2, 100); b = path_duplicate(a); p(b);"
                "path_add_point(b, 3, 4, 100); path_append(a, b); p(path_get_number(a));"
                "c = path_add(); path_assign(c, a); p(path_get_number(c)); p(path_get_point_x(c, 2))",
                "1\n3\n3\n3\n"},
        RunCase{"a = path_add(); path_delete(a); p(path_exists(a)); p(path_name(a)); p(path_get_number(a));"
                "p(path_duplicate(a)); b = path_add(); p(b)",
                "0\n<undefined>\n0\n-1\n1\n" MISSING MISSING},
        RunCase{"a = path_add(); path_add_point(a, 0, 0, 100); path_add_point(a, 10, 20, 100); path_shift(a, 5, 5);"
                "path_rotate(a, 180); path_scale(a, 2, 1); path_mirror(a); path_flip(a); path_reverse(a);"
                "p(path_get_point_x(a, 0)); p(path_get_point_y(a, 0))",
                "20\n25\n"},
        // Missing paths and second arguments.
        RunCase{"path_add_point(3, 0, 0, 100); path_rotate(-1, 5); a = path_add(); path_assign(a, 7);"
                "path_append(a, 7); p(path_get_number(a))",
                "0\n" MISSING MISSING MISSING MISSING}));

// The grids: a grid index that names nothing is no error.
INSTANTIATE_TEST_SUITE_P(
    Grids, PathFunctions,
    ::testing::Values(
        RunCase{"g = mp_grid_create(0, 0, 3, 3, 10, 10); a = path_add(); mp_grid_add_cell(g, 1, 0);"
                "mp_grid_add_rectangle(g, 10, 10, 14, 14); p(mp_grid_path(g, a, 5, 5, 25, 5, false));"
                "p(path_get_number(a)); p(path_get_point_x(a, 1)); p(path_get_point_y(a, 1));"
                "p(mp_grid_path(g, a, 5, 5, 25, 5, true)); p(path_get_number(a));"
                "mp_grid_clear_all(g); p(mp_grid_path(g, a, 5, 5, 25, 5, false)); p(path_get_number(a))",
                "1\n8\n5\n15\n1\n8\n1\n4\n"},
        RunCase{"g = mp_grid_create(0, 0, 2, 2, 10, 10); h = mp_grid_create(0, 0, 1, 1, 1, 1); mp_grid_destroy(g);"
                "p(mp_grid_create(5, 5, 1, 1, 1, 1)); p(mp_grid_path(7, 0, 1, 1, 1, 1, 0)); mp_grid_add_cell(-1, 0, 0);"
                "p(mp_grid_path(h, 9, 0, 0, 0, 0, 0)); p(mp_grid_create(0, 0, 5000, 5000, 1, 1))",
                "0\n0\n0\n-1\nreport: Trying to make a motion-planning grid of more than 16777216 cells.\n"}));

}  // namespace
