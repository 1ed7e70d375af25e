// One definition per stored record, for reading and for writing.
//
// A record type describes its stored layout once, in a member template
//
//   template <class IO> bool Transfer(IO& io);
//
// that calls io.Int(field), io.String(field), io.Version(800) and so on in
// stored order. RecordReader fills the fields from a stream; RecordWriter
// writes them. Because the runner and brixel-pack run the same function, the
// reader and the writer cannot drift apart. Conditional parts test the fields
// already transferred, which hold the same values on both sides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Support_Stream.h"

namespace brixel::data {

class RecordReader {
 public:
  static constexpr bool kReading = true;
  // Compressed blocks whose content is larger than `whole_block_limit` are
  // read as they are inflated rather than inflated whole first.
  explicit RecordReader(CStream& stream, size_t whole_block_limit = kWholeBlockBytes)
      : s_(stream), whole_block_limit_(whole_block_limit) {}
  CStream& Stream() { return s_; }

  // Reads the version and tells whether it is the expected one.
  bool Version(int32_t expected) { return s_.ReadInt() == expected; }
  void Int(int32_t& v) { v = s_.ReadInt(); }
  void Double(double& v) { v = s_.ReadDouble(); }
  void Bool(bool& v) { v = s_.ReadBool(); }
  // `count` bools, one int32 each, into bits packed eight to a byte, lowest
  // bit first (collision masks); `v` holds at least (count + 7) / 8 bytes.
  void PackedBools(std::vector<uint8_t>& v, size_t count) { s_.ReadPackedBools(v.data(), count); }
  void String(std::string& v) { v = s_.ReadString(); }
  void RawBlock(std::vector<uint8_t>& v) { v = std::move(s_.ReadRawBlock().Bytes()); }
  void Bitmap(std::optional<TBitmap32>& v) { v = s_.ReadBitmap(); }
  bool Image32(TBitmap32& v) { return s_.ReadImage32(v); }
  void Bytes(uint8_t* data, size_t n) { s_.ReadBytes(data, n); }
  // A count of items that each take at least `min_item_bytes` stored bytes.
  void Count(int32_t& n, size_t min_item_bytes) { n = s_.ReadCount(min_item_bytes); }

  // Runs `body(RecordReader&)` on the content of the next compressed block.
  // Every block read at this level inflates into the same buffer, so a long
  // section does not allocate and fill a fresh one per entry; a large block
  // is inflated as it is read. Either way the whole block is inflated and
  // checked before the result counts, so that a damaged block fails the
  // same whatever the record made of its first part.
  template <class F>
  auto Compressed(F&& body) {
    s_.OpenCompressedBlock(block_, inflater_, whole_block_limit_);
    RecordReader inner(block_, whole_block_limit_);
    try {
      auto result = body(inner);
      block_.CloseCompressedBlock();
      return result;
    } catch (...) {
      block_.CloseCompressedBlock();
      throw;
    }
  }

  // A list whose int32 count is stored first; `item(io, element)` transfers one.
  template <class T, class F>
  void List(std::vector<T>& items, size_t min_item_bytes, F&& item) {
    int32_t n = 0;
    Count(n, min_item_bytes);
    items.clear();
    items.resize(static_cast<size_t>(n));
    for (auto& element : items) item(*this, element);
  }

 private:
  CStream& s_;
  size_t whole_block_limit_;
  CStream block_;  // the content of the compressed block being read
  CBlockInflater inflater_;
};

class RecordWriter {
 public:
  static constexpr bool kReading = false;
  explicit RecordWriter(CStream& stream) : s_(stream) {}
  CStream& Stream() { return s_; }

  bool Version(int32_t expected) {
    s_.WriteInt(expected);
    return true;
  }
  void Int(const int32_t& v) { s_.WriteInt(v); }
  void Double(const double& v) { s_.WriteDouble(v); }
  void Bool(const bool& v) { s_.WriteBool(v); }
  void PackedBools(const std::vector<uint8_t>& v, size_t count) { s_.WritePackedBools(v.data(), count); }
  void String(const std::string& v) { s_.WriteString(v); }
  void RawBlock(const std::vector<uint8_t>& v) { s_.WriteRawBlock(CStream(v)); }
  void Bitmap(const std::optional<TBitmap32>& v) { s_.WriteBitmap(v); }
  bool Image32(const TBitmap32& v) {
    s_.WriteImage32(v);
    return true;
  }
  void Bytes(const uint8_t* data, size_t n) { s_.WriteBytes(data, n); }
  void Count(const int32_t& n, size_t) { s_.WriteInt(n); }

  template <class F>
  auto Compressed(F&& body) {
    CStream block;
    RecordWriter inner(block);
    auto result = body(inner);
    s_.WriteCompressedBlock(block);
    return result;
  }

  template <class T, class F>
  void List(std::vector<T>& items, size_t, F&& item) {
    s_.WriteInt(static_cast<int32_t>(items.size()));
    for (auto& element : items) item(*this, element);
  }

 private:
  CStream& s_;
};

// Convenience entry points for a record type with a Transfer member.
template <class Record>
bool ReadRecord(CStream& stream, Record& record) {
  RecordReader io(stream);
  return record.Transfer(io);
}

template <class Record>
void WriteRecord(CStream& stream, Record& record) {
  RecordWriter io(stream);
  record.Transfer(io);
}

}  // namespace brixel::data
