// Function_Data_Structures: the ds_ functions that reach the stacks, queues,
// lists, maps, priority queues and grids of Support_Data_Structures.
//
// Every function first finds its structure; an index outside the table or
// naming a destroyed structure is reported as "Data structure with index
// does not exist." and the function does nothing else. Positions and
// coordinates outside a structure are no error: setters do nothing and
// getters give 0. Index, position, coordinate and size arguments are rounded
// to the nearest integer, ties to even; the disk functions keep their centre
// and radius as reals.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "library/Support_Data_Structures.h"

namespace brixel::library {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;
using code::RValue;

constexpr const char* kNoStructure = "Data structure with index does not exist.";
constexpr const char* kDamagedText = "Trying to read a data structure from a damaged string.";
constexpr const char* kGridTooLarge = "Trying to make a grid of more than 16777216 cells.";

// --- Reaching the structures -----------------------------------------------------

CDataStructures& Structures(RFunctionCall& call) {
  // The structures are made on first use and kept in the runtime, so every ds_ call in one runtime
  // reaches the same tables, whichever function comes first.
  std::shared_ptr<CDataStructures>& structures = call.runtime.data_structures;
  if (!structures) structures = std::make_shared<CDataStructures>();
  return *structures;
}

// The ordering shared by every structure; ds_set_precision changes it, so later finds, sorts and
// comparisons on any kind follow the new precision.
const CValueOrder& Order(RFunctionCall& call) { return Structures(call).order; }

// One overload per kind, picked by the type of a null pointer, so Table<T> can reach the right
// table without a specialisation for each kind.
CDSTable<CDS_Stack>& TableOf(CDataStructures& s, CDS_Stack*) { return s.stacks; }
CDSTable<CDS_Queue>& TableOf(CDataStructures& s, CDS_Queue*) { return s.queues; }
CDSTable<CDS_List>& TableOf(CDataStructures& s, CDS_List*) { return s.lists; }
CDSTable<CDS_Map>& TableOf(CDataStructures& s, CDS_Map*) { return s.maps; }
CDSTable<CDS_Priority>& TableOf(CDataStructures& s, CDS_Priority*) { return s.priorities; }
CDSTable<CDS_Grid>& TableOf(CDataStructures& s, CDS_Grid*) { return s.grids; }

template <class T>
CDSTable<T>& Table(RFunctionCall& call) {
  return TableOf(Structures(call), static_cast<T*>(nullptr));
}

// The structure that argument `arg` names, or null after reporting it missing.
template <class T>
T* Find(RFunctionCall& call, int32_t arg = 0) {
  // Get gives null for an index outside the table or for a destroyed structure; the error is
  // reported here, so callers only test for null.
  T* structure = Table<T>(call).Get(call.Int(arg));
  if (!structure) call.Error(kNoStructure);
  return structure;
}

// Runs the body with the structure of argument 0, when it exists.
template <class T, void (*Body)(RFunctionCall&, T&)>
void With(RFunctionCall& call) {
  // Body is a template argument, so each table entry is a plain function that finds argument 0 and
  // skips the body when the structure is missing.
  if (T* structure = Find<T>(call)) Body(call, *structure);
}

// Each value stored in a structure is built from the call's argument, with its kind as well as its
// real or text.
RDSValue Element(const RFunctionCall& call, int32_t arg) { return RDSValue(call.Arg(arg)); }

// The value is written into the call's result with its kind; getters that find nothing skip this
// and leave the result as it was.
void Give(RFunctionCall& call, const RDSValue& value) { value.GiveTo(call.result); }

// The runner's shared generator (that of random and irandom): an integer in
// 0 .. n - 1 for n >= 1, the upper half of n times the next seed.
int64_t RandomBelow(RFunctionCall& call, int64_t n) {
  uint32_t& seed = call.runtime.random_seed;
  // The seed is an unsigned 32-bit value, so the multiply-and-add wraps and the new seed is itself
  // in 0 .. 2^32 - 1.
  seed = seed * 134775813u + 1u;
  // The 128-bit product cannot overflow, and shifting it by 32 scales the seed into 0 .. n - 1;
  // for n = 10 and a seed of 2^31 it gives (10 × 2^31) >> 32 = 5.
  return static_cast<int64_t>((static_cast<unsigned __int128>(n) * seed) >> 32);
}

// --- What every kind offers ------------------------------------------------------

int64_t Count(const CDS_Stack& s) { return static_cast<int64_t>(s.items.size()); }
int64_t Count(const CDS_Queue& q) { return q.Size(); }
int64_t Count(const CDS_List& l) { return static_cast<int64_t>(l.items.size()); }
int64_t Count(const CDS_Map& m) { return m.Count(); }
int64_t Count(const CDS_Priority& p) { return p.Count(); }

template <class T>
void Create(RFunctionCall& call) {
  // The index the table hands out is the function's result, as a real.
  call.result = static_cast<double>(Table<T>(call).Create(std::make_unique<T>()));
}

template <class T>
void Destroy(RFunctionCall& call) {
  // Find both checks the index and reports a missing structure; only then is the same index
  // destroyed.
  if (Find<T>(call)) Table<T>(call).Destroy(call.Int(0));
}

template <class T>
void Clear(RFunctionCall&, T& structure) {
  // Assigning a fresh object empties the structure but keeps its index in the table, unlike
  // destroying it.
  structure = T();
}

template <class T>
void Copy(RFunctionCall& call) {
  // Both structures are looked up directly, so one missing index reports a single error, not one
  // per argument.
  T* target = Table<T>(call).Get(call.Int(0));
  T* source = Table<T>(call).Get(call.Int(1));
  if (!target || !source) {
    call.Error(kNoStructure);
    return;
  }
  // Copying a structure onto itself is skipped and leaves it unchanged.
  if (target != source) *target = *source;
}

template <class T>
void Size(RFunctionCall& call, T& structure) {
  // Count differs by kind (a queue counts from head to end), so Size and Empty work for every kind
  // that has a Count.
  call.result = static_cast<double>(Count(structure));
}

template <class T>
void Empty(RFunctionCall& call, T& structure) {
  call.result = Count(structure) == 0 ? 1.0 : 0.0;
}

template <class T>
void Write(RFunctionCall& call, T& structure) {
  call.result = RValue(structure.Write());
}

// A text with another kind's header leaves the structure as it was, quietly;
// a damaged one leaves it too, with an error.
template <class T>
void Read(RFunctionCall& call, T& structure) {
  // Argument 1 is the text; argument 0 was used by With to find the structure.
  if (structure.Read(call.Str(1)) == ReadResult::kDamaged) call.Error(kDamagedText);
}

void SetPrecision(RFunctionCall& call) { Structures(call).order.SetPrecision(call.Real(0)); }

// --- Stacks ----------------------------------------------------------------------

void StackPush(RFunctionCall& call, CDS_Stack& stack) { stack.items.push_back(Element(call, 1)); }

void StackPop(RFunctionCall& call, CDS_Stack& stack) {
  // An empty stack leaves the result untouched and changes nothing.
  if (stack.items.empty()) return;
  Give(call, stack.items.back());
  stack.items.pop_back();
}

void StackTop(RFunctionCall& call, CDS_Stack& stack) {
  if (!stack.items.empty()) Give(call, stack.items.back());
}

// --- Queues ----------------------------------------------------------------------

void QueueEnqueue(RFunctionCall& call, CDS_Queue& queue) { queue.Enqueue(Element(call, 1)); }
void QueueDequeue(RFunctionCall& call, CDS_Queue& queue) { Give(call, queue.Dequeue()); }

void QueueHead(RFunctionCall& call, CDS_Queue& queue) {
  // The queue's live items run from head up to end - 1, so with head 2 and end 5 the head is
  // items[2]; the size test keeps both reads inside them.
  if (queue.Size() > 0) Give(call, queue.items[static_cast<size_t>(queue.head)]);
}

void QueueTail(RFunctionCall& call, CDS_Queue& queue) {
  // The tail is the item before end; with head 2 and end 5 that is items[4].
  if (queue.Size() > 0) Give(call, queue.items[static_cast<size_t>(queue.end - 1)]);
}

// --- Lists -----------------------------------------------------------------------

// A position argument inside 0 .. count - 1 (or 0 .. count with `end_too`).
bool Position(const RFunctionCall& call, int32_t arg, size_t count, bool end_too, size_t& at) {
  // With a count of 3, positions 0 .. 2 are accepted for replace, delete and find_value, and 0 ..
  // 3 for insert, where 3 appends.
  int32_t pos = call.Int(arg);
  // A negative position is turned away before the cast, so it cannot wrap to a large size_t.
  if (pos < 0 || static_cast<size_t>(pos) > count || (!end_too && static_cast<size_t>(pos) == count)) return false;
  at = static_cast<size_t>(pos);
  return true;
}

void ListAdd(RFunctionCall& call, CDS_List& list) { list.items.push_back(Element(call, 1)); }

void ListInsert(RFunctionCall& call, CDS_List& list) {
  size_t at = 0;
  // Nothing is inserted when the position is outside 0 .. count.
  if (Position(call, 1, list.items.size(), true, at)) {
    list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(at), Element(call, 2));
  }
}

