// The game-data stream and its primitive values; see Support_Stream.h.
//
// A block inflated whole goes through libdeflate, about twice as fast as zlib
// on whole buffers; zlib inflates the blocks read as they are inflated,
// deflates what is written, and says what is wrong with a block libdeflate
// refuses, so that every damaged block fails with the same message.
#include "data/Support_Stream.h"

#include <libdeflate.h>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fstream>
#include <limits>

namespace brixel::data {

namespace {

constexpr size_t kZlibChunk = 32768;
constexpr int32_t kImageVersion = 800;

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The room a buffer starts with for a block of `size` compressed bytes:
// blocks usually inflate to a few times their size, so that, or the room the
// buffer already has, within the limit.
void FirstRoom(std::vector<uint8_t>& out, size_t size, size_t limit) {
  out.resize(std::min(limit, std::max({out.size(), kZlibChunk, size * 4})));
}
// Twice the room, taking the memory the buffer already holds before asking
// for more; within the limit.
void MoreRoom(std::vector<uint8_t>& out, size_t limit) {
  out.resize(std::min(limit, std::max(out.size() * 2, out.capacity())));
}

// Inflates with zlib, which tells a damaged block from one cut short.
void ZlibInflateInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw StreamError("zlib cannot start");
  FirstRoom(out, size, limit);
  size_t produced = 0;
  size_t consumed = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (produced == out.size()) {
      if (out.size() >= limit) {
        inflateEnd(&z);
        out.clear();
        throw StreamError("compressed block too large");
      }
      MoreRoom(out, limit);
    }
    size_t in_now = std::min(size - consumed, size_t{std::numeric_limits<uInt>::max()});
    size_t out_now = std::min(out.size() - produced, size_t{std::numeric_limits<uInt>::max()});
    z.next_in = const_cast<Bytef*>(data + consumed);
    z.avail_in = static_cast<uInt>(in_now);
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out_now);
    rc = inflate(&z, Z_NO_FLUSH);
    consumed += in_now - z.avail_in;
    produced += out_now - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      inflateEnd(&z);
      out.clear();
      throw StreamError("damaged compressed block");
    }
    if (rc == Z_BUF_ERROR && consumed == size && produced < out.size()) {
      inflateEnd(&z);
      out.clear();
      throw StreamError("compressed block cut short");
    }
  }
  inflateEnd(&z);
  out.resize(produced);
}

// libdeflate's state, made on first use and kept for every later block of the
// thread; null when it could not be made, and zlib then inflates alone.
libdeflate_decompressor* Decompressor() {
  struct Holder {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ~Holder() { libdeflate_free_decompressor(decompressor); }
  };
  thread_local Holder holder;
  return holder.decompressor;
}

enum class WholeInflate { kDone, kOverLimit, kRefused };

// Inflates the zlib stream in [data, data + size) whole into `out`, reusing
// its memory. libdeflate needs room for the whole content: the buffer starts
// as zlib's above and doubles each time the content proves larger, so that
// it never holds more than twice what the stream makes.
// kRefused: damaged, cut short or empty, or libdeflate is missing; `out`
// then holds nothing of use.
WholeInflate InflateWhole(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
  libdeflate_decompressor* decompressor = Decompressor();
  if (!decompressor) return WholeInflate::kRefused;
  FirstRoom(out, size, limit);
  for (;;) {
    size_t made = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, data, size, out.data(), out.size(), &made);
    if (result == LIBDEFLATE_SUCCESS) {
      out.resize(made);
      return WholeInflate::kDone;
    }
    if (result != LIBDEFLATE_INSUFFICIENT_SPACE) return WholeInflate::kRefused;
    if (out.size() >= limit) return WholeInflate::kOverLimit;
    MoreRoom(out, limit);
  }
}

}  // namespace

void CStream::Need(size_t count) {
  if (count > Remaining() && !(source_ && Pull(count))) throw StreamError("read past the end of the stream");
}

