// What multiplayer sessions say to each other, and its bytes.
//
// Every packet over a connection, and every session-finding datagram after
// its mark, is one RNetMessage: a kind byte and the fields of that kind,
// little-endian (integers of 1, 2 or 4 bytes, reals as 8-byte IEEE doubles,
// strings as a 4-byte length and their bytes). DecodeNetMessage takes any
// bytes from the network and answers nothing for whatever is not exactly one
// well-formed message within the limits below: truncated, too long, an
// unknown kind, a count larger than the bytes behind it, an index out of
// range.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Text_Utf8.h"

namespace brixel::system {

constexpr uint8_t kNetProtocolVersion = 1;
constexpr int32_t kSharedDataCount = 10000;
constexpr int32_t kMaxSessionPlayers = 64;
// Longest session or player name, and longest string value (bytes).
constexpr uint32_t kMaxNetNameBytes = 256;
constexpr uint32_t kMaxNetStringBytes = 65536;
// A query is padded to the size of the largest answer, so that answering
// never sends more bytes than were received (a forged sender gains nothing).
constexpr uint32_t kQueryPaddingBytes = kMaxNetNameBytes + 8;

// Text a peer sent (a name, a refusal reason) is made harmless to write to a
// terminal or a log before it is shown (see data/Text_Utf8.h).
using data::EscapeControlCharacters;

// A value as it travels and waits: a real or a string. (The game's values
// share their strings without locks, so they never cross threads.)
struct RNetValue {
  bool is_string = false;
  double real = 0;
  std::string text;
  bool operator==(const RNetValue&) const = default;
};

enum class NetMessageKind : uint8_t {
  kQuery = 1,     // datagram: is there a session? (nonce; name: padding)
  kAnswer,        // datagram: a session (nonce, name, count, maximum)
  kHello,         // to the host: let me join (version, name)
  kWelcome,       // to a joiner: you are `player` of session `name`; `players`
  kRefuse,        // to a joiner: no (name holds the reason)
  kPlayerJoined,  // player, name
  kPlayerLeft,    // player
  kMessage,       // player (sender), to (0: all), id, value
  kData,          // entries of the shared data
  kEnd,           // the host ended the session
};

struct RNetPlayer {
  uint32_t id = 0;
  std::string name;
  bool operator==(const RNetPlayer&) const = default;
};

struct RNetDataEntry {
  uint16_t index = 0;  // below kSharedDataCount
  RNetValue value;
  bool operator==(const RNetDataEntry&) const = default;
};

struct RNetMessage {
  NetMessageKind kind = NetMessageKind::kQuery;
  uint8_t version = kNetProtocolVersion;  // kQuery, kAnswer, kHello
  uint32_t nonce = 0;                     // kQuery, kAnswer
  uint32_t player = 0;
  uint32_t to = 0;
  int32_t id = 0;
  uint16_t count = 0;                     // kAnswer: players now
  uint16_t maximum = 0;                   // kAnswer: most players (0: no limit)
  std::string name;
  RNetValue value;
  std::vector<RNetPlayer> players;        // kWelcome, at most kMaxSessionPlayers
  std::vector<RNetDataEntry> entries;     // kData, at least one
  bool operator==(const RNetMessage&) const = default;
};

std::vector<uint8_t> EncodeNetMessage(const RNetMessage& message);
std::optional<RNetMessage> DecodeNetMessage(std::span<const uint8_t> bytes);

}  // namespace brixel::system