void ListReplace(RFunctionCall& call, CDS_List& list) {
  size_t at = 0;
  if (Position(call, 1, list.items.size(), false, at)) list.items[at] = Element(call, 2);
}

void ListDelete(RFunctionCall& call, CDS_List& list) {
  size_t at = 0;
  if (Position(call, 1, list.items.size(), false, at)) {
    list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void ListFindIndex(RFunctionCall& call, CDS_List& list) {
  // The index FindIndex gives is returned as it comes, found or not.
  call.result = static_cast<double>(list.FindIndex(Element(call, 1), Order(call)));
}

void ListFindValue(RFunctionCall& call, CDS_List& list) {
  size_t at = 0;
  if (Position(call, 1, list.items.size(), false, at)) Give(call, list.items[at]);
}

// The second argument counts as true from 0.5 up.
void ListSort(RFunctionCall& call, CDS_List& list) { list.Sort(call.Real(1) >= 0.5, Order(call)); }

void ListShuffle(RFunctionCall& call, CDS_List& list) {
  const int64_t count = static_cast<int64_t>(list.items.size());
  // Eight random swaps per item; with an empty list the loop never runs, so RandomBelow is never
  // asked for a number below 0.
  for (int64_t i = 0; i < count * 8; ++i) {
    // Both positions come from the runner's generator, so a shuffle moves its seed on as random
    // and irandom do; a and b can be equal, which leaves that swap a no-op.
    int64_t a = RandomBelow(call, count);
    int64_t b = RandomBelow(call, count);
    std::swap(list.items[static_cast<size_t>(a)], list.items[static_cast<size_t>(b)]);
  }
}

// --- Maps ------------------------------------------------------------------------

void MapAdd(RFunctionCall& call, CDS_Map& map) { map.Add(Element(call, 1), Element(call, 2), Order(call)); }

// Only a key already in the map has its value replaced; an unknown key adds nothing.
void MapReplace(RFunctionCall& call, CDS_Map& map) {
  int32_t at = map.FindEqual(Element(call, 1), Order(call));
  if (at >= 0) map.SetValue(at, Element(call, 2));
}

void MapDelete(RFunctionCall& call, CDS_Map& map) {
  int32_t at = map.FindEqual(Element(call, 1), Order(call));
  // Deleting a key that is not there does nothing and reports no error.
  if (at < 0) return;
  map.RemoveAt(at);
}

void MapExists(RFunctionCall& call, CDS_Map& map) {
  call.result = map.FindEqual(Element(call, 1), Order(call)) >= 0 ? 1.0 : 0.0;
}

void MapFindValue(RFunctionCall& call, CDS_Map& map) {
  int32_t at = map.FindEqual(Element(call, 1), Order(call));
  if (at >= 0) Give(call, map.Value(at));
}

// The key before the first key not less than the probe; the last key when
// every key is less.
void MapFindPrevious(RFunctionCall& call, CDS_Map& map) {
  // With keys 1, 3, 5 a probe of 4 gives bound 2 and so key 3; a probe of 6 gives -1 and so key 5;
  // a probe of 0 gives bound 0 and nothing.
  int32_t bound = map.LowerBound(Element(call, 1), Order(call));
  int32_t at = bound < 0 ? map.Count() - 1 : bound - 1;
  if (at >= 0) Give(call, map.Key(at));
}

void MapFindNext(RFunctionCall& call, CDS_Map& map) {
  // The key given is the one after the position UpperNeighbour returns; when that passes the last
  // key nothing is given.
  int32_t at = map.UpperNeighbour(Element(call, 1), Order(call)) + 1;
  if (at < map.Count()) Give(call, map.Key(at));
}

void MapFindFirst(RFunctionCall& call, CDS_Map& map) {
  if (map.Count() > 0) Give(call, map.Key(0));
}

void MapFindLast(RFunctionCall& call, CDS_Map& map) {
  if (map.Count() > 0) Give(call, map.Key(map.Count() - 1));
}

// --- Priority queues -------------------------------------------------------------

void PriorityAdd(RFunctionCall& call, CDS_Priority& queue) {
  // Values and priorities are parallel vectors; pushing onto both keeps every position paired.
  queue.values.push_back(Element(call, 1));
  queue.priorities.push_back(Element(call, 2));
}

void PriorityChange(RFunctionCall& call, CDS_Priority& queue) {
  int32_t at = queue.Find(Element(call, 1), Order(call));
  // Only the priority at the position Find gives changes; its value stays in place.
  if (at >= 0) queue.priorities[static_cast<size_t>(at)] = Element(call, 2);
}

void PriorityFind(RFunctionCall& call, CDS_Priority& queue) {
  int32_t at = queue.Find(Element(call, 1), Order(call));
  if (at >= 0) Give(call, queue.priorities[static_cast<size_t>(at)]);
}

void PriorityDeleteValue(RFunctionCall& call, CDS_Priority& queue) {
  int32_t at = queue.Find(Element(call, 1), Order(call));
  if (at >= 0) queue.RemoveAt(at);
}

template <int Sign, bool Remove>
void PriorityExtreme(RFunctionCall& call, CDS_Priority& queue) {
  // Sign is -1 for the min functions and 1 for the max ones; an empty queue gives a negative
  // position and leaves the result untouched.
  int32_t at = queue.Extreme(Sign, Order(call));
  if (at < 0) return;
  Give(call, queue.values[static_cast<size_t>(at)]);
  // The value is given before it is removed, so the delete functions still return it.
  if (Remove) queue.RemoveAt(at);
}

// --- Grids -----------------------------------------------------------------------

// A grid size argument: negative sizes count as 0.
int32_t GridSize(const RFunctionCall& call, int32_t arg) { return std::max(call.Int(arg), 0); }

void GridCreate(RFunctionCall& call) {
  // Negative sizes become 0, so a grid of 0 columns or rows can be made.
  int32_t width = GridSize(call, 0);
  int32_t height = GridSize(call, 1);
  // The product is formed in 64 bits so that two large 32-bit sizes cannot overflow before the
  // comparison.
  if (int64_t{width} * height > CDS_Grid::kMaxCells) {
    call.Error(kGridTooLarge);
    // A grid that is too large is not made; -1 stands in the result in place of an index.
    call.result = -1.0;
    return;
  }
  call.result = static_cast<double>(Table<CDS_Grid>(call).Create(std::make_unique<CDS_Grid>(width, height)));
}

void GridResize(RFunctionCall& call, CDS_Grid& grid) {
  int32_t width = GridSize(call, 1);
  int32_t height = GridSize(call, 2);
  if (int64_t{width} * height > CDS_Grid::kMaxCells) {
    // A size that is too large leaves the grid as it was.
    call.Error(kGridTooLarge);
    return;
  }
  grid.Resize(width, height);
}

void GridWidth(RFunctionCall& call, CDS_Grid& grid) { call.result = static_cast<double>(grid.Width()); }
void GridHeight(RFunctionCall& call, CDS_Grid& grid) { call.result = static_cast<double>(grid.Height()); }

void GridClear(RFunctionCall& call, CDS_Grid& grid) {
  // Every cell gets a copy of the same value, of its kind.
  RDSValue value = Element(call, 1);
  std::fill(grid.Cells().begin(), grid.Cells().end(), value);
}

enum class Mode { kSet, kAdd, kMultiply };

// Set takes the value's kind and its part; the cell's other part stays.
// Add adds reals and appends strings, and sets when the kinds differ.
// Multiply multiplies reals and leaves every other cell alone.
void Combine(RDSValue& cell, const RDSValue& value, Mode mode) {
  // Reals only when neither side is a string: a real cell times a string, or a string cell times
  // anything, is left alone.
  const bool both_real = !cell.IsString() && !value.IsString();
  if (mode == Mode::kMultiply) {
    if (both_real) cell.real *= value.real;
    return;
  }
  if (mode == Mode::kAdd && both_real) {
    cell.real += value.real;
    return;
  }
  if (mode == Mode::kAdd && cell.IsString() && value.IsString()) {
    // Two strings are joined: a cell "ab" added with "c" becomes "abc".
    cell.text = RValue(cell.Str() + value.Str());
    return;
  }
  // Here set, or add across kinds: a real cell 2 added with "x" becomes the string "x", while its
  // real part stays 2.
  cell.kind = value.kind;
  if (value.IsString()) {
    cell.text = value.text;
  } else {
    cell.real = value.real;
  }
}

// An inclusive range of coordinates; empty when lo > hi.
struct Span {
  int64_t lo;
  int64_t hi;
  // A clipped range falls empty when both ends are outside on one side, or when the size is 0,
  // since hi is then -1.
  bool Empty() const { return lo > hi; }
};

// The two ends in either order, clipped to 0 .. size - 1.
Span Clip(int64_t a, int64_t b, int64_t size) { return {std::max(std::min(a, b), int64_t{0}), std::min(std::max(a, b), size - 1)}; }

// Visits the cells of the rectangle of arguments first .. first + 3, column by column.
template <class Visit>
void ForRegion(const RFunctionCall& call, int32_t first, const CDS_Grid& grid, Visit visit) {
  // Arguments first and first + 2 are the x ends, first + 1 and first + 3 the y ends.
  Span xs = Clip(call.Int(first), call.Int(first + 2), grid.Width());
  Span ys = Clip(call.Int(first + 1), call.Int(first + 3), grid.Height());
  if (xs.Empty() || ys.Empty()) return;
  for (int64_t x = xs.lo; x <= xs.hi; ++x) {
    for (int64_t y = ys.lo; y <= ys.hi; ++y) {
      // A visit that returns false ends the whole walk, so a search stops at its first hit.
      if (!visit(x, y)) return;
    }
  }
}

// Visits the cells of the disk of arguments first .. first + 2 (centre and
// radius, as reals) column by column.
template <class Visit>
void ForDisk(const RFunctionCall& call, int32_t first, const CDS_Grid& grid, Visit visit) {
  const double xm = call.Real(first);
  const double ym = call.Real(first + 1);
  const double r = call.Real(first + 2);
  // Computed as reals so that any centre and radius stay in range; a range
  // with no number in it (NaN) is empty.
  double x_lo = std::max(std::floor(xm - r), 0.0);
  // With a centre x of 2.5 and a radius of 1 the columns run from floor(1.5) = 1 to ceil(3.5) = 4,
  // cut to the grid; the distance test below then drops corners of that box.
  double x_hi = std::min(std::ceil(xm + r), grid.Width() - 1.0);
  double y_lo = std::max(std::floor(ym - r), 0.0);
  double y_hi = std::min(std::ceil(ym + r), grid.Height() - 1.0);
  // Written as negated comparisons so that NaN bounds, which compare false, leave the walk.
  if (!(x_lo <= x_hi) || !(y_lo <= y_hi)) return;
  for (int64_t x = static_cast<int64_t>(x_lo); x <= static_cast<int64_t>(x_hi); ++x) {
    for (int64_t y = static_cast<int64_t>(y_lo); y <= static_cast<int64_t>(y_hi); ++y) {
      double dx = static_cast<double>(x) - xm;
      double dy = static_cast<double>(y) - ym;
      // A cell's centre counts as inside when it lies within the radius, edge included.
      if (dx * dx + dy * dy <= r * r && !visit(x, y)) return;
    }
  }
}

template <Mode M>
void GridCombine(RFunctionCall& call, CDS_Grid& grid) {
  int32_t x = call.Int(1);
  int32_t y = call.Int(2);
  // A cell outside the grid is skipped; the value is argument 3, after the grid and x, y.
  if (grid.Inside(x, y)) Combine(grid.Cell(x, y), Element(call, 3), M);
}

template <Mode M>
void GridCombineRegion(RFunctionCall& call, CDS_Grid& grid) {
  // The value is argument 5, after the grid and the rectangle's four coordinates.
  RDSValue value = Element(call, 5);
  ForRegion(call, 1, grid, [&](int64_t x, int64_t y) {
    Combine(grid.Cell(x, y), value, M);
    return true;
  });
}

template <Mode M>
void GridCombineDisk(RFunctionCall& call, CDS_Grid& grid) {
  // The value is argument 4, after the grid, the centre and the radius.
  RDSValue value = Element(call, 4);
  ForDisk(call, 1, grid, [&](int64_t x, int64_t y) {
    Combine(grid.Cell(x, y), value, M);
    return true;
  });
}

// Combines a rectangle of the source grid into the target with its corner
// (x1, y1) at (xpos, ypos). The walk runs away from the overlap, so within
// one grid every source cell is read before it is written.
template <Mode M>
void GridCombineGridRegion(RFunctionCall& call) {
  // Two grids are named, so both are looked up here instead of through With; a missing one reports
  // a single error.
  CDS_Grid* target = Table<CDS_Grid>(call).Get(call.Int(0));
  CDS_Grid* source = Table<CDS_Grid>(call).Get(call.Int(1));
  if (!target || !source) {
    call.Error(kNoStructure);
    return;
  }
  // The source rectangle is first clipped to the source grid; the target clipping follows.
  Span xs = Clip(call.Int(2), call.Int(4), source->Width());
  Span ys = Clip(call.Int(3), call.Int(5), source->Height());
  int64_t xpos = call.Int(6);
  int64_t ypos = call.Int(7);
  // A negative target corner drops the source columns that would land left of the target: with a
  // source span 0 .. 9 and xpos -3 the span becomes 3 .. 9 and xpos 0.
  if (xpos < 0) {
    xs.lo -= xpos;
    xpos = 0;
  }
  if (ypos < 0) {
    ys.lo -= ypos;
    ypos = 0;
  }
  // The far end is cut so the copy ends on the target's last column: for that span 3 .. 9 into a
  // target 5 wide, xs.hi becomes 4 + 3 - 0 = 7, so columns 3 .. 7 go to 0 .. 4.
  if (xpos + (xs.hi - xs.lo) > target->Width() - 1) xs.hi = target->Width() - 1 + xs.lo - xpos;
  if (ypos + (ys.hi - ys.lo) > target->Height() - 1) ys.hi = target->Height() - 1 + ys.lo - ypos;
  if (xs.Empty() || ys.Empty()) return;
  // Copying right within one grid (source 0 .. 2 to xpos 1) walks 2, 1, 0, so each source cell is
  // read before the copy lands on it; copying left walks up.
  const bool x_up = xs.lo >= xpos;
  const bool y_up = ys.lo >= ypos;
  const int64_t columns = xs.hi - xs.lo + 1;
  const int64_t rows = ys.hi - ys.lo + 1;
  for (int64_t i = 0; i < columns; ++i) {
    int64_t x = x_up ? xs.lo + i : xs.hi - i;
    for (int64_t j = 0; j < rows; ++j) {
      int64_t y = y_up ? ys.lo + j : ys.hi - j;
      RDSValue value = source->Cell(x, y);  // a copy: the target cell may be this very cell
      // The target cell sits at the source cell's offset in the span, moved to the target corner.
      Combine(target->Cell(x - xs.lo + xpos, y - ys.lo + ypos), value, M);
    }
  }
}

void GridGet(RFunctionCall& call, CDS_Grid& grid) {
  int32_t x = call.Int(1);
  int32_t y = call.Int(2);
  if (grid.Inside(x, y)) Give(call, grid.Cell(x, y));
}

// Sum, extremes and mean over the real cells of an area.
struct Statistics {
  explicit Statistics(const CValueOrder& order) : order(order) {}
  const CValueOrder& order;
  double sum = 0;
  // The extremes start at these reals and are given as they stand, so with no real cell in the
  // area get_max gives -100000000 and get_min 100000000.
  RDSValue max{RValue(-100000000.0)};
  RDSValue min{RValue(100000000.0)};
  int64_t count = 0;

  bool Take(const RDSValue& cell) {
    // String cells are passed over without ending the walk; they count towards neither sum nor
    // mean.
    if (cell.IsString()) return true;
    sum += cell.real;
    ++count;
    // Only the real part is replaced, so max stays a real and later comparisons still use the
    // shared order.
    if (order.Compare(cell, max) >= 0) max.real = cell.real;
    if (order.Compare(cell, min) <= 0) min.real = cell.real;
    return true;
  }
  // Mean of an area with no real cell is 0, not a division by zero.
  double Mean() const { return count > 0 ? sum / static_cast<double>(count) : 0.0; }
};

enum class Statistic { kSum, kMax, kMin, kMean };

void GiveStatistic(RFunctionCall& call, const Statistics& stats, Statistic which) {
  switch (which) {
    case Statistic::kSum: call.result = stats.sum; break;
    case Statistic::kMax: call.result = stats.max.real; break;
    case Statistic::kMin: call.result = stats.min.real; break;
    case Statistic::kMean: call.result = stats.Mean(); break;
  }
}

template <Statistic S>
void GridRegionStatistic(RFunctionCall& call, CDS_Grid& grid) {
  Statistics stats(Order(call));
  // Take always returns true, so the walk covers the whole area.
  ForRegion(call, 1, grid, [&](int64_t x, int64_t y) { return stats.Take(grid.Cell(x, y)); });
  GiveStatistic(call, stats, S);
}

template <Statistic S>
void GridDiskStatistic(RFunctionCall& call, CDS_Grid& grid) {
  Statistics stats(Order(call));
  ForDisk(call, 1, grid, [&](int64_t x, int64_t y) { return stats.Take(grid.Cell(x, y)); });
  GiveStatistic(call, stats, S);
}

enum class Found { kExists, kX, kY };

// The first cell equal to the value, in the walk order of the area.
template <Found F>
void GiveFound(RFunctionCall& call, bool found, int64_t x, int64_t y) {
  if (!found) return;
  // ds_grid_value_exists gives 1 when found; the x and y versions give the coordinate of the first
  // hit; nothing found leaves the result untouched.
  call.result = F == Found::kExists ? 1.0 : static_cast<double>(F == Found::kX ? x : y);
}

template <Found F>
void GridValueRegion(RFunctionCall& call, CDS_Grid& grid) {
  // Equality uses the shared order, so its precision decides when reals match.
  const RDSValue value = Element(call, 5);
  const CValueOrder& order = Order(call);
  bool found = false;
  int64_t fx = 0, fy = 0;
  ForRegion(call, 1, grid, [&](int64_t x, int64_t y) {
    // Returning true keeps walking; the first equal cell in column-by-column order stops the walk.
    if (!order.Equal(grid.Cell(x, y), value)) return true;
    found = true;
    fx = x;
    fy = y;
    return false;
  });
  GiveFound<F>(call, found, fx, fy);
}

template <Found F>
void GridValueDisk(RFunctionCall& call, CDS_Grid& grid) {
  // The value is argument 4, after the grid, the centre and the radius.
  const RDSValue value = Element(call, 4);
  const CValueOrder& order = Order(call);
  bool found = false;
  int64_t fx = 0, fy = 0;
  ForDisk(call, 1, grid, [&](int64_t x, int64_t y) {
    if (!order.Equal(grid.Cell(x, y), value)) return true;
    found = true;
    fx = x;
    fy = y;
    return false;
  });
  GiveFound<F>(call, found, fx, fy);
}

void GridShuffle(RFunctionCall& call, CDS_Grid& grid) {
  const int64_t width = grid.Width();
  const int64_t height = grid.Height();
  // A grid with no cells is left before RandomBelow could be asked for a number below 0.
  if (width == 0 || height == 0) return;
  // Eight swaps per cell, each drawing four numbers from the shared generator in x1, x2, y1, y2
  // order.
  for (int64_t i = 0; i < width * height * 8; ++i) {
    int64_t x1 = RandomBelow(call, width);
    int64_t x2 = RandomBelow(call, width);
    int64_t y1 = RandomBelow(call, height);
    int64_t y2 = RandomBelow(call, height);
    std::swap(grid.Cell(x1, y1), grid.Cell(x2, y2));
  }
}

// --- The table -------------------------------------------------------------------

const RFunctionHandler kDataStructures[] = {
    {"ds_set_precision", SetPrecision},

    {"ds_stack_create", Create<CDS_Stack>},
    {"ds_stack_destroy", Destroy<CDS_Stack>},
    {"ds_stack_clear", With<CDS_Stack, Clear<CDS_Stack>>},
    {"ds_stack_copy", Copy<CDS_Stack>},
    {"ds_stack_size", With<CDS_Stack, Size<CDS_Stack>>},
    {"ds_stack_empty", With<CDS_Stack, Empty<CDS_Stack>>},
    {"ds_stack_push", With<CDS_Stack, StackPush>},
    {"ds_stack_pop", With<CDS_Stack, StackPop>},
    {"ds_stack_top", With<CDS_Stack, StackTop>},
    {"ds_stack_write", With<CDS_Stack, Write<CDS_Stack>>},
    {"ds_stack_read", With<CDS_Stack, Read<CDS_Stack>>},

    {"ds_queue_create", Create<CDS_Queue>},
    {"ds_queue_destroy", Destroy<CDS_Queue>},
    {"ds_queue_clear", With<CDS_Queue, Clear<CDS_Queue>>},
    {"ds_queue_copy", Copy<CDS_Queue>},
    {"ds_queue_size", With<CDS_Queue, Size<CDS_Queue>>},
    {"ds_queue_empty", With<CDS_Queue, Empty<CDS_Queue>>},
    {"ds_queue_enqueue", With<CDS_Queue, QueueEnqueue>},
    {"ds_queue_dequeue", With<CDS_Queue, QueueDequeue>},
    {"ds_queue_head", With<CDS_Queue, QueueHead>},
    {"ds_queue_tail", With<CDS_Queue, QueueTail>},
    {"ds_queue_write", With<CDS_Queue, Write<CDS_Queue>>},
    {"ds_queue_read", With<CDS_Queue, Read<CDS_Queue>>},

    {"ds_list_create", Create<CDS_List>},
    {"ds_list_destroy", Destroy<CDS_List>},
    {"ds_list_clear", With<CDS_List, Clear<CDS_List>>},
    {"ds_list_copy", Copy<CDS_List>},
    {"ds_list_size", With<CDS_List, Size<CDS_List>>},
    {"ds_list_empty", With<CDS_List, Empty<CDS_List>>},
    {"ds_list_add", With<CDS_List, ListAdd>},
    {"ds_list_insert", With<CDS_List, ListInsert>},
    {"ds_list_replace", With<CDS_List, ListReplace>},
    {"ds_list_delete", With<CDS_List, ListDelete>},
    {"ds_list_find_index", With<CDS_List, ListFindIndex>},
    {"ds_list_find_value", With<CDS_List, ListFindValue>},
    {"ds_list_sort", With<CDS_List, ListSort>},
    {"ds_list_shuffle", With<CDS_List, ListShuffle>},
    {"ds_list_write", With<CDS_List, Write<CDS_List>>},
    {"ds_list_read", With<CDS_List, Read<CDS_List>>},

    {"ds_map_create", Create<CDS_Map>},
    {"ds_map_destroy", Destroy<CDS_Map>},
    {"ds_map_clear", With<CDS_Map, Clear<CDS_Map>>},
    {"ds_map_copy", Copy<CDS_Map>},
    {"ds_map_size", With<CDS_Map, Size<CDS_Map>>},
    {"ds_map_empty", With<CDS_Map, Empty<CDS_Map>>},
    {"ds_map_add", With<CDS_Map, MapAdd>},
    {"ds_map_replace", With<CDS_Map, MapReplace>},
    {"ds_map_delete", With<CDS_Map, MapDelete>},
    {"ds_map_exists", With<CDS_Map, MapExists>},
    {"ds_map_find_value", With<CDS_Map, MapFindValue>},
    {"ds_map_find_previous", With<CDS_Map, MapFindPrevious>},
    {"ds_map_find_next", With<CDS_Map, MapFindNext>},
    {"ds_map_find_first", With<CDS_Map, MapFindFirst>},
    {"ds_map_find_last", With<CDS_Map, MapFindLast>},
    {"ds_map_write", With<CDS_Map, Write<CDS_Map>>},
    {"ds_map_read", With<CDS_Map, Read<CDS_Map>>},

    {"ds_priority_create", Create<CDS_Priority>},
    {"ds_priority_destroy", Destroy<CDS_Priority>},
    {"ds_priority_clear", With<CDS_Priority, Clear<CDS_Priority>>},
    {"ds_priority_copy", Copy<CDS_Priority>},
    {"ds_priority_size", With<CDS_Priority, Size<CDS_Priority>>},
    {"ds_priority_empty", With<CDS_Priority, Empty<CDS_Priority>>},
    {"ds_priority_add", With<CDS_Priority, PriorityAdd>},
    {"ds_priority_change_priority", With<CDS_Priority, PriorityChange>},
    {"ds_priority_find_priority", With<CDS_Priority, PriorityFind>},
    {"ds_priority_delete_value", With<CDS_Priority, PriorityDeleteValue>},
    {"ds_priority_find_min", With<CDS_Priority, PriorityExtreme<-1, false>>},
    {"ds_priority_delete_min", With<CDS_Priority, PriorityExtreme<-1, true>>},
    {"ds_priority_find_max", With<CDS_Priority, PriorityExtreme<1, false>>},
    {"ds_priority_delete_max", With<CDS_Priority, PriorityExtreme<1, true>>},
    {"ds_priority_write", With<CDS_Priority, Write<CDS_Priority>>},
    {"ds_priority_read", With<CDS_Priority, Read<CDS_Priority>>},

    {"ds_grid_create", GridCreate},
    {"ds_grid_destroy", Destroy<CDS_Grid>},
    {"ds_grid_copy", Copy<CDS_Grid>},
    {"ds_grid_resize", With<CDS_Grid, GridResize>},
    {"ds_grid_width", With<CDS_Grid, GridWidth>},
    {"ds_grid_height", With<CDS_Grid, GridHeight>},
    {"ds_grid_clear", With<CDS_Grid, GridClear>},
    {"ds_grid_set", With<CDS_Grid, GridCombine<Mode::kSet>>},
    {"ds_grid_add", With<CDS_Grid, GridCombine<Mode::kAdd>>},
    {"ds_grid_multiply", With<CDS_Grid, GridCombine<Mode::kMultiply>>},
    {"ds_grid_set_region", With<CDS_Grid, GridCombineRegion<Mode::kSet>>},
    {"ds_grid_add_region", With<CDS_Grid, GridCombineRegion<Mode::kAdd>>},
    {"ds_grid_multiply_region", With<CDS_Grid, GridCombineRegion<Mode::kMultiply>>},
    {"ds_grid_set_disk", With<CDS_Grid, GridCombineDisk<Mode::kSet>>},
    {"ds_grid_add_disk", With<CDS_Grid, GridCombineDisk<Mode::kAdd>>},
    {"ds_grid_multiply_disk", With<CDS_Grid, GridCombineDisk<Mode::kMultiply>>},
    {"ds_grid_set_grid_region", GridCombineGridRegion<Mode::kSet>},
    {"ds_grid_add_grid_region", GridCombineGridRegion<Mode::kAdd>},
    {"ds_grid_multiply_grid_region", GridCombineGridRegion<Mode::kMultiply>},
    {"ds_grid_get", With<CDS_Grid, GridGet>},
    {"ds_grid_get_sum", With<CDS_Grid, GridRegionStatistic<Statistic::kSum>>},
    {"ds_grid_get_max", With<CDS_Grid, GridRegionStatistic<Statistic::kMax>>},
    {"ds_grid_get_min", With<CDS_Grid, GridRegionStatistic<Statistic::kMin>>},
    {"ds_grid_get_mean", With<CDS_Grid, GridRegionStatistic<Statistic::kMean>>},
    {"ds_grid_get_disk_sum", With<CDS_Grid, GridDiskStatistic<Statistic::kSum>>},
    {"ds_grid_get_disk_max", With<CDS_Grid, GridDiskStatistic<Statistic::kMax>>},
    {"ds_grid_get_disk_min", With<CDS_Grid, GridDiskStatistic<Statistic::kMin>>},
    {"ds_grid_get_disk_mean", With<CDS_Grid, GridDiskStatistic<Statistic::kMean>>},
    {"ds_grid_value_exists", With<CDS_Grid, GridValueRegion<Found::kExists>>},
    {"ds_grid_value_x", With<CDS_Grid, GridValueRegion<Found::kX>>},
    {"ds_grid_value_y", With<CDS_Grid, GridValueRegion<Found::kY>>},
    {"ds_grid_value_disk_exists", With<CDS_Grid, GridValueDisk<Found::kExists>>},
    {"ds_grid_value_disk_x", With<CDS_Grid, GridValueDisk<Found::kX>>},
    {"ds_grid_value_disk_y", With<CDS_Grid, GridValueDisk<Found::kY>>},
    {"ds_grid_shuffle", With<CDS_Grid, GridShuffle>},
    {"ds_grid_write", With<CDS_Grid, Write<CDS_Grid>>},
    {"ds_grid_read", With<CDS_Grid, Read<CDS_Grid>>},
};

}  // namespace

}  // namespace brixel::library

namespace brixel::code {

// The table lives for the whole run in this file's unnamed namespace, so the span handed out stays
// valid.
std::span<const RFunctionHandler> DataStructureHandlers() { return library::kDataStructures; }

}  // namespace brixel::code
