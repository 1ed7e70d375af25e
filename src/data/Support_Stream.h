// CStream: the game-data stream. A growable in-memory byte stream with a
// read/write position, and the primitive values every stored record is made
// of: little-endian int32 and double, bool stored as int32, length-prefixed
// strings, raw and zlib-compressed blocks, BMP bitmaps and 32-bit images.
//
// Reading past the end, or a length or count that claims more bytes than
// remain, throws StreamError: the load sequence reports such a file as
// corrupted. Nothing is allocated for a length before it has been checked.
//
// A compressed block can also be read as it is inflated (OpenCompressedBlock):
// a block whose content is larger than a few megabytes is then never held
// whole, and large reads (pixels, raw blocks) inflate straight into their
// destination. Such a stream supports the reads only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// Every inflated block is held whole in memory or could be; a block that
// claims more than this is treated as damaged.
constexpr size_t kMaxInflatedBytes = size_t{1} << 30;
// Blocks whose content fits in this are inflated whole before they are read
// (the fuzzing build lowers it, so that both ways are taken often).
#if defined(BRIXEL_WHOLE_BLOCK_BYTES)
constexpr size_t kWholeBlockBytes = BRIXEL_WHOLE_BLOCK_BYTES;
#else
constexpr size_t kWholeBlockBytes = size_t{4} << 20;
#endif

// One zlib stream (RFC 1950) inflated on demand from bytes that stay in
// place. Its state is kept from one block to the next.
class CBlockInflater {
 public:
  CBlockInflater();
  ~CBlockInflater();
  CBlockInflater(const CBlockInflater&) = delete;
  CBlockInflater& operator=(const CBlockInflater&) = delete;

  // Begins the stream stored in [data, data + size), which must stay valid.
  void Start(const uint8_t* data, size_t size);
  // Up to `count` inflated bytes into `out`; fewer only at the stream's end.
  // Throws StreamError for damaged data, for input that ends before the
  // stream does and for more than kMaxInflatedBytes in all; the error then
  // sticks, and every later Read throws it again.
  size_t Read(uint8_t* out, size_t count);
  // Reads through the end of the stream, which checks it whole.
  void Finish();
  bool Ended() const { return ended_; }
  // At least as many bytes as Read can still give.
  size_t MostRemaining() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  size_t in_left_ = 0;  // input not yet handed to zlib
  size_t produced_ = 0;
  bool ended_ = true;
  std::string error_;
};

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Files are read into streams and written from them by the platform
  // layer (platform/Platform_StreamFile.h).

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
  // The same, but a content larger than `whole_limit` is not inflated whole:
  // `block` holds the first part and inflates the rest through `inflater` as
  // it is read. Both this stream and `inflater` must outlive the reading,
  // which CloseCompressedBlock ends.
  void OpenCompressedBlock(CStream& block, CBlockInflater& inflater, size_t whole_limit = kWholeBlockBytes);
  // Inflates what was not read of an opened block, so that a damaged or cut
  // block fails as it would have failed if inflated whole.
  void CloseCompressedBlock();
  // An upper bound of the bytes that remain (those not yet inflated too).
  size_t MostRemaining() const;
  // A bitmap that is absent or does not decode as a BMP file reads as nothing.
  std::optional<TBitmap32> ReadBitmap();
  // False when the version is not 800 or the stored image is cut short.
  bool ReadImage32(TBitmap32& image);

  // Reads an int32 count of items that each take at least `min_item_bytes`
  // bytes, and checks that the items can still be there.
  int32_t ReadCount(size_t min_item_bytes);
  // Passes over `count` bytes.
  void Skip(size_t count);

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
  void Need(size_t count);
  // Inflates more of an opened block until `count` bytes remain unread;
  // false when the block ends first.
  bool Pull(size_t count);

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  // Set while the rest of an opened block is still to be inflated.
  CBlockInflater* source_ = nullptr;
  size_t pull_bytes_ = kWholeBlockBytes;
};

// zlib streams (RFC 1950). Inflate throws StreamError on damaged data.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size);
// Inflates into `out`, replacing its content but reusing its memory. A
// content larger than `limit` is refused as too large.
void InflateInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit = kMaxInflatedBytes);
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size);

// Windows bitmap files: decode any BMP into a 32-bit image, or nothing; encode
// a 32-bit image as a 32-bit BMP that keeps the alpha channel.
std::optional<TBitmap32> DecodeBmp(const std::vector<uint8_t>& file);
std::vector<uint8_t> EncodeBmp(const TBitmap32& image);

}  // namespace brixel::data
