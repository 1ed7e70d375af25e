// RValue with its shared strings, and CVariableList with the array rule.
#include "code/Variable_Class.h"

#include <cmath>
#include <limits>
#include <utility>

#include "data/Support_Stream.h"

namespace brixel::code {

namespace {
// Str returns a reference, so a value that is not a string needs a lasting empty string to refer
// to; this one has static lifetime.
const std::string kEmptyText;
}

// Strings whose last value went away are kept for the next ones, a few per
// thread and only short ones: the short-lived strings that code makes (a
// character of a text, a number as text) then take no trip through the
// heap.
struct RValue::KeptStrings {
  // At most 32 strings are kept per thread; once the store is full, DeleteShared frees the rest.
  static constexpr int32_t kMost = 32;
  // Compared with capacity, not length, because Keep clears the text but keeps its buffer. A
  // reused string can then hold up to 64 characters with no new allocation.
  static constexpr size_t kLongest = 64;  // of the text's room
  SharedString* kept[kMost];
  int32_t count = 0;
  // A thread_local store is destroyed at thread exit, yet strings may still be released after that
  // by other destructors. Once this is set, Keep refuses them, and DeleteShared deletes them
  // instead of filing them in a store that is gone.
  bool closed = false;  // the thread is ending: strings freed from now on

