// The data structures that games create with the ds_ functions: stacks,
// queues, lists, maps, priority queues and grids of game values.
//
// A structure is addressed by an index into its kind's table; each kind has
// its own table, so one index can name a stack and a list at once. Creating
// takes the lowest free slot, destroying frees the slot for reuse. The tables
// live as long as the runtime: room changes and restarts leave them alone.
//
// Elements are compared in one order (CValueOrder): reals before strings,
// reals equal within the comparison precision, strings byte by byte.
//
// Every structure has a text form: its binary record written as upper-case
// hexadecimal, two digits per byte. Games store these texts in files, so the
// record layouts are fixed; see the Write and Read functions below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "code/Variable_Class.h"

namespace brixel::library {

// An element as a structure holds it: the kind and both parts. Values from
// game code carry only the part their kind selects (the other is 0 or the
// empty text), but the grid's set and add keep the other part of a cell, and
// a text form may carry both, so both are kept and written back unchanged.
struct RDSValue {
  static constexpr int32_t kReal = 0;
  static constexpr int32_t kString = 1;

  int32_t kind = kReal;
  double real = 0.0;
  code::RValue text;  // the string part; a real here stands for the empty text

  RDSValue() = default;
  // Inline: every element that game code stores or reads passes here.
  explicit RDSValue(const code::RValue& value) {
    if (value.IsString()) {
      kind = kString;
      text = value;
    } else {
      real = value.Real();
    }
  }

  bool IsString() const { return kind == kString; }
  const std::string& Str() const { return text.Str(); }
  // The value that game code sees: the part the kind selects.
  code::RValue Value() const { return kind != kString ? code::RValue(real) : StringValue(); }
  // Puts that value into `out`.
  void GiveTo(code::RValue& out) const {
    if (kind != kString) {
      out.SetReal(real);
    } else {
      out = StringValue();
    }
  }

 private:
  code::RValue StringValue() const;
};

// The three-way order of all element comparisons.
class CValueOrder {
 public:
  static constexpr double kDefaultPrecision = 0.00000001;

  // Stores |precision|; 0 means a relative tolerance of 1e-12.
  void SetPrecision(double precision);
  double Precision() const { return precision_; }

  bool RealsEqual(double a, double b) const;
  // -1, 0 or 1: reals before strings, reals within the precision equal,
  // strings compared as unsigned bytes.
  int Compare(const RDSValue& a, const RDSValue& b) const;
  bool Equal(const RDSValue& a, const RDSValue& b) const { return Compare(a, b) == 0; }

 private:
  double precision_ = kDefaultPrecision;
};

// The result of reading a text form.
enum class ReadResult {
  kRead,        // the structure now holds what the text holds
  kOtherKind,   // the text starts with another kind's header (or none): unchanged
  kDamaged,     // not hexadecimal, or shorter than its counts announce: unchanged
};

class CDS_Stack {
 public:
  std::vector<RDSValue> items;  // items[0] is the bottom

  std::string Write() const;
  ReadResult Read(std::string_view text);
};

class CDS_Queue {
 public:
  // Live elements are items[head .. end - 1]; items.size() is the storage
  // length, which the text form writes whole.
  int32_t head = 0;
  int32_t end = 0;
  std::vector<RDSValue> items;

  int32_t Size() const { return end - head; }
  void Enqueue(const RDSValue& value);
  // The front element, removed; the real 0 when empty. Compacts afterwards.
  RDSValue Dequeue();

  std::string Write() const;
  ReadResult Read(std::string_view text);
};

class CDS_List {
 public:
  std::vector<RDSValue> items;

  // First position equal to the value, or -1.
  int32_t FindIndex(const RDSValue& value, const CValueOrder& order) const;
  // Insertion sort: ascending keeps equal elements in order, descending reverses them.
  void Sort(bool ascending, const CValueOrder& order);

  std::string Write() const;
  ReadResult Read(std::string_view text);
};

// Keys in ascending order (equal keys may repeat), each with its value. The
// pairs stay where they were added; the order is a list of their places, so
// adding or removing a pair moves four bytes per later key rather than the
// pairs themselves.
class CDS_Map {
 public:
  int32_t Count() const { return static_cast<int32_t>(order_.size()); }
  // The key and the value at index i (0 <= i < Count()) of the order.
  const RDSValue& Key(int32_t i) const { return pairs_[order_[static_cast<size_t>(i)]].key; }
  const RDSValue& Value(int32_t i) const { return pairs_[order_[static_cast<size_t>(i)]].value; }
  void SetValue(int32_t i, const RDSValue& value) { pairs_[order_[static_cast<size_t>(i)]].value = value; }
  void RemoveAt(int32_t i);

