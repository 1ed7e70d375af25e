// Encoding and checked decoding of multiplayer messages; see Multiplayer_Message.h.
#include "system/Multiplayer_Message.h"

#include <cstring>

namespace brixel::system {

namespace {

// Builds a message by appending fields to one growing byte buffer; every field goes through Raw,
// so integers and reals land in host memory order.
class Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Raw(&v, sizeof v); }
  void U32(uint32_t v) { Raw(&v, sizeof v); }
  void I32(int32_t v) { Raw(&v, sizeof v); }
  void Real(double v) { Raw(&v, sizeof v); }
  // A string is its byte count as 4 bytes, then the bytes with no terminator: "ab" becomes 02 00
  // 00 00 61 62.
  void Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  // One tag byte picks the form: 0 is followed by an 8-byte double, 1 by a length-prefixed string.
  void Value(const RNetValue& v) {
    U8(v.is_string ? 1 : 0);
    if (v.is_string) {
      Text(v.text);
    } else {
      Real(v.real);
    }
  }
  // Moves the buffer out and leaves the writer empty, so it is called once, after the last field.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // The runner only runs on little-endian machines, so memory order is wire order.
  // Kept out of line: inlined into the encoder, GCC 12 takes the buffer for
  // its first few bytes and warns of an overflow that cannot happen.
  [[gnu::noinline]] void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  std::vector<uint8_t> bytes_;
};

// Reads fields until the first one that does not fit; after that every read
// fails and gives zero, so a decoder checks `ok` once at the end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }

  // Each read starts from zero, so a failed read hands back 0 rather than whatever was in memory.
  uint8_t U8() { uint8_t v = 0; Raw(&v, sizeof v); return v; }
  uint16_t U16() { uint16_t v = 0; Raw(&v, sizeof v); return v; }
  uint32_t U32() { uint32_t v = 0; Raw(&v, sizeof v); return v; }
  int32_t I32() { int32_t v = 0; Raw(&v, sizeof v); return v; }
  double Real() { double v = 0; Raw(&v, sizeof v); return v; }
  // The length is checked against both the caller's limit and the bytes remaining before any
  // string is built, so a forged length cannot force a large allocation.
  std::string Text(uint32_t limit) {
    const uint32_t size = U32();
    if (!ok_ || size > limit || size > Left()) return Fail(), std::string();
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), size);
    at_ += size;
    return s;
  }
  // A tag other than 0 or 1 fails the reader, and the returned value is then a default real of
  // zero.
  RNetValue Value() {
    RNetValue v;
    const uint8_t tag = U8();
    if (tag == 0) {
      v.real = Real();
    } else if (tag == 1) {
      v.is_string = true;
      v.text = Text(kMaxNetStringBytes);
    } else {
      Fail();
    }
    return v;
  }
  // A count of items of at least `item_bytes` each, no more than `limit`
  // and no more than the bytes left could hold.
  uint32_t Count(uint32_t limit, size_t item_bytes) {
    const uint32_t n = U32();
    // Dividing the bytes left by the smallest item size bounds the count: with 20 bytes left and
    // 8-byte players, at most 2 are accepted.
    if (!ok_ || n > limit || n > Left() / item_bytes) return Fail(), 0;
    return n;
  }
  void Fail() { ok_ = false; }

 private:
  // Once ok_ is false no further bytes are consumed, so at_ stays where the first failing field
  // began.
  void Raw(void* p, size_t n) {
    if (!ok_ || n > Left()) {
      ok_ = false;
      return;
    }
    std::memcpy(p, bytes_.data() + at_, n);
    at_ += n;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The smallest encodings of a player and of a data entry.
constexpr size_t kPlayerBytes = 4 + 4;
// Index (2), value tag (1) and the length of an empty string (4); an entry holding a real value
// takes 11 bytes instead.
constexpr size_t kEntryBytes = 2 + 1 + 4;

}  // namespace