  ~KeptStrings() {
    closed = true;
    while (count > 0) delete kept[--count];
  }
  // Last kept, first taken. A kept string's count reached 0, so it is set back to 1 for its new
  // single owner.
  SharedString* Take() {
    if (count == 0) return nullptr;
    SharedString* shared = kept[--count];
    shared->refs = 1;
    return shared;
  }
  // Clearing the text frees no room, so the kept capacity stays for the next Take.
  bool Keep(SharedString* shared) {
    if (count == kMost || closed || shared->text.capacity() > kLongest) return false;
    shared->text.clear();
    kept[count++] = shared;
    return true;
  }
};

thread_local RValue::KeptStrings RValue::kept_;

// A kept string's assign reuses its buffer; only an empty store sends the call to new, with a
// count of 1.
RValue::SharedString* RValue::NewShared(std::string_view text) {
  if (SharedString* shared = kept_.Take()) {
    shared->text.assign(text);
    return shared;
  }
  return new SharedString{1, std::string(text)};
}

RValue::SharedString* RValue::NewShared(std::string&& text) {
  if (SharedString* shared = kept_.Take()) {
    shared->text = std::move(text);
    return shared;
  }
  return new SharedString{1, std::move(text)};
}

// Either files the string for reuse or frees it, as Keep decides.
void RValue::DeleteShared(SharedString* shared) {
  if (!kept_.Keep(shared)) delete shared;
}

RValue::RValue(std::string_view text) : kind_(kString), str_(NewShared(text)) {}

RValue::RValue(std::string&& text) : kind_(kString), str_(NewShared(std::move(text))) {}

// When the other value's string is shared, it is counted before this value lets its own go. If
// both already share one string with a count of 2, Release drops it to 1 and then counting again
// would come too late; counting first goes 3, then 2, and the string is never freed while still
// held.
RValue& RValue::AssignSlow(const RValue& other) {
  if (this == &other) return *this;
  if (other.kind_ == kString) ++other.str_->refs;  // before Release: may share
  Release();
  kind_ = other.kind_;
  if (kind_ == kString) {
    str_ = other.str_;
  } else {
    real_ = other.real_;
  }
  return *this;
}

// Leaves the value as the real 0, so a released value never keeps a dangling pointer.
void RValue::ReleaseString() {
  if (--str_->refs == 0) DeleteShared(str_);
  kind_ = kReal;
  real_ = 0.0;
}

const std::string& RValue::Str() const { return kind_ == kString ? str_->text : kEmptyText; }

// Copy on write: a string held by more than one value is copied before it is handed out to change.
// With a count of 2, the old string drops to 1 and the copy starts at 1, so the other holder never
// sees the edit. A non-string becomes an empty string first.
std::string& RValue::MutableStr() {
  if (kind_ != kString) SetString({});
  if (str_->refs > 1) {
    --str_->refs;
    str_ = NewShared(std::string_view(str_->text));
  }
  return str_->text;
}

// When this value is the only holder, the text is written in place with no new shared string.
void RValue::SetString(std::string_view text) {
  if (kind_ == kString && str_->refs == 1) {
    str_->text.assign(text);
    return;
  }
  *this = RValue(text);
}

// Kinds are compared first, so the real 0 never equals the empty string.
bool RValue::operator==(const RValue& other) const {
  if (kind_ != other.kind_) return false;
  return kind_ == kReal ? real_ == other.real_ : Str() == other.Str();
}

// NaN gives 0. Ties round to even in the default mode, so 2.5 gives 2 and 3.5 gives 4.
// Out-of-range values saturate, so 3e9 gives INT32_MAX.
int32_t RoundToInt32Slow(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::nearbyint(value);  // the default mode rounds ties to even
  // The limits are checked before the cast, because converting an out-of-range double to int32_t
  // is undefined.
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

// --- CVariableList ---------------------------------------------------------

void CVariableList::Clear() {
  variables_.clear();
  index_.reset();
}

// Uses the hash index once it exists; before that, it scans from the end. Returns -1 when the id
// is absent.
int32_t CVariableList::Position(int32_t id) const {
  if (index_) {
    auto it = index_->find(id);
    return it == index_->end() ? -1 : it->second;
  }
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (variables_[i].id == id) return i;
  }
  return -1;
}

// Does not look for the id first; Find and Declare call it only after Position returns -1. Once
// the list grows past kIndexFrom, the index is built over every entry, and after that each new
// entry is added to it.
void CVariableList::Append(int32_t id) {
  variables_.emplace_back();
  variables_.back().id = id;
  int32_t position = Count() - 1;
  if (index_) {
    (*index_)[id] = position;
  } else if (variables_.size() > kIndexFrom) {
    index_ = std::make_unique<Index>();
    for (int32_t i = 0; i < Count(); ++i) (*index_)[variables_[i].id] = i;
  }
}

RVariable& CVariableList::Find(int32_t id) {
  int32_t position = Position(id);
  if (position < 0) {
    Append(id);
    position = Count() - 1;
  }
  return variables_[position];
}

// Element 0 is the plain value. Any other k is stored at row k / kArrayRowLength, column k %
// kArrayRowLength, so k = 2 * kArrayRowLength + 3 lands in row 2, column 3. Missing rows and
// columns are filled with default values.
RValue* RVariable::MakeElement(int32_t k) {
  if (k == 0) return &value;
  size_t row = static_cast<size_t>(k / kArrayRowLength);
  size_t column = static_cast<size_t>(k % kArrayRowLength);
  if (rows_.size() <= row) rows_.resize(row + 1);
  std::vector<RValue>& elements = rows_[row];
  if (elements.size() <= column) elements.resize(column + 1);
  FindFirstRow();
  return &elements[column];
}

// A negative index gives null and creates nothing; otherwise the variable is created when missing.
RValue* CVariableList::Slot(int32_t id, int32_t k) {
  if (k < 0) return nullptr;
  return Find(id).MakeElement(k);
}

// Like Slot, but finds the variable through the caller's hint. When the variable is appended, the
// hint is set to its new position.
RValue* CVariableList::SlotSlow(int32_t id, int32_t k, int32_t& hint) {
  if (k < 0) return nullptr;
  int32_t position = PositionHinted(id, hint);
  if (position < 0) {
    Append(id);
    position = hint = Count() - 1;
  }
  return variables_[position].MakeElement(k);
}

void CVariableList::Set(int32_t id, int32_t k, const RValue& value) {
  if (RValue* slot = Slot(id, k)) *slot = value;
}

// Only reads: creates no variable or element, and gives null for a missing id or a negative index.
const RValue* CVariableList::Lookup(int32_t id, int32_t k) const {
  int32_t position = Position(id);
  if (position < 0 || k < 0) return nullptr;
  return variables_[position].Element(k);
}

const RValue* CVariableList::LookupSlow(int32_t id, int32_t k, int32_t& hint) const {
  int32_t position = PositionHinted(id, hint);
  if (position < 0 || k < 0) return nullptr;
  return variables_[position].Element(k);
}

// In the kNotFound mode a missing value returns false and leaves out unchanged; in the other mode
// out is cleared and true is returned.
bool CVariableList::Get(int32_t id, int32_t k, RValue& out, Uninitialised mode) const {
  if (const RValue* value = Lookup(id, k)) {
    out = *value;
    return true;
  }
  if (mode == Uninitialised::kNotFound) return false;
  out.Clear();
  return true;
}

void CVariableList::Declare(int32_t id) {
  if (Position(id) < 0) Append(id);
}

// --- Saved form ------------------------------------------------------------

void SaveValue(data::CStream& stream, const RValue& value) {
  // All three fields are written whatever the kind; LoadValue reads them in the same order and
  // keeps either the text or the real, depending on the kind read.
  stream.WriteInt(value.GetKind());
  stream.WriteDouble(value.Real());
  stream.WriteString(value.Str());
}

RValue LoadValue(data::CStream& stream) {
  int32_t kind = stream.ReadInt();
  double real = stream.ReadDouble();
  std::string text = stream.ReadString();
  return kind == RValue::kString ? RValue(std::move(text)) : RValue(real);
}

void CVariableList::Save(data::CStream& stream) const {
  stream.WriteInt(kVersion);
  stream.WriteInt(Count());
  for (const RVariable& variable : variables_) {
    stream.WriteInt(variable.id);
    SaveValue(stream, variable.value);
    stream.WriteInt(static_cast<int32_t>(variable.Rows().size()));
    for (const std::vector<RValue>& row : variable.Rows()) {
      stream.WriteInt(static_cast<int32_t>(row.size()));
      for (const RValue& element : row) SaveValue(stream, element);
    }
  }
}

void CVariableList::Load(data::CStream& stream) {
  // The smallest saved value: a 4-byte kind, an 8-byte real and a 4-byte length for an empty text.
  // It is passed to ReadCount as the least size of one item.
  constexpr size_t kValueBytes = 4 + 8 + 4;  // kind, real, empty text
  Clear();
  // A stream of another version leaves the list empty, since Clear has already run.
  if (stream.ReadInt() != kVersion) return;
  // Each variable takes at least an id, one value and a row count: 4 + kValueBytes + 4 bytes.
  int32_t count = stream.ReadCount(4 + kValueBytes + 4);
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = stream.ReadInt();
    Append(id);
    RVariable& variable = variables_.back();
    variable.value = LoadValue(stream);
    std::vector<std::vector<RValue>> rows(static_cast<size_t>(stream.ReadCount(4)));
    for (std::vector<RValue>& row : rows) {
      int32_t length = stream.ReadCount(kValueBytes);
      row.reserve(length);
      for (int32_t j = 0; j < length; ++j) row.push_back(LoadValue(stream));
    }
    // The rows are built completely, then handed to the variable in one step.
    variable.SetRows(std::move(rows));
  }
}

}  // namespace brixel::code