size_t CStream::MostRemaining() const {
  const size_t rest = source_ ? source_->MostRemaining() : 0;
  return Remaining() + std::min(rest, kMaxInflatedBytes);
}

bool CStream::Pull(size_t count) {
  if (count > MostRemaining()) return false;
  // Drop what was read, then inflate at least a refill's worth behind the rest.
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(std::min(pos_, bytes_.size())));
  pos_ = 0;
  while (bytes_.size() < count && !source_->Ended()) {
    const size_t have = bytes_.size();
    bytes_.resize(have + std::max(count - have, pull_bytes_));
    bytes_.resize(have + source_->Read(bytes_.data() + have, bytes_.size() - have));
  }
  return bytes_.size() >= count;
}

void CStream::ReadBytes(void* out, size_t count) {
  if (count <= Remaining()) {
    if (count) std::memcpy(out, bytes_.data() + pos_, count);
    pos_ += count;
    return;
  }
  if (!source_ || count - Remaining() < pull_bytes_) {
    Need(count);
    std::memcpy(out, bytes_.data() + pos_, count);
    pos_ += count;
    return;
  }
  // A large read of an opened block: what is held, then the rest inflated
  // straight into place.
  if (count > MostRemaining()) throw StreamError("read past the end of the stream");
  const size_t held = Remaining();
  if (held) std::memcpy(out, bytes_.data() + pos_, held);
  pos_ += held;
  const size_t rest = count - held;
  if (source_->Read(static_cast<uint8_t*>(out) + held, rest) < rest)
    throw StreamError("read past the end of the stream");
}

std::vector<uint8_t> CStream::ReadBytes(size_t count) {
  if (count > MostRemaining()) throw StreamError("read past the end of the stream");
  if (!source_) {
    std::vector<uint8_t> out(bytes_.begin() + static_cast<ptrdiff_t>(pos_),
                             bytes_.begin() + static_cast<ptrdiff_t>(pos_ + count));
    pos_ += count;
    return out;
  }
  std::vector<uint8_t> out(count);
  ReadBytes(out.data(), count);
  return out;
}

void CStream::Skip(size_t count) {
  while (count > Remaining()) {
    if (!source_) throw StreamError("read past the end of the stream");
    count -= Remaining();
    pos_ = bytes_.size();
    Need(std::min(count, pull_bytes_));
  }
  pos_ += count;
}

void CStream::WriteBytes(const void* data, size_t count) {
  if (count == 0) return;
  if (pos_ + count > bytes_.size()) bytes_.resize(pos_ + count);
  std::memcpy(bytes_.data() + pos_, data, count);
  pos_ += count;
}

int32_t CStream::ReadInt() {
  uint8_t b[4];
  ReadBytes(b, 4);
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                              uint32_t{b[3]} << 24);
}

double CStream::ReadDouble() {
  uint8_t b[8];
  ReadBytes(b, 8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool CStream::ReadBool() { return ReadInt() > 0; }

namespace {

// `count` stored bools (int32 each) into bits, from bit 0 of `out` on.
void PackBools(const uint8_t* in, uint8_t* out, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen stored int32 at a time: compare with zero, narrow to bytes and
  // gather their top bits, which are the sixteen bits in order.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16, in += 64) {
    const __m128i a = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), zero);
    const __m128i b = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), zero);
    const __m128i c = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), zero);
    const __m128i d = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48)), zero);
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
    out[i / 8] = static_cast<uint8_t>(bits);
    out[i / 8 + 1] = static_cast<uint8_t>(bits >> 8);
  }
#endif
  for (; i < count; ++i, in += 4) {
    const uint32_t u = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
    const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
    if ((i & 7) == 0) out[i / 8] = 0;
    if (static_cast<int32_t>(u) > 0) out[i / 8] |= bit;
  }
}

}  // namespace

