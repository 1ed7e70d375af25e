// The motion-planning functions of the game language (mp_, unit
// Function_Interaction): the grids and their path search, and the linear
// and potential-field movers for the calling instance.
//
// A grid index out of range or naming a destroyed grid makes a grid
// function do nothing and return 0, without an error. The movers need a
// calling instance in a room; "free" is the place test for that instance:
// against solid instances, against all instances (checkall), or against the
// instances an object argument selects.
#include <cstdint>
#include <memory>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "library/Path_Library.h"
#include "world/Collision_Main.h"
#include "world/Collision_Place.h"
#include "world/World_Main.h"

namespace brixel::library {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;
using world::CInstance;
using world::CWorld;

// As many cells as a data-structure grid may have.
constexpr int64_t kMaxGridCells = 16777216;
constexpr const char* kGridTooLarge = "Trying to make a motion-planning grid of more than 16777216 cells.";

bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }

// --- Grids -------------------------------------------------------------------------

CGridTable& Grids(RFunctionCall& call) { return PathLibrary(call.runtime).grids; }

// Runs the body with the grid of argument 0, when there is one.
template <void (*Body)(RFunctionCall&, CGrid&)>
void WithGrid(RFunctionCall& call) {
  if (CGrid* grid = Grids(call).Get(call.Int(0))) Body(call, *grid);
}

void GridCreate(RFunctionCall& call) {
  const int32_t hcells = call.Int(2), vcells = call.Int(3);
  if (hcells > 0 && vcells > 0 && static_cast<int64_t>(hcells) * vcells > kMaxGridCells) {
    call.Error(kGridTooLarge);
    call.result = -1;
    return;
  }
  call.result = Grids(call).Add(
      std::make_unique<CGrid>(call.Int(0), call.Int(1), hcells, vcells, call.Int(4), call.Int(5)));
}

void GridDestroy(RFunctionCall& call) { Grids(call).Destroy(call.Int(0)); }
void GridClearAll(RFunctionCall&, CGrid& grid) { grid.SetAll(CGrid::kFree); }

template <int32_t value>
void GridCell(RFunctionCall& call, CGrid& grid) {
  grid.SetCell(call.Int(1), call.Int(2), value);
}

template <int32_t value>
void GridRectangle(RFunctionCall& call, CGrid& grid) {
  grid.SetRectangle(call.Int(1), call.Int(2), call.Int(3), call.Int(4), value);
}

// Forbids the cells under each selected instance's bounding box; precisely,
// only those whose rectangle the instance's mask meets.
void ForbidCovered(const CWorld& world, const CInstance& instance, world::Precision precision, CGrid& grid) {
  const world::RBoundingBox& box = instance.BoundingBox();
  const RCellRange columns = grid.Columns(box.left, box.right), rows = grid.Rows(box.top, box.bottom);
  for (int32_t i = columns.first; i <= columns.last; ++i) {
    for (int32_t j = rows.first; j <= rows.last; ++j) {
      if (grid.Cell(i, j) == CGrid::kForbidden) continue;
      const double x1 = grid.Left() + static_cast<double>(i) * grid.CellWidth();
      const double y1 = grid.Top() + static_cast<double>(j) * grid.CellHeight();
      if (precision == world::Precision::kBox ||
          world::InstanceMeetsRectangle(world.resources, instance, x1, y1, x1 + grid.CellWidth() - 1,
                                        y1 + grid.CellHeight() - 1, world::Precision::kPrecise))
        grid.SetCell(i, j, CGrid::kForbidden);
    }
  }
}

void GridAddInstances(RFunctionCall& call, CGrid& grid) {
  CWorld* world = call.runtime.world;
  if (!world || !world->Room()) return;
  const world::Precision precision = Flag(call, 2) ? world::Precision::kPrecise : world::Precision::kBox;
  world->Room()->instances.Select(call.Int(1), world::Self(call), world::Other(call),
                                  [&](CInstance& i) { ForbidCovered(*world, i, precision, grid); });
}

void GridPath(RFunctionCall& call, CGrid& grid) {
  CPath* path = PathLibrary(call.runtime).paths.Edit(call.Int(1));
  if (!path) return;
  const Diagonals diagonals = Flag(call, 6) ? Diagonals::kAllowed : Diagonals::kNo;
  call.result = grid.FindPath(call.Real(2), call.Real(3), call.Real(4), call.Real(5), diagonals, *path) ? 1 : 0;
}

// --- The movers ----------------------------------------------------------------------

// What is in the way of a mover.
struct RObstacles {
  enum class Kind { kSolid, kAll, kObject } kind;
  int32_t object = -1;
};

RObstacles CheckAll(const RFunctionCall& call, int32_t i) {
  return {Flag(call, i) ? RObstacles::Kind::kAll : RObstacles::Kind::kSolid};
}
RObstacles OfObject(const RFunctionCall& call, int32_t i) { return {RObstacles::Kind::kObject, call.Int(i)}; }

// The calling instance as the movers see it.
class CInstanceMover : public IMover {
 public:
  CInstanceMover(RFunctionCall& call, CWorld& world, RObstacles obstacles)
      : call_(call), world_(world), self_(*world::Self(call)), obstacles_(obstacles) {}

