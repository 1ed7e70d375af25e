// The data structure classes and their text forms; see Support_Data_Structures.h.
#include "library/Support_Data_Structures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace brixel::library {

using code::RValue;

// --- Elements and their order ----------------------------------------------------

RValue RDSValue::StringValue() const { return text.IsString() ? text : RValue(std::string_view()); }

// A negative precision counts as its magnitude, so -0.01 and 0.01 compare alike.
void CValueOrder::SetPrecision(double precision) { precision_ = std::fabs(precision); }

// With a set precision p, two reals within p are equal: for p = 0.01, 1.0 and 1.005 match. With
// precision 0 the tolerance is relative: 1e-12 times the smaller magnitude, but never below 1e-12.
// So 1e6 and 1e6 + 1e-7 match (1e-7 <= 1e-6), while 0 and 1e-11 do not.
bool CValueOrder::RealsEqual(double a, double b) const {
  if (a == b) return true;  // also equal infinities, whose difference is no number
  double tolerance = precision_;
  if (tolerance == 0) tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return std::fabs(a - b) <= tolerance;
}

// Gives -1, 0 or 1 only, which Extreme relies on. Reals the tolerance calls equal give 0 even when
// their order differs.
int CValueOrder::Compare(const RDSValue& a, const RDSValue& b) const {
  if (!a.IsString() && !b.IsString()) {
    if (RealsEqual(a.real, b.real)) return 0;
    return a.real < b.real ? -1 : 1;
  }
  if (a.IsString() && b.IsString()) {
    // std::string compares its chars as unsigned bytes.
    int c = a.Str().compare(b.Str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Mixed kinds: every real sorts before every string.
  return a.IsString() ? 1 : -1;
}

// --- Text forms ------------------------------------------------------------------

namespace {

// Each kind writes its own header first, so a text written by one kind reads as kOtherKind in
// another.
constexpr int32_t kStackHeader = 101;
constexpr int32_t kQueueHeader = 201;
constexpr int32_t kListHeader = 301;
constexpr int32_t kMapHeader = 401;
constexpr int32_t kPriorityHeader = 501;
constexpr int32_t kGridHeader = 601;

// The smallest record of a value: kind, real and an empty text's length.
constexpr int64_t kMinValueBytes = 16;

// Writes a binary record straight as hexadecimal text.
class CHexWriter {
 public:
  // High nibble first, uppercase digits: the byte 0x3A becomes "3A".
  void Byte(uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text_ += kDigits[byte >> 4];
    text_ += kDigits[byte & 15];
  }
  // Lowest byte first, so 1 becomes "01000000"; CHexReader::Int assembles in the same order.
  void Int(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
  }
  // Writes the raw bit pattern, lowest byte first, so a real reads back bit for bit, infinities
  // included.
  void Real(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
  }
  // A value takes 16 + text-length bytes: kind (4), real (8), text length (4), then one byte per
  // char. Str() must give the text a string holds, and its length matches the chars written.
  void Value(const RDSValue& value) {
    Int(value.kind);
    Real(value.real);
    const std::string& text = value.Str();
    Int(static_cast<int32_t>(text.size()));
    for (char c : text) Byte(static_cast<uint8_t>(c));
  }
  // Writes no count; each caller writes its count or sizes before this.
  void Values(const std::vector<RDSValue>& values) {
    for (const RDSValue& value : values) Value(value);
  }
  // Moves the text out, so call it once, at the end.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Accepts either case, though the writer writes uppercase; -1 makes Byte mark damage.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a binary record from hexadecimal text, two characters a byte (a
// trailing single character is no byte). Any fault sets `damaged`; reads
// after a fault give 0, so callers check once at the end of a loop.
class CHexReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit CHexReader(std::string_view text) : text_(text) {}

  // Stays set once set; no read clears it.
  bool damaged = false;

  // Bytes left to read.
  int64_t Left() const { return static_cast<int64_t>((text_.size() - pos_) / 2); }

  // Left() < 1 covers a lone trailing character. Bad digits still consume their two characters,
  // but every later read returns 0 anyway.
  uint8_t Byte() {
    if (damaged || Left() < 1) {
      damaged = true;
      return 0;
    }
    int high = HexDigit(text_[pos_]);
    int low = HexDigit(text_[pos_ + 1]);
    pos_ += 2;
    if (high < 0 || low < 0) {
      damaged = true;
      return 0;
    }
    return static_cast<uint8_t>(high * 16 + low);
  }
  // Lowest byte first, matching CHexWriter::Int; after damage the result is 0.
  int32_t Int() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(bits);
  }
  double Real() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A count of records of at least `record_bytes` bytes each; a negative
  // count or one the text cannot hold is damage.
  int32_t Count(int64_t record_bytes) {
    // Rejects a count before anything is reserved for it. With 100 hex characters left (50 bytes)
    // and 16-byte records, at most 3 fit, so a count of 4 is damage.
    int32_t count = Int();
    if (count < 0 || count > Left() / record_bytes) damaged = true;
    // Also 0 when an earlier read already did damage, so the caller's loop then reads nothing.
    return damaged ? 0 : count;
  }
  // Checked before allocating: the kind must be one of the two known ones, and the length no more
  // than the bytes left. A length of 0 leaves `text` default, for which StringValue gives an empty
  // string.
  RDSValue Value() {
    RDSValue value;
    value.kind = Int();
    value.real = Real();
    int32_t length = Int();
    if (value.kind != RDSValue::kReal && value.kind != RDSValue::kString) damaged = true;
    if (length < 0 || length > Left()) damaged = true;
    // On damage no partly read value escapes; the default value is returned.
    if (damaged) return RDSValue();
    if (length > 0) {
      std::string text(static_cast<size_t>(length), '\0');
      for (char& c : text) c = static_cast<char>(Byte());
      value.text = RValue(std::move(text));
    }
    return value;
  }
  // Stops at the first damage rather than reading count zeros. `out` is cleared even when nothing
  // is read.
  bool Values(std::vector<RDSValue>& out, int32_t count) {
    out.clear();
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !damaged; ++i) out.push_back(Value());
    return !damaged;
  }

  // Reads the header: kOtherKind for a text too short for one or holding
  // another kind's, kDamaged for one that is not hexadecimal.
  ReadResult Header(int32_t expected) {
    // Fewer than 4 bytes, an empty text included, counts as another kind, not damage. Only non-hex
    // digits in the header are damage.
    if (Left() < 4) return ReadResult::kOtherKind;
    int32_t header = Int();
    if (damaged) return ReadResult::kDamaged;
    return header == expected ? ReadResult::kRead : ReadResult::kOtherKind;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Reads a header, a count and that many values, for stacks and lists.
ReadResult ReadCountedValues(std::string_view text, int32_t header, std::vector<RDSValue>& items) {
  // Reads into a local so that `items` is left as it was on any failure.
  CHexReader reader(text);
  ReadResult result = reader.Header(header);
  if (result != ReadResult::kRead) return result;
  std::vector<RDSValue> read;
  reader.Values(read, reader.Count(kMinValueBytes));
  if (reader.damaged) return ReadResult::kDamaged;
  items = std::move(read);
  return ReadResult::kRead;
}

// Writes the header, the count, then the values in order.
std::string WriteCountedValues(int32_t header, const std::vector<RDSValue>& items) {
  CHexWriter writer;
  writer.Int(header);
  writer.Int(static_cast<int32_t>(items.size()));
  writer.Values(items);
  return writer.Take();
}

// Reads a header, a count and two arrays of that many values, for maps and
// priority queues.
ReadResult ReadPairs(std::string_view text, int32_t header, std::vector<RDSValue>& first,
                     std::vector<RDSValue>& second) {
  // Both arrays are read whole, the first and then the second, not interleaved. The count is
  // checked against two minimal records per pair. Neither output changes unless both are read.
  CHexReader reader(text);
  ReadResult result = reader.Header(header);
  if (result != ReadResult::kRead) return result;
  int32_t count = reader.Count(2 * kMinValueBytes);
  std::vector<RDSValue> read_first, read_second;
  reader.Values(read_first, count);
  reader.Values(read_second, count);
  if (reader.damaged) return ReadResult::kDamaged;
  first = std::move(read_first);
  second = std::move(read_second);
  return ReadResult::kRead;
}

// The count comes from `first`. `second` must be as long, since the reader reads that count for
// each array.
std::string WritePairs(int32_t header, const std::vector<RDSValue>& first, const std::vector<RDSValue>& second) {
  CHexWriter writer;
  writer.Int(header);
  writer.Int(static_cast<int32_t>(first.size()));
  writer.Values(first);
  writer.Values(second);
  return writer.Take();
}

}  // namespace

// --- Stack -----------------------------------------------------------------------

std::string CDS_Stack::Write() const { return WriteCountedValues(kStackHeader, items); }
// On failure the stack keeps its elements.
ReadResult CDS_Stack::Read(std::string_view text) { return ReadCountedValues(text, kStackHeader, items); }

// --- Queue -----------------------------------------------------------------------

void CDS_Queue::Enqueue(const RDSValue& value) {
  // The storage grows in steps of 16 slots.
  if (static_cast<size_t>(end) >= items.size()) items.resize(static_cast<size_t>(end) + 16);
  // Slots from `head` to `end` are live, those before `head` are dead; the storage only grows
  // here, 16 slots past `end`.
  items[static_cast<size_t>(end)] = value;
  ++end;
}

// An empty queue (`head == end`) gives a default value. Compaction example: head 20, end 30 gives
// 20 > 16 and 20 > 15, so the 10 live elements move to slots 0…9, end becomes 10 and head 0. The
// storage keeps its size.
RDSValue CDS_Queue::Dequeue() {
  RDSValue front;
  if (head != end) front = items[static_cast<size_t>(head++)];
  // Once more than 16 slots before the front are dead and they outnumber the
  // live ones, the live elements move to the start of the storage.
  if (head > 16 && head > end / 2) {
    for (int32_t i = head; i < end; ++i) items[static_cast<size_t>(i - head)] = items[static_cast<size_t>(i)];
    end -= head;
    head = 0;
  }
  return front;
}

// End comes before head, then the storage length and every slot, dead ones too, so Read restores
// the exact layout.
std::string CDS_Queue::Write() const {
  CHexWriter writer;
  writer.Int(kQueueHeader);
  writer.Int(end);
  writer.Int(head);
  writer.Int(static_cast<int32_t>(items.size()));
  writer.Values(items);
  return writer.Take();
}

// The queue changes only after the whole text has read without damage.
ReadResult CDS_Queue::Read(std::string_view text) {
  CHexReader reader(text);
  ReadResult result = reader.Header(kQueueHeader);
  if (result != ReadResult::kRead) return result;
  int32_t read_end = reader.Int();
  int32_t read_head = reader.Int();
  int32_t length = reader.Count(kMinValueBytes);
  // The live range must lie within the storage.
  if (read_head < 0 || read_head > read_end || read_end > length) reader.damaged = true;
  std::vector<RDSValue> read;
  reader.Values(read, length);
  if (reader.damaged) return ReadResult::kDamaged;
  head = read_head;
  end = read_end;
  items = std::move(read);
  return ReadResult::kRead;
}

// --- List ------------------------------------------------------------------------

int32_t CDS_List::FindIndex(const RDSValue& value, const CValueOrder& order) const {
  // First match under the order's equality, so reals within the precision match; -1 when there is
  // none.
  for (size_t i = 0; i < items.size(); ++i) {
    if (order.Equal(items[i], value)) return static_cast<int32_t>(i);
  }
  return -1;
}

// An insertion sort that stops at the first pair already in order. Ascending keeps equal elements
// in their order. Descending swaps past equal ones too, so a later equal element moves before an
// earlier one.
void CDS_List::Sort(bool ascending, const CValueOrder& order) {
  for (size_t i = 1; i < items.size(); ++i) {
    for (size_t j = i; j >= 1; --j) {
      bool greater = order.Compare(items[j - 1], items[j]) > 0;
      if (greater != ascending) break;
      std::swap(items[j - 1], items[j]);
    }
  }
}

std::string CDS_List::Write() const { return WriteCountedValues(kListHeader, items); }
ReadResult CDS_List::Read(std::string_view text) { return ReadCountedValues(text, kListHeader, items); }

// --- Map -------------------------------------------------------------------------

// Both searches halve the range down to fewer than 8 keys and scan the rest.

int32_t CDS_Map::LowerBound(const RDSValue& probe, const CValueOrder& order) const {
  // The first index whose key is at least `probe`, or -1 when none is (also for an empty map,
  // where hi starts at -1). The answer stays within lo…hi while the range halves.
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  while (hi - lo >= 8) {
    int32_t mid = (lo + hi) / 2;
    if (order.Compare(Key(mid), probe) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (int32_t i = lo; i <= hi; ++i) {
    if (order.Compare(Key(i), probe) >= 0) return i;
  }
  return -1;
}

// The last index whose key is at most `probe`, or -1. Add inserts just after it, so equal keys
// stay in the order they were added: for keys [1, 3, 3, 5], adding 3 goes to index 3, and adding 0
// to index 0.
int32_t CDS_Map::UpperNeighbour(const RDSValue& probe, const CValueOrder& order) const {
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  while (hi - lo >= 8) {
    int32_t mid = (lo + hi) / 2;
    if (order.Compare(Key(mid), probe) > 0) {
      hi = mid - 1;
    } else {
      lo = mid;
    }
  }
  for (int32_t i = hi; i >= lo; --i) {
    if (order.Compare(Key(i), probe) <= 0) return i;
  }
  return -1;
}

// Compare gives 0 exactly when Equal holds, so a lower bound that is not equal means no key
// matches.
int32_t CDS_Map::FindEqual(const RDSValue& probe, const CValueOrder& order) const {
  int32_t at = LowerBound(probe, order);
  if (at < 0 || !order.Equal(Key(at), probe)) return -1;
  return at;
}

// Reuses a freed slot before growing, so a pair's slot index stays fixed while it lives; order_
// holds these slot indices in key order.
uint32_t CDS_Map::Place(const RDSValue& key, const RDSValue& value) {
  if (free_.empty()) {
    pairs_.push_back(Pair{key, value});
    return static_cast<uint32_t>(pairs_.size() - 1);
  }
  const uint32_t place = free_.back();
  free_.pop_back();
  pairs_[place] = Pair{key, value};
  return place;
}

void CDS_Map::Add(const RDSValue& key, const RDSValue& value, const CValueOrder& order) {
  size_t at = static_cast<size_t>(UpperNeighbour(key, order) + 1);
  const uint32_t place = Place(key, value);
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), place);
}

void CDS_Map::RemoveAt(int32_t i) {
  const uint32_t place = order_[static_cast<size_t>(i)];
  pairs_[place] = Pair();  // lets go of its strings now
  free_.push_back(place);
  // `i` is a position in key order, not a slot; the slot goes to the free list for the next Place.
  order_.erase(order_.begin() + i);
}

// Writes pairs in key order; slots and the free list are not written.
std::string CDS_Map::Write() const {
  std::vector<RDSValue> keys;
  std::vector<RDSValue> values;
  keys.reserve(order_.size());
  values.reserve(order_.size());
  for (int32_t i = 0; i < Count(); ++i) {
    keys.push_back(Key(i));
    values.push_back(Value(i));
  }
  return WritePairs(kMapHeader, keys, values);
}

// The map changes only after a good read. The keys are taken in the text's order without sorting,
// so the text must list them in order as Write does.
ReadResult CDS_Map::Read(std::string_view text) {
  std::vector<RDSValue> keys;
  std::vector<RDSValue> values;
  ReadResult result = ReadPairs(text, kMapHeader, keys, values);
  if (result != ReadResult::kRead) return result;
  *this = CDS_Map();
  for (size_t i = 0; i < keys.size(); ++i) order_.push_back(Place(keys[i], values[i]));
  return result;
}

// --- Priority queue --------------------------------------------------------------

int32_t CDS_Priority::Find(const RDSValue& value, const CValueOrder& order) const {
  // Linear search under the order's equality, with the precision applied to reals.
  for (size_t i = 0; i < values.size(); ++i) {
    if (order.Equal(values[i], value)) return static_cast<int32_t>(i);
  }
  return -1;
}

// sign 1 finds the greatest priority, -1 the smallest; ties keep the earliest index, since only a
// strict win replaces `best`.
int32_t CDS_Priority::Extreme(int sign, const CValueOrder& order) const {
  if (priorities.empty()) return -1;
  size_t best = 0;
  for (size_t i = 1; i < priorities.size(); ++i) {
    if (order.Compare(priorities[i], priorities[best]) == sign) best = i;
  }
  return static_cast<int32_t>(best);
}

// Moves the last pair into the removed position, so removal costs no shifting but changes where
// that last pair sits. values and priorities move together, keeping their positions paired.
void CDS_Priority::RemoveAt(int32_t position) {
  size_t at = static_cast<size_t>(position);
  if (at + 1 != values.size()) {
    values[at] = std::move(values.back());
    priorities[at] = std::move(priorities.back());
  }
  values.pop_back();
  priorities.pop_back();
}

// The text form holds the priorities first, then the values.
std::string CDS_Priority::Write() const { return WritePairs(kPriorityHeader, priorities, values); }
// Same order as Write, priorities before values; on failure both arrays stay as they were.
ReadResult CDS_Priority::Read(std::string_view text) { return ReadPairs(text, kPriorityHeader, priorities, values); }

// --- Grid ------------------------------------------------------------------------

CDS_Grid::CDS_Grid(int32_t width, int32_t height)
    : width_(width), height_(height), cells_(static_cast<size_t>(int64_t{width} * height)) {}

// Cells are stored column by column (x * height + y). The overlap of old and new sizes is kept,
// and the rest starts as default values: going from 3×2 to 2×4 keeps x < 2, y < 2.
void CDS_Grid::Resize(int32_t width, int32_t height) {
  std::vector<RDSValue> cells(static_cast<size_t>(int64_t{width} * height));
  int32_t keep_width = std::min(width, width_);
  int32_t keep_height = std::min(height, height_);
  for (int32_t x = 0; x < keep_width; ++x) {
    for (int32_t y = 0; y < keep_height; ++y) {
      cells[static_cast<size_t>(int64_t{x} * height + y)] = std::move(Cell(x, y));
    }
  }
  width_ = width;
  height_ = height;
  cells_ = std::move(cells);
}

// No cell count is written; Read derives it from width × height.
std::string CDS_Grid::Write() const {
  CHexWriter writer;
  writer.Int(kGridHeader);
  writer.Int(width_);
  writer.Int(height_);
  writer.Values(cells_);
  return writer.Take();
}

ReadResult CDS_Grid::Read(std::string_view text) {
  CHexReader reader(text);
  ReadResult result = reader.Header(kGridHeader);
  if (result != ReadResult::kRead) return result;
  int32_t width = reader.Int();
  int32_t height = reader.Int();
  // The 64-bit product cannot overflow, and the check against bytes left bounds width × height
  // before any allocation, so the int32 product below fits.
  if (width < 0 || height < 0 || int64_t{width} * height > reader.Left() / kMinValueBytes) reader.damaged = true;
  if (reader.damaged) return ReadResult::kDamaged;
  std::vector<RDSValue> cells;
  reader.Values(cells, width * height);
  if (reader.damaged) return ReadResult::kDamaged;
  width_ = width;
  height_ = height;
  cells_ = std::move(cells);
  return ReadResult::kRead;
}

}  // namespace brixel::library