// Writes the kind byte, then only the fields listed for that kind; fields of other kinds are not
// sent, so the receiver sees them as defaults.
std::vector<uint8_t> EncodeNetMessage(const RNetMessage& m) {
  Writer w;
  w.U8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case NetMessageKind::kQuery:
      w.U8(m.version);
      w.U32(m.nonce);
      w.Text(m.name);
      break;
    case NetMessageKind::kAnswer:
      w.U8(m.version);
      w.U32(m.nonce);
      w.U16(m.count);
      w.U16(m.maximum);
      w.Text(m.name);
      break;
    case NetMessageKind::kHello:
      w.U8(m.version);
      w.Text(m.name);
      break;
    case NetMessageKind::kWelcome:
      w.U32(m.player);
      w.Text(m.name);
      w.U32(static_cast<uint32_t>(m.players.size()));
      for (const RNetPlayer& p : m.players) {
        w.U32(p.id);
        w.Text(p.name);
      }
      break;
    case NetMessageKind::kRefuse: w.Text(m.name); break;
    case NetMessageKind::kPlayerJoined:
      w.U32(m.player);
      w.Text(m.name);
      break;
    case NetMessageKind::kPlayerLeft: w.U32(m.player); break;
    case NetMessageKind::kMessage:
      w.U32(m.player);
      w.U32(m.to);
      w.I32(m.id);
      w.Value(m.value);
      break;
    case NetMessageKind::kData:
      w.U32(static_cast<uint32_t>(m.entries.size()));
      for (const RNetDataEntry& e : m.entries) {
        w.U16(e.index);
        w.Value(e.value);
      }
      break;
    case NetMessageKind::kEnd: break;
  }
  return w.Take();
}

std::optional<RNetMessage> DecodeNetMessage(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  RNetMessage m;
  // An empty buffer reads 0 here, which is below kQuery, so it is rejected along with any kind
  // outside the enumeration.
  const uint8_t kind = r.U8();
  if (kind < static_cast<uint8_t>(NetMessageKind::kQuery) || kind > static_cast<uint8_t>(NetMessageKind::kEnd))
    return std::nullopt;
  m.kind = static_cast<NetMessageKind>(kind);
  switch (m.kind) {
    case NetMessageKind::kQuery:
      m.version = r.U8();
      m.nonce = r.U32();
      // A query's name is only padding, so it may be as long as the padding but no longer.
      m.name = r.Text(kQueryPaddingBytes);
      break;
    case NetMessageKind::kAnswer:
      m.version = r.U8();
      m.nonce = r.U32();
      m.count = r.U16();
      m.maximum = r.U16();
      m.name = r.Text(kMaxNetNameBytes);
      break;
    case NetMessageKind::kHello:
      m.version = r.U8();
      m.name = r.Text(kMaxNetNameBytes);
      break;
    case NetMessageKind::kWelcome: {
      m.player = r.U32();
      m.name = r.Text(kMaxNetNameBytes);
      const uint32_t n = r.Count(kMaxSessionPlayers, kPlayerBytes);
      // Stopping at the first failure keeps a truncated list from being filled out with zeroed
      // players.
      for (uint32_t i = 0; i < n && r.ok(); ++i) {
        RNetPlayer p;
        p.id = r.U32();
        p.name = r.Text(kMaxNetNameBytes);
        m.players.push_back(std::move(p));
      }
      break;
    }
    case NetMessageKind::kRefuse: m.name = r.Text(kMaxNetNameBytes); break;
    case NetMessageKind::kPlayerJoined:
      m.player = r.U32();
      m.name = r.Text(kMaxNetNameBytes);
      break;
    case NetMessageKind::kPlayerLeft: m.player = r.U32(); break;
    case NetMessageKind::kMessage:
      m.player = r.U32();
      m.to = r.U32();
      m.id = r.I32();
      m.value = r.Value();
      break;
    case NetMessageKind::kData: {
      const uint32_t n = r.Count(kSharedDataCount, kEntryBytes);
      // A data message must carry at least one entry; an empty one is rejected.
      if (n == 0) r.Fail();
      for (uint32_t i = 0; i < n && r.ok(); ++i) {
        RNetDataEntry e;
        e.index = r.U16();
        // An out-of-range index marks the reader failed, but the value is still read; the whole
        // message is then discarded by the final check.
        if (e.index >= kSharedDataCount) r.Fail();
        e.value = r.Value();
        m.entries.push_back(std::move(e));
      }
      break;
    }
    case NetMessageKind::kEnd: break;
  }
  // Trailing bytes after a complete message also reject it, so only a buffer holding exactly one
  // message decodes.
  if (!r.ok() || !r.AtEnd()) return std::nullopt;
  return m;
}

}  // namespace brixel::system