void CStream::ReadPackedBools(uint8_t* out, size_t count) {
  if (count > MostRemaining() / 4) throw StreamError("read past the end of the stream");
  // An opened block is packed a refill at a time, in whole bytes of bits.
  size_t done = 0;
  while (done < count) {
    size_t now = std::min(count - done, Remaining() / 4);
    if (now < count - done) now &= ~size_t{7};
    if (now == 0) {
      Need(std::min(count - done, pull_bytes_ / 4 + 8) * 4);
      continue;
    }
    PackBools(bytes_.data() + pos_, out + done / 8, now);
    pos_ += now * 4;
    done += now;
  }
}

std::string CStream::ReadString() {
  int32_t n = ReadInt();
  if (n <= 0) return {};
  Need(static_cast<size_t>(n));
  std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return s;
}

int32_t CStream::ReadCount(size_t min_item_bytes) {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("negative count");
  // Of an opened block, the items' least bytes are inflated ahead to check.
  if (min_item_bytes > 0 && static_cast<size_t>(n) > Remaining() / min_item_bytes &&
      !(source_ && Pull(static_cast<size_t>(n) * min_item_bytes)))
    throw StreamError("count larger than the data that remains");
  return n;
}

CStream CStream::ReadRawBlock() {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("negative block length");
  return CStream(ReadBytes(static_cast<size_t>(n)));
}

CStream CStream::ReadCompressedBlock() {
  CStream block;
  ReadCompressedBlock(block);
  return block;
}

void CStream::ReadCompressedBlock(CStream& block) {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("negative block length");
  Need(static_cast<size_t>(n));
  block.pos_ = 0;
  block.source_ = nullptr;
  InflateInto(bytes_.data() + pos_, static_cast<size_t>(n), block.bytes_);
  pos_ += static_cast<size_t>(n);
}

void CStream::OpenCompressedBlock(CStream& block, CBlockInflater& inflater, size_t whole_limit) {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("negative block length");
  Need(static_cast<size_t>(n));
  const uint8_t* data = bytes_.data() + pos_;
  pos_ += static_cast<size_t>(n);
  block.source_ = nullptr;
  block.pos_ = 0;
  block.pull_bytes_ = std::max<size_t>(whole_limit, 64);
  // Most blocks fit the whole-block limit and are inflated at once into
  // memory that is reused.
  std::vector<uint8_t>& out = block.bytes_;
  if (InflateWhole(data, static_cast<size_t>(n), out, whole_limit) == WholeInflate::kDone) return;
  // A larger block is read as it is inflated, from as much as the limit
  // allows at once; a damaged one fails here or as it is read, as it would
  // have failed inflated whole.
  inflater.Start(data, static_cast<size_t>(n));
  FirstRoom(out, static_cast<size_t>(n), whole_limit);
  size_t produced = 0;
  for (;;) {
    produced += inflater.Read(out.data() + produced, out.size() - produced);
    if (inflater.Ended() || out.size() >= whole_limit) break;
    MoreRoom(out, whole_limit);
  }
  out.resize(produced);
  if (!inflater.Ended()) block.source_ = &inflater;
}

void CStream::CloseCompressedBlock() {
  if (!source_) return;
  CBlockInflater* source = source_;
  source_ = nullptr;
  source->Finish();
}

std::optional<TBitmap32> CStream::ReadBitmap() {
  if (!ReadBool()) return std::nullopt;
  CStream block = ReadCompressedBlock();
  return DecodeBmp(block.Bytes());
}

