// CStream: the game-data stream. A growable in-memory byte stream with a
// read/write position, and the primitive values every stored record is made
// of: little-endian int32 and double, bool stored as int32, length-prefixed
// strings, raw and zlib-compressed blocks, BMP bitmaps and 32-bit images.
//
// Reading past the end, or a length or count that claims more bytes than
// remain, throws StreamError: the load sequence reports such a file as
// corrupted. Nothing is allocated for a length before it has been checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/Bitmap32.h"

namespace brixel::data {

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Reads a whole file; throws StreamError when it cannot be read.
  static CStream FromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
  void Seek(size_t position) { pos_ = position; }
  void Clear() { bytes_.clear(); pos_ = 0; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

  void ReadBytes(void* out, size_t count);
  std::vector<uint8_t> ReadBytes(size_t count);
  void WriteBytes(const void* data, size_t count);
  void WriteBytes(const std::vector<uint8_t>& data) { WriteBytes(data.data(), data.size()); }

  int32_t ReadInt();
  double ReadDouble();
  bool ReadBool();  // true when the stored int32 is greater than 0
  // `count` bools into bits packed eight to a byte, lowest bit first, in one
  // pass over the buffer; the unused high bits of the last byte are cleared.
  void ReadPackedBools(uint8_t* out, size_t count);
  std::string ReadString();
  CStream ReadRawBlock();
  CStream ReadCompressedBlock();
  // The same into `block`, whose memory is reused; it ends at position 0.
  void ReadCompressedBlock(CStream& block);
  // A bitmap that is absent or does not decode as a BMP file reads as nothing.
  std::optional<TBitmap32> ReadBitmap();
  // False when the version is not 800 or the stored image is cut short.
  bool ReadImage32(TBitmap32& image);

  // Reads an int32 count of items that each take at least `min_item_bytes`
  // bytes, and checks that the items can still be there.
  int32_t ReadCount(size_t min_item_bytes);

  void WriteInt(int32_t value);
  void WriteDouble(double value);
  void WriteBool(bool value);
  // `count` bits packed as ReadPackedBools reads them, each written as a bool.
  void WritePackedBools(const uint8_t* bits, size_t count);
  void WriteString(std::string_view value);
  void WriteRawBlock(const CStream& block);
  void WriteCompressedBlock(const CStream& block);
  void WriteBitmap(const std::optional<TBitmap32>& bitmap);
  void WriteImage32(const TBitmap32& image);

  // Two upper-case hex digits per byte, and back (clears, ends at position 0).
  std::string ToHex() const;
  void FromHex(std::string_view text);

 private:
  void Need(size_t count) const;

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

// zlib streams (RFC 1950). Inflate throws StreamError on damaged data.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size);
// Inflates into `out`, replacing its content but reusing its memory.
void InflateInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size);

// Windows bitmap files: decode any BMP into a 32-bit image, or nothing; encode
// a 32-bit image as a 32-bit BMP that keeps the alpha channel.
std::optional<TBitmap32> DecodeBmp(const std::vector<uint8_t>& file);
std::vector<uint8_t> EncodeBmp(const TBitmap32& image);

}  // namespace brixel::data
