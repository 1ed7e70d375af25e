// The value of the game language and the store of variables.
//
// RValue is the only data type of the game language: a real (double) or a
// byte string. It is 16 bytes: the kind and either the double or a pointer to
// a shared, reference-counted string. Copying a string value bumps a count;
// the text is copied only when a holder writes to a string that another value
// still shares (copy on write). A default or cleared value is the real 0.
// Counts are not atomic: values live on the game thread only.
//
// CVariableList is one store of variables keyed by variable id: the global
// store, the store of each instance and the store of `var` variables of one
// execution. Each RVariable has a plain slot and rows of array elements; an
// element is addressed by k = i * 32000 + j (k = 0 is the plain slot), so
// `a`, `a[0]` and `a[0,0]` are one slot and `a[0,j]` is `a[j]`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brixel::data {
class CStream;
}

namespace brixel::code {

class RValue {
 public:
  enum Kind : int32_t { kReal = 0, kString = 1 };

  RValue() : real_(0.0) {}
  RValue(double real) : real_(real) {}  // NOLINT: reals convert implicitly
  explicit RValue(std::string_view text);
  explicit RValue(const char* text) : RValue(std::string_view(text)) {}
  explicit RValue(std::string&& text);
  // Copies and moves of reals stay inline: the interpreter makes many.
  RValue(const RValue& other) : kind_(other.kind_) {
    if (kind_ == kString) {
      str_ = other.str_;
      ++str_->refs;
    } else {
      real_ = other.real_;
    }
  }
  RValue(RValue&& other) noexcept : kind_(other.kind_) {
    if (kind_ == kString) {
      str_ = other.str_;
      other.kind_ = kReal;
      other.real_ = 0.0;
    } else {
      real_ = other.real_;
    }
  }
  RValue& operator=(const RValue& other) {
    if (kind_ == kReal && other.kind_ == kReal) {
      real_ = other.real_;
      return *this;
    }
    return AssignSlow(other);
  }
  RValue& operator=(RValue&& other) noexcept {
    if (this == &other) return *this;
    Release();
    kind_ = other.kind_;
    if (kind_ == kString) {
      str_ = other.str_;
      other.kind_ = kReal;
      other.real_ = 0.0;
    } else {
      real_ = other.real_;
    }
    return *this;
  }
  ~RValue() { Release(); }

  Kind GetKind() const { return kind_; }
  bool IsReal() const { return kind_ == kReal; }
  bool IsString() const { return kind_ == kString; }

  // The real part; 0 for a string (setters read it without checking the kind).
  double Real() const { return kind_ == kReal ? real_ : 0.0; }
  // The text; empty for a real.
  const std::string& Str() const;
  // The text for writing in place: unshares it first. The value must be a string.
  std::string& MutableStr();

  void SetReal(double real) {
    Release();
    real_ = real;
  }
  void SetString(std::string_view text);
  void Clear() { SetReal(0.0); }

  // Same kind and the same real (exactly) or the same bytes.
  bool operator==(const RValue& other) const;

 private:
  // The local store's mark on a variable that was never written: neither a
  // real nor a string, and never handed out of the store.
  friend class CLocalStore;
  static constexpr Kind kUnset = static_cast<Kind>(2);

  struct SharedString {
    int32_t refs;
    std::string text;
  };
  // Strings of one reference, from the kept ones where there are any; and
  // back there, or freed.
  struct KeptStrings;
  static thread_local KeptStrings kept_;
  static SharedString* NewShared(std::string_view text);
  static SharedString* NewShared(std::string&& text);
  static void DeleteShared(SharedString* shared);
  void Release() {
    if (kind_ == kString) ReleaseString();
  }
  void ReleaseString();
  RValue& AssignSlow(const RValue& other);

  Kind kind_ = kReal;
  union {
    double real_;
    SharedString* str_;  // never null while kind_ is kString
  };
};

// A real rounded to the nearest integer, ties to even, for |value| < 2^51:
// adding and taking away 1.5 * 2^52 leaves no fraction bits, and the default
// rounding mode rounds that sum ties to even. Cheaper than a libm call.
inline double RoundSmall(double value) {
  constexpr double kShift = 6755399441055744.0;
  return (value + kShift) - kShift;
}

// A real used as an integer: rounded to the nearest, ties to even. Values
// beyond the 32-bit range saturate and NaN gives 0, so no input is undefined.
int32_t RoundToInt32Slow(double value);
inline int32_t RoundToInt32(double value) {
  if (value > -2147483648.0 && value < 2147483647.0) return static_cast<int32_t>(RoundSmall(value));
  return RoundToInt32Slow(value);
}

// Elements of a row beyond 32000 columns belong to the next row.
constexpr int32_t kArrayRowLength = 32000;

struct RVariable {
  int32_t id = 0;
  RValue value;  // the plain slot, also index 0

  RVariable() = default;
  RVariable(const RVariable& other) : id(other.id), value(other.value), rows_(other.rows_) { FindFirstRow(); }
  RVariable(RVariable&& other) noexcept : id(other.id), value(std::move(other.value)), rows_(std::move(other.rows_)) {
    FindFirstRow();
    other.FindFirstRow();
  }
  RVariable& operator=(const RVariable& other) {
    id = other.id;
    value = other.value;
    rows_ = other.rows_;
    FindFirstRow();
    return *this;
  }
  RVariable& operator=(RVariable&& other) noexcept {
    id = other.id;
    value = std::move(other.value);
    rows_ = std::move(other.rows_);
    FindFirstRow();
    other.FindFirstRow();
    return *this;
  }