bool CStream::ReadImage32(TBitmap32& image) {
  try {
    if (ReadInt() != kImageVersion) return false;
    int32_t w = ReadInt();
    int32_t h = ReadInt();
    if (static_cast<int64_t>(w) * h < 1) {
      image = TBitmap32();
      image.width = std::max(w, 0);
      image.height = std::max(h, 0);
      return true;
    }
    if (w <= 0 || h <= 0) return false;
    int32_t n = ReadInt();
    uint64_t need = uint64_t(w) * uint64_t(h) * 4;
    if (n < 0 || static_cast<uint64_t>(n) < need) return false;
    if (!source_) {
      Need(static_cast<size_t>(n));
      image.width = w;
      image.height = h;
      image.pixels.assign(bytes_.begin() + static_cast<ptrdiff_t>(pos_),
                          bytes_.begin() + static_cast<ptrdiff_t>(pos_ + need));
      pos_ += static_cast<size_t>(n);
      return true;
    }
    // An opened block inflates the pixels straight into the image.
    if (static_cast<size_t>(n) > MostRemaining()) return false;
    image.width = w;
    image.height = h;
    image.pixels.clear();
    image.pixels.shrink_to_fit();
    image.pixels.resize(static_cast<size_t>(need));
    ReadBytes(image.pixels.data(), static_cast<size_t>(need));
    Skip(static_cast<size_t>(n) - static_cast<size_t>(need));
    return true;
  } catch (const StreamError&) {
    return false;
  }
}

void CStream::WriteInt(int32_t value) {
  uint8_t b[4];
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  WriteBytes(b, 4);
}

void CStream::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  WriteBytes(b, 8);
}

void CStream::WriteBool(bool value) { WriteInt(static_cast<int32_t>(value) & 0x7F); }

void CStream::WritePackedBools(const uint8_t* bits, size_t count) {
  std::vector<uint8_t> stored(count * 4, 0);
  for (size_t i = 0; i < count; ++i) stored[i * 4] = (bits[i / 8] >> (i & 7)) & 1;
  WriteBytes(stored);
}

void CStream::WriteString(std::string_view value) {
  WriteInt(static_cast<int32_t>(value.size()));
  WriteBytes(value.data(), value.size());
}

void CStream::WriteRawBlock(const CStream& block) {
  WriteInt(static_cast<int32_t>(block.Size()));
  WriteBytes(block.Bytes());
}

void CStream::WriteCompressedBlock(const CStream& block) {
  std::vector<uint8_t> packed = Deflate(block.Bytes().data(), block.Size());
  WriteInt(static_cast<int32_t>(packed.size()));
  WriteBytes(packed);
}

void CStream::WriteBitmap(const std::optional<TBitmap32>& bitmap) {
  WriteBool(bitmap.has_value());
  if (bitmap) WriteCompressedBlock(CStream(EncodeBmp(*bitmap)));
}

void CStream::WriteImage32(const TBitmap32& image) {
  WriteInt(kImageVersion);
  WriteInt(image.width);
  WriteInt(image.height);
  if (static_cast<int64_t>(image.width) * image.height >= 1) {
    WriteInt(static_cast<int32_t>(image.pixels.size()));
    WriteBytes(image.pixels);
  }
}

std::string CStream::ToHex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes_.size() * 2);
  for (uint8_t b : bytes_) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

void CStream::FromHex(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
  };
  Clear();
  bytes_.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes_.push_back(static_cast<uint8_t>(digit(text[i]) << 4 | digit(text[i + 1])));
  pos_ = 0;
}

struct CBlockInflater::State {
  z_stream z{};
  bool started = false;
  ~State() {
    if (started) inflateEnd(&z);
  }
};

CBlockInflater::CBlockInflater() = default;
CBlockInflater::~CBlockInflater() = default;