  // First index whose key is not less than the probe, or -1.
  int32_t LowerBound(const RDSValue& probe, const CValueOrder& order) const;
  // Last index whose key is not greater than the probe, or -1.
  int32_t UpperNeighbour(const RDSValue& probe, const CValueOrder& order) const;
  // The index of the first key equal to the probe, or -1.
  int32_t FindEqual(const RDSValue& probe, const CValueOrder& order) const;
  // Inserts after every key not greater than the key.
  void Add(const RDSValue& key, const RDSValue& value, const CValueOrder& order);

  std::string Write() const;
  ReadResult Read(std::string_view text);

 private:
  struct Pair {
    RDSValue key;
    RDSValue value;
  };
  // Puts the pair into a free place; its place.
  uint32_t Place(const RDSValue& key, const RDSValue& value);

  std::vector<Pair> pairs_;
  std::vector<uint32_t> free_;   // places of removed pairs
  std::vector<uint32_t> order_;  // places of the pairs, by key
};

class CDS_Priority {
 public:
  std::vector<RDSValue> values;
  std::vector<RDSValue> priorities;

  int32_t Count() const { return static_cast<int32_t>(values.size()); }
  int32_t Find(const RDSValue& value, const CValueOrder& order) const;
  // The position of the least (sign -1) or greatest (sign 1) priority, the
  // lowest position among equals; -1 when empty.
  int32_t Extreme(int sign, const CValueOrder& order) const;
  // Removes a pair: the last pair moves into its position.
  void RemoveAt(int32_t position);

  std::string Write() const;
  ReadResult Read(std::string_view text);
};

class CDS_Grid {
 public:
  // The largest number of cells a grid may have (4096 x 4096).
  static constexpr int64_t kMaxCells = int64_t{1} << 24;

  CDS_Grid() = default;
  // Sizes must be checked by the caller: 0 or more, at most kMaxCells cells.
  CDS_Grid(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  RDSValue& Cell(int64_t x, int64_t y) { return cells_[static_cast<size_t>(x * height_ + y)]; }
  const RDSValue& Cell(int64_t x, int64_t y) const { return cells_[static_cast<size_t>(x * height_ + y)]; }
  std::vector<RDSValue>& Cells() { return cells_; }

  // Keeps the cells that stay inside; new cells are the real 0.
  void Resize(int32_t width, int32_t height);

  std::string Write() const;
  ReadResult Read(std::string_view text);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<RDSValue> cells_;  // column by column: cell (x, y) at x * height + y
};

// One kind's table of structures.
template <class T>
class CDSTable {
 public:
  // Fills the lowest empty slot, or appends one; returns the index.
  int32_t Create(std::unique_ptr<T> structure) {
    if (!free_.empty()) {
      const size_t slot = free_.top();
      free_.pop();
      slots_[slot] = std::move(structure);
      return static_cast<int32_t>(slot);
    }
    slots_.push_back(std::move(structure));
    return static_cast<int32_t>(slots_.size() - 1);
  }
  // The structure at the index; null for an index outside the table or an empty slot.
  T* Get(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(slots_.size())) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
  }
  void Destroy(int64_t index) {
    if (!Get(index)) return;
    slots_[static_cast<size_t>(index)].reset();
    free_.push(static_cast<size_t>(index));
  }

 private:
  std::vector<std::unique_ptr<T>> slots_;
  // The empty slots, lowest on top, so that creating never scans the table.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> free_;
};

// Everything the ds_ functions keep: the six tables and the comparison order.
class CDataStructures {
 public:
  CValueOrder order;
  CDSTable<CDS_Stack> stacks;
  CDSTable<CDS_Queue> queues;
  CDSTable<CDS_List> lists;
  CDSTable<CDS_Map> maps;
  CDSTable<CDS_Priority> priorities;
  CDSTable<CDS_Grid> grids;
};

}  // namespace brixel::library
