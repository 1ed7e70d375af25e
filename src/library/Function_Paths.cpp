// The path functions of the game language (unit Function_Resource): they
// query, build, edit and transform the paths of the runtime's path library.
//
// The first argument is always the path, rounded. A path that does not
// exist is reported as "Trying to use non-existing path." and the function
// does nothing else; only the name and existence queries answer for a
// missing path without an error. Point numbers are rounded; a point number
// out of range is no error (getters give 0, edits do nothing).
#include <memory>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "library/Path_Library.h"

namespace brixel::library {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;

constexpr const char* kNoPath = "Trying to use non-existing path.";

}  // namespace

CPathLibrary& PathLibrary(code::CRuntime& runtime) {
  if (!runtime.paths) runtime.paths = std::make_shared<CPathLibrary>();
  return *runtime.paths;
}

const CPath* FindPath(RFunctionCall& call, int32_t arg) {
  const CPath* path = PathLibrary(call.runtime).paths.Get(call.Int(arg));
  if (!path) call.Error(kNoPath);
  return path;
}

CPath* FindPathToChange(RFunctionCall& call, int32_t arg) {
  CPath* path = PathLibrary(call.runtime).paths.Edit(call.Int(arg));
  if (!path) call.Error(kNoPath);
  return path;
}

namespace {

CPathTable& Paths(RFunctionCall& call) { return PathLibrary(call.runtime).paths; }

// Run the body with the path of argument 0, when it exists: to read it,
// or to change it.
template <void (*Body)(RFunctionCall&, const CPath&)>
void With(RFunctionCall& call) {
  if (const CPath* path = FindPath(call, 0)) Body(call, *path);
}

template <void (*Body)(RFunctionCall&, CPath&)>
void Changing(RFunctionCall& call) {
  if (CPath* path = FindPathToChange(call, 0)) Body(call, *path);
}

RPathPoint PointArgs(const RFunctionCall& call, int32_t first) {
  return {call.Real(first), call.Real(first + 1), call.Real(first + 2)};
}

// --- Queries -----------------------------------------------------------------------

void Name(RFunctionCall& call) { call.result = code::RValue(Paths(call).Name(call.Int(0))); }
void Exists(RFunctionCall& call) { call.result = Paths(call).Exists(call.Int(0)) ? 1 : 0; }
void Length(RFunctionCall& call, const CPath& p) { call.result = p.Length(); }
void Kind(RFunctionCall& call, const CPath& p) { call.result = p.Kind(); }
void Closed(RFunctionCall& call, const CPath& p) { call.result = p.Closed() ? 1 : 0; }
void Precision(RFunctionCall& call, const CPath& p) { call.result = p.Precision(); }
void Number(RFunctionCall& call, const CPath& p) { call.result = p.PointCount(); }

template <double RPathPoint::*Field>
void ControlPoint(RFunctionCall& call, const CPath& p) {
  const int32_t n = call.Int(1);
  if (n >= 0 && n < p.PointCount()) call.result = p.Points()[static_cast<size_t>(n)].*Field;
}

template <double RPathSample::*Field>
void PointAt(RFunctionCall& call, const CPath& p) {
  call.result = p.PointAt(call.Real(1)).*Field;
}

// --- Settings ----------------------------------------------------------------------

void SetKind(RFunctionCall& call, CPath& p) { p.SetKind(call.Int(1)); }
void SetClosed(RFunctionCall& call, CPath& p) { p.SetClosed(call.Real(1) >= 0.5); }
void SetPrecision(RFunctionCall& call, CPath& p) { p.SetPrecision(call.Int(1)); }

// --- Whole paths -------------------------------------------------------------------

void Add(RFunctionCall& call) { call.result = Paths(call).Add(CPath()); }

// The copy's index; -1 when there is nothing to copy.
void Duplicate(RFunctionCall& call) {
  call.result = -1;
  if (const CPath* p = FindPath(call, 0)) call.result = Paths(call).Add(*p);
}

void Assign(RFunctionCall& call, CPath& p) {
  if (const CPath* source = FindPath(call, 1)) p = CPath(*source);
}

void Append(RFunctionCall& call, CPath& p) {
  if (const CPath* source = FindPath(call, 1)) p.Append(*source);
}

void Delete(RFunctionCall& call, const CPath&) { Paths(call).Delete(call.Int(0)); }

// --- Points ------------------------------------------------------------------------

void AddPoint(RFunctionCall& call, CPath& p) { p.AddPoint(PointArgs(call, 1)); }
void InsertPoint(RFunctionCall& call, CPath& p) { p.InsertPoint(call.Int(1), PointArgs(call, 2)); }
void ChangePoint(RFunctionCall& call, CPath& p) { p.ChangePoint(call.Int(1), PointArgs(call, 2)); }
void DeletePoint(RFunctionCall& call, CPath& p) { p.DeletePoint(call.Int(1)); }
void ClearPoints(RFunctionCall&, CPath& p) { p.ClearPoints(); }

// --- Transformations ---------------------------------------------------------------

void Reverse(RFunctionCall&, CPath& p) { p.Reverse(); }
void Mirror(RFunctionCall&, CPath& p) { p.Mirror(); }
void Flip(RFunctionCall&, CPath& p) { p.Flip(); }
void Rotate(RFunctionCall& call, CPath& p) { p.Rotate(call.Real(1)); }
void Scale(RFunctionCall& call, CPath& p) { p.Scale(call.Real(1), call.Real(2)); }
void Shift(RFunctionCall& call, CPath& p) { p.Shift(call.Real(1), call.Real(2)); }

constexpr RFunctionHandler kHandlers[] = {
    {"path_name", Name},
    {"path_exists", Exists},
    {"path_get_name", Name},
    {"path_get_length", With<Length>},
    {"path_get_kind", With<Kind>},
    {"path_get_closed", With<Closed>},
    {"path_get_precision", With<Precision>},
    {"path_get_number", With<Number>},
    {"path_get_point_x", With<ControlPoint<&RPathPoint::x>>},
    {"path_get_point_y", With<ControlPoint<&RPathPoint::y>>},
    {"path_get_point_speed", With<ControlPoint<&RPathPoint::speed>>},
    {"path_get_x", With<PointAt<&RPathSample::x>>},
    {"path_get_y", With<PointAt<&RPathSample::y>>},
    {"path_get_speed", With<PointAt<&RPathSample::speed>>},
    {"path_set_kind", Changing<SetKind>},
    {"path_set_closed", Changing<SetClosed>},
    {"path_set_precision", Changing<SetPrecision>},
    {"path_add", Add},
    {"path_duplicate", Duplicate},
    {"path_assign", Changing<Assign>},
    {"path_append", Changing<Append>},
    {"path_delete", With<Delete>},
    {"path_add_point", Changing<AddPoint>},
    {"path_insert_point", Changing<InsertPoint>},
    {"path_change_point", Changing<ChangePoint>},
    {"path_delete_point", Changing<DeletePoint>},
    {"path_clear_points", Changing<ClearPoints>},
    {"path_reverse", Changing<Reverse>},
    {"path_mirror", Changing<Mirror>},
    {"path_flip", Changing<Flip>},
    {"path_rotate", Changing<Rotate>},
    {"path_scale", Changing<Scale>},
    {"path_shift", Changing<Shift>},
};

}  // namespace

}  // namespace brixel::library

namespace brixel::code {
std::span<const RFunctionHandler> PathHandlers() { return library::kHandlers; }
}  // namespace brixel::code