void CBlockInflater::Start(const uint8_t* data, size_t size) {
  if (!state_) state_ = std::make_unique<State>();
  z_stream& z = state_->z;
  if (!state_->started) {
    if (inflateInit(&z) != Z_OK) throw StreamError("zlib cannot start");
    state_->started = true;
  } else if (inflateReset(&z) != Z_OK) {
    throw StreamError("zlib cannot start");
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = 0;
  in_left_ = size;
  produced_ = 0;
  ended_ = false;
  error_.clear();
}

size_t CBlockInflater::MostRemaining() const {
  if (ended_) return 0;
  // Deflate cannot expand its input more than about 1032 times.
  const size_t input = in_left_ + (state_ ? state_->z.avail_in : 0);
  const size_t bound = input > kMaxInflatedBytes / 1032 ? kMaxInflatedBytes : input * 1032 + 65536;
  return std::min(bound, kMaxInflatedBytes - std::min(produced_, kMaxInflatedBytes));
}

size_t CBlockInflater::Read(uint8_t* out, size_t count) {
  if (!error_.empty()) throw StreamError(error_);
  if (ended_) return 0;
  const auto fail = [&](const char* why) {
    error_ = why;
    throw StreamError(error_);
  };
  z_stream& z = state_->z;
  size_t got = 0;
  while (got < count && !ended_) {
    if (produced_ >= kMaxInflatedBytes) fail("compressed block too large");
    if (z.avail_in == 0 && in_left_ > 0) {
      const size_t now = std::min(in_left_, size_t{std::numeric_limits<uInt>::max()});
      z.avail_in = static_cast<uInt>(now);
      in_left_ -= now;
    }
    const size_t want = std::min({count - got, kMaxInflatedBytes - produced_, size_t{std::numeric_limits<uInt>::max()}});
    z.next_out = out + got;
    z.avail_out = static_cast<uInt>(want);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const size_t made = want - z.avail_out;
    got += made;
    produced_ += made;
    if (rc == Z_STREAM_END) {
      ended_ = true;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) fail("damaged compressed block");
    if (made == 0 && z.avail_in == 0 && in_left_ == 0) fail("compressed block cut short");
  }
  return got;
}

void CBlockInflater::Finish() {
  uint8_t sink[4096];
  while (!ended_) Read(sink, sizeof sink);
  if (!error_.empty()) throw StreamError(error_);
}

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  InflateInto(data, size, out);
  return out;
}

void InflateInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
  switch (InflateWhole(data, size, out, limit)) {
    case WholeInflate::kDone:
      return;
    case WholeInflate::kOverLimit:
      out.clear();
      throw StreamError("compressed block too large");
    case WholeInflate::kRefused:
      break;
  }
  ZlibInflateInto(data, size, out, limit);
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK)
    throw StreamError("zlib cannot compress");
  out.resize(bound);
  return out;
}

std::optional<TBitmap32> DecodeBmp(const std::vector<uint8_t>& file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  if (file.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!rgba) return std::nullopt;
  TBitmap32 image(w, h);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = rgba[i + 2];
    image.pixels[i + 1] = rgba[i + 1];
    image.pixels[i + 2] = rgba[i];
    image.pixels[i + 3] = rgba[i + 3];
  }
  stbi_image_free(rgba);
  return image;
}

std::vector<uint8_t> EncodeBmp(const TBitmap32& image) {
  const uint32_t pixel_bytes = static_cast<uint32_t>(image.pixels.size());
  std::vector<uint8_t> out;
  out.reserve(54 + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  PutLE32(out, 54 + pixel_bytes);
  PutLE32(out, 0);
  PutLE32(out, 54);
  PutLE32(out, 40);  // BITMAPINFOHEADER
  PutLE32(out, static_cast<uint32_t>(image.width));
  PutLE32(out, static_cast<uint32_t>(image.height));  // positive: rows from the bottom
  PutLE16(out, 1);
  PutLE16(out, 32);
  PutLE32(out, 0);  // BI_RGB; 32-bit pixels keep their alpha byte
  PutLE32(out, pixel_bytes);
  PutLE32(out, 2835);
  PutLE32(out, 2835);
  PutLE32(out, 0);
  PutLE32(out, 0);
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const uint8_t* row = image.Pixel(0, y);
    out.insert(out.end(), row, row + static_cast<size_t>(image.width) * 4);
  }
  return out;
}

}  // namespace brixel::data