  double X() const override { return self_.X(); }
  double Y() const override { return self_.Y(); }
  double Direction() const override { return self_.Direction(); }
  void SetDirection(double degrees) override { self_.SetDirection(degrees); }
  void MoveTo(double x, double y) override { self_.SetPosition(x, y); }
  bool Free(double x, double y) override {
    if (obstacles_.kind != RObstacles::Kind::kObject) {
      const world::Against against =
          obstacles_.kind == RObstacles::Kind::kAll ? world::Against::kAll : world::Against::kSolid;
      return world::FreeAt(world_, self_, x, y, against);
    }
    return world::PlacedAt(self_, x, y, [&] { return !MeetsObject(); });
  }

 private:
  bool MeetsObject() const {
    bool meets = false;
    world_.Room()->instances.Select(obstacles_.object, world::Self(call_), world::Other(call_), [&](CInstance& i) {
      meets = meets || world::InstancesCollide(world_.resources, i, self_, world::Precision::kPrecise);
    });
    return meets;
  }

  RFunctionCall& call_;
  CWorld& world_;
  CInstance& self_;
  RObstacles obstacles_;
};

// Runs the body with a mover for the calling instance, when there is one in a room.
template <class Body>
void WithMover(RFunctionCall& call, RObstacles obstacles, Body body) {
  CWorld* world = call.runtime.world;
  if (!world || !world->Room() || !world::Self(call)) return;
  CInstanceMover mover(call, *world, obstacles);
  call.result = body(mover) ? 1 : 0;
}

// Argument 3 is checkall, or the object of the _object forms.
template <RObstacles (*Obstacles)(const RFunctionCall&, int32_t)>
void LinearStepFn(RFunctionCall& call) {
  WithMover(call, Obstacles(call, 3),
            [&](IMover& m) { return LinearStep(m, call.Real(0), call.Real(1), call.Real(2)); });
}

template <RObstacles (*Obstacles)(const RFunctionCall&, int32_t)>
void PotentialStepFn(RFunctionCall& call) {
  const RPotentialSettings& settings = PathLibrary(call.runtime).potential;
  WithMover(call, Obstacles(call, 3),
            [&](IMover& m) { return PotentialStep(m, settings, call.Real(0), call.Real(1), call.Real(2)); });
}

// The path functions need an existing path (argument 0), else they give 0.
template <RObstacles (*Obstacles)(const RFunctionCall&, int32_t)>
void LinearPathFn(RFunctionCall& call) {
  CPath* path = PathLibrary(call.runtime).paths.Edit(call.Int(0));
  if (!path) return;
  WithMover(call, Obstacles(call, 4),
            [&](IMover& m) { return LinearPath(m, *path, call.Real(1), call.Real(2), call.Real(3)); });
}

template <RObstacles (*Obstacles)(const RFunctionCall&, int32_t)>
void PotentialPathFn(RFunctionCall& call) {
  CPathLibrary& library = PathLibrary(call.runtime);
  CPath* path = library.paths.Edit(call.Int(0));
  if (!path) return;
  WithMover(call, Obstacles(call, 5), [&](IMover& m) {
    return PotentialPath(m, library.potential, *path, call.Real(1), call.Real(2), call.Real(3), call.Real(4));
  });
}

void PotentialSettings(RFunctionCall& call) {
  PathLibrary(call.runtime).potential.Set(call.Real(0), call.Real(1), call.Real(2), Flag(call, 3));
}

constexpr RFunctionHandler kHandlers[] = {
    {"mp_grid_create", GridCreate},
    {"mp_grid_destroy", GridDestroy},
    {"mp_grid_clear_all", WithGrid<GridClearAll>},
    {"mp_grid_clear_cell", WithGrid<GridCell<CGrid::kFree>>},
    {"mp_grid_add_cell", WithGrid<GridCell<CGrid::kForbidden>>},
    {"mp_grid_clear_rectangle", WithGrid<GridRectangle<CGrid::kFree>>},
    {"mp_grid_add_rectangle", WithGrid<GridRectangle<CGrid::kForbidden>>},
    {"mp_grid_add_instances", WithGrid<GridAddInstances>},
    {"mp_grid_path", WithGrid<GridPath>},
    {"mp_linear_step", LinearStepFn<CheckAll>},
    {"mp_linear_step_object", LinearStepFn<OfObject>},
    {"mp_linear_path", LinearPathFn<CheckAll>},
    {"mp_linear_path_object", LinearPathFn<OfObject>},
    {"mp_potential_settings", PotentialSettings},
    {"mp_potential_step", PotentialStepFn<CheckAll>},
    {"mp_potential_step_object", PotentialStepFn<OfObject>},
    {"mp_potential_path", PotentialPathFn<CheckAll>},
    {"mp_potential_path_object", PotentialPathFn<OfObject>},
};

}  // namespace

}  // namespace brixel::library

namespace brixel::code {
std::span<const RFunctionHandler> MotionPlanningHandlers() { return library::kHandlers; }
}  // namespace brixel::code