  // The element k, or null when it does not exist yet (or k < 0).
  const RValue* Element(int32_t k) const {
    if (k < kArrayRowLength) return k < 0 ? nullptr : Element(0, k);
    return Element(k / kArrayRowLength, k % kArrayRowLength);
  }
  // The element in `row` and `column` (both at least 0), the same as
  // Element(row * 32000 + column). One-dimensional arrays are read without
  // going through the rows.
  const RValue* Element(int32_t row, int32_t column) const {
    if (row == 0) {
      if (column == 0) return &value;
      return static_cast<size_t>(column) < first_size_ ? first_ + column : nullptr;
    }
    auto r = static_cast<size_t>(row);
    auto c = static_cast<size_t>(column);
    if (r >= rows_.size() || c >= rows_[r].size()) return nullptr;
    return &rows_[r][c];
  }
  // The element k for writing, created with the elements before it in its
  // row (the real 0); k must not be negative.
  RValue* MakeElement(int32_t k);

  // rows[k / 32000][k % 32000], element 0 of row 0 unused (it is `value`).
  const std::vector<std::vector<RValue>>& Rows() const { return rows_; }
  void SetRows(std::vector<std::vector<RValue>> rows) {
    rows_ = std::move(rows);
    FindFirstRow();
  }

 private:
  void FindFirstRow() {
    first_ = rows_.empty() ? nullptr : rows_[0].data();
    first_size_ = rows_.empty() ? 0 : rows_[0].size();
  }

  std::vector<std::vector<RValue>> rows_;
  RValue* first_ = nullptr;  // rows_[0]'s elements, kept with every change of the rows
  size_t first_size_ = 0;
};

// How a read of a missing variable or element answers, from the game setting
// "uninitialised variables are 0".
enum class Uninitialised { kNotFound, kAsZero };

class CVariableList {
 public:
  static constexpr int32_t kVersion = 440;

  CVariableList() = default;
  CVariableList(const CVariableList& other) : variables_(other.variables_), index_(CopyIndex(other)) {}
  CVariableList(CVariableList&&) noexcept = default;
  CVariableList& operator=(const CVariableList& other) {
    if (this != &other) {
      variables_ = other.variables_;
      index_ = CopyIndex(other);
    }
    return *this;
  }
  CVariableList& operator=(CVariableList&&) noexcept = default;

  void Clear();
  // Deep copy of every variable with its plain slot and rows.
  void Assign(const CVariableList& other) { *this = other; }
  // Creates the variable and the element as needed; never fails. k < 0 is
  // ignored (the interpreter never forms it).
  void Set(int32_t id, int32_t k, const RValue& value);
  // The element for writing, created as for Set; null only for k < 0.
  RValue* Slot(int32_t id, int32_t k);
  // The element, or null when the variable or element does not exist.
  const RValue* Lookup(int32_t id, int32_t k) const;
  // Lookup with the setting applied: a missing element is not found, or the
  // real 0 and found.
  bool Get(int32_t id, int32_t k, RValue& out, Uninitialised mode) const;
  // Adds the variable with the real 0 unless it exists.
  void Declare(int32_t id);

  // Lookup and Slot that try position `hint` first and leave the position
  // found there. The interpreter keeps one hint per variable node: stores
  // fill in the same order run after run, so the guess is nearly always right.
  const RValue* LookupHinted(int32_t id, int32_t k, int32_t& hint) const {
    if (static_cast<uint32_t>(hint) < variables_.size() && variables_[hint].id == id && k >= 0) {
      return variables_[hint].Element(k);
    }
    return LookupSlow(id, k, hint);
  }
  RValue* SlotHinted(int32_t id, int32_t k, int32_t& hint) {
    if (static_cast<uint32_t>(hint) < variables_.size() && variables_[hint].id == id && k >= 0) {
      if (RValue* element = const_cast<RValue*>(variables_[hint].Element(k))) return element;
    }
    return SlotSlow(id, k, hint);
  }

  // Variables in the order in which they were first written.
  int32_t Count() const { return static_cast<int32_t>(variables_.size()); }
  const RVariable& At(int32_t i) const { return variables_[i]; }

  // The saved form: 440, the count, then per variable its id, plain slot and
  // rows. Load clears first and loads nothing more under another version.
  void Save(data::CStream& stream) const;
  void Load(data::CStream& stream);

 private:
  // Short lists are scanned from the newest entry; longer ones keep an index
  // so that instances with many variables stay fast.
  static constexpr size_t kIndexFrom = 8;

  int32_t Position(int32_t id) const;
  const RValue* LookupSlow(int32_t id, int32_t k, int32_t& hint) const;
  RValue* SlotSlow(int32_t id, int32_t k, int32_t& hint);
  int32_t PositionHinted(int32_t id, int32_t& hint) const {
    if (hint >= 0 && hint < Count() && variables_[hint].id == id) return hint;
    int32_t position = Position(id);
    if (position >= 0) hint = position;
    return position;
  }
  RVariable& Find(int32_t id);  // creates the variable if absent
  void Append(int32_t id);

  using Index = std::unordered_map<int32_t, int32_t>;
  static std::unique_ptr<Index> CopyIndex(const CVariableList& other) {
    return other.index_ ? std::make_unique<Index>(*other.index_) : nullptr;
  }

  std::vector<RVariable> variables_;
  // id -> position once the list is long, null before: kept out of line,
  // so that an instance's store takes little of its first cache line.
  std::unique_ptr<Index> index_;
};

// The saved form of one value: kind, real and text, all three always.
void SaveValue(data::CStream& stream, const RValue& value);
RValue LoadValue(data::CStream& stream);

}  // namespace brixel::code
