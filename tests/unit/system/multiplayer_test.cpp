// Multiplayer: the message bytes, and sessions between CMultiplayer objects
// of one process on 127.0.0.1 (the runner-to-runner tests are in
// tests/multiplayer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Platform_Net.h"
#include "system/Multiplayer_Main.h"
#include "system/Multiplayer_Message.h"

namespace brixel::system {
namespace {

using platform::NetDelivery;

// Each int is narrowed to a byte, so the malformed inputs below can be written as plain numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Each kind is encoded and decoded and must compare equal. The cases include a name with a
// non-ASCII byte, a string with an embedded NUL (its length of 3 must survive), and data index
// 9999, which is still accepted.
TEST(NetMessage, EveryKindRoundTrips) {
  RNetMessage query;
  query.kind = NetMessageKind::kQuery;
  query.nonce = 77;
  query.name = std::string(kQueryPaddingBytes, '\0');
  RNetMessage answer;
  answer.kind = NetMessageKind::kAnswer;
  answer.nonce = 77;
  answer.count = 2;
  answer.maximum = 4;
  answer.name = "Arena";
  RNetMessage welcome;
  welcome.kind = NetMessageKind::kWelcome;
  welcome.player = 3;
  welcome.name = "Arena";
  welcome.players = {{1, "A"}, {3, "Bé"}};
  RNetMessage message;
  message.kind = NetMessageKind::kMessage;
  message.player = 2;
  message.to = 0;
  message.id = -5;
  message.value = {true, 0, std::string("a\0b", 3)};
  RNetMessage data;
  data.kind = NetMessageKind::kData;
  data.entries = {{0, {false, 2.5, ""}}, {9999, {true, 0, "x"}}};
  RNetMessage end;
  end.kind = NetMessageKind::kEnd;
  for (const RNetMessage& m : {query, answer, welcome, message, data, end}) {
    const std::vector<uint8_t> bytes = EncodeNetMessage(m);
    const std::optional<RNetMessage> back = DecodeNetMessage(bytes);
    // The kind is printed so a failed round trip names its message kind.
    ASSERT_TRUE(back) << static_cast<int>(m.kind);
    EXPECT_EQ(*back, m);
  }
}

TEST(NetMessage, MalformedBytesAreRejected) {
  RNetMessage data;
  data.kind = NetMessageKind::kData;
  data.entries = {{5, {false, 1, ""}}};
  std::vector<uint8_t> good = EncodeNetMessage(data);
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  // The value tag here is 1; the case list shows tag 2 is rejected as unknown.
  std::vector<uint8_t> too_long_string = Bytes({8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  const uint32_t length = kMaxNetStringBytes + 1;
  // The length is written little-endian, lowest byte first; the fourth byte is left 0.
  too_long_string.insert(too_long_string.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                                 static_cast<uint8_t>(length >> 16), 0});
  // The string bytes really follow, so only the length limit can reject this input, not a short
  // buffer.
  too_long_string.resize(too_long_string.size() + length, 'x');
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"kind 0", Bytes({0})},
      {"an unknown kind", Bytes({11})},
      {"a query cut short", Bytes({1, 1, 0, 0})},
      {"a query padded too much", Bytes({1, 1, 0, 0, 0, 0, 0, 2, 0, 0})},
      {"a trailing byte", trailing},
      {"the last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a name longer than its bytes", Bytes({3, 1, 9, 0, 0, 0, 'a'})},
      {"a name over the limit", Bytes({3, 1, 0, 1, 1, 0})},
      {"more players than allowed", Bytes({4, 1, 0, 0, 0, 0, 0, 0, 0, 65, 0, 0, 0})},
      {"more players than bytes", Bytes({4, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"no data entries", Bytes({9, 0, 0, 0, 0})},
      {"a data index of 10000", Bytes({9, 1, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"an unknown value tag", Bytes({8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2})},
      {"a string over the limit", too_long_string},
      {"a count of 4 billion", Bytes({9, 0xff, 0xff, 0xff, 0xff, 0, 0})},
  };
  // Every damaged input must give no message rather than a partial one.
  for (const auto& c : cases) EXPECT_FALSE(DecodeNetMessage(c.bytes)) << c.what;
  // The untouched encoding still decodes, so the trailing and missing-byte rejections come from
  // that damage alone.
  EXPECT_TRUE(DecodeNetMessage(good));
}

// Polls until `done` holds, as a game checks once a step; false after 5 s.
bool Eventually(const std::function<bool()>& done) {
  // 500 polls at 10 ms give about 5 s. One last check runs after the final sleep.
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Each test gets a host on a fresh loopback port that has created session "Arena" under the player
// name "A".
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = platform::FreeLoopbackPort();
    address_ = "127.0.0.1:" + std::to_string(port_);
    ASSERT_TRUE(host_.InitTcpip(address_, error_)) << error_;
    // The host's session holds at most maximum_ players, counting the host itself.
    ASSERT_TRUE(host_.CreateSession("Arena", maximum_, "A", error_)) << error_;
  }

  // Joining fails unless the search finds exactly one session, and it always joins index 0.
  bool Join(CMultiplayer& player, const std::string& name) {
    if (!player.InitTcpip(address_, error_)) return false;
    if (player.FindSessions(error_) != 1) return false;
    return player.JoinSession(0, name, error_);
  }

  uint16_t port_ = 0;
  std::string address_;
  std::string error_;
  // A limit of 3 is the host plus two joiners. AFullSessionSaysSo relies on a fourth being
  // refused.
  int32_t maximum_ = 3;
  CMultiplayer host_;
};

TEST_F(Session, JoinersExchangeMessagesThroughTheHost) {
  CMultiplayer b, c;
  ASSERT_TRUE(Join(b, "B")) << error_;
  ASSERT_TRUE(Join(c, "C")) << error_;
  EXPECT_EQ(b.FoundSessions()[0].name, "Arena");
  // The player list is in join order: host A, then B, then C.
  ASSERT_TRUE(Eventually([&] { return b.FindPlayers() == 3; }));
  EXPECT_EQ(b.Players()[2].name, "C");

  RPlayerSelector to_c{RPlayerSelector::Kind::kName, 0, "C"};
  ASSERT_TRUE(b.Send(to_c, 6, {true, 0, "to C"}, NetDelivery::kReliable));
  ASSERT_TRUE(Eventually([&] { return c.Count({}) == 1; }));
  ASSERT_TRUE(c.Receive({}));
  EXPECT_EQ(c.Current().player_name, "B");
  EXPECT_EQ(c.Current().value.text, "to C");
  EXPECT_EQ(host_.Count({}), 0);  // passed on, not kept

  // An empty selector sends to everyone except the sender, which is why c's own count stays 0.
  ASSERT_TRUE(c.Send({}, 7, {false, 1.5, ""}, NetDelivery::kReliable));  // to all
  ASSERT_TRUE(Eventually([&] { return host_.Count({}) == 1 && b.Count({}) == 1; }));
  EXPECT_EQ(c.Count({}), 0);
  RPlayerSelector from_b{RPlayerSelector::Kind::kId, 2, ""};
  // Id 2 is B, but the only waiting message came from C, so Receive finds nothing and Current
  // keeps its empty id 0.
  EXPECT_FALSE(host_.Receive(from_b));
  EXPECT_EQ(host_.Current().id, 0);
}

TEST_F(Session, SharedDataEndsAlikeEverywhere) {
  // The value is written before anyone joins, so joiners must get it as part of joining.
  host_.WriteData(3, {false, 30, ""});
  CMultiplayer b, c;
  ASSERT_TRUE(Join(b, "B")) << error_;
  ASSERT_TRUE(Join(c, "C")) << error_;
  ASSERT_TRUE(Eventually([&] { return b.ReadData(3).real == 30 && c.ReadData(3).real == 30; }));
  // Two players write one value at once: all end with the one the host took last.
  for (int i = 0; i < 50; ++i) {
    b.WriteData(1, {false, static_cast<double>(i), ""});
    c.WriteData(1, {true, 0, "c" + std::to_string(i)});
  }
  ASSERT_TRUE(Eventually([&] {
    const RNetValue h = host_.ReadData(1);
    return b.ReadData(1) == h && c.ReadData(1) == h;
  }));
  const RNetValue last = host_.ReadData(1);
  EXPECT_TRUE(last == (RNetValue{false, 49, ""}) || last == (RNetValue{true, 0, "c49"}));
}

TEST_F(Session, AFullSessionSaysSo) {
  CMultiplayer b, c, d;
  ASSERT_TRUE(Join(b, "B")) << error_;
  ASSERT_TRUE(Join(c, "C")) << error_;
  EXPECT_FALSE(Join(d, "D"));
  EXPECT_EQ(error_, "The session is full.");
  // After a refusal the player is left outside any session.
  EXPECT_EQ(d.Status(), SessionStatus::kNone);
}

TEST_F(Session, TheHostLeavingEndsTheSessionForAll) {
  CMultiplayer b;
  ASSERT_TRUE(Join(b, "B")) << error_;
  host_.EndSession();
  // The joiner learns of the end only through the host's notice, so the test polls for it.
  ASSERT_TRUE(Eventually([&] { return b.Status() == SessionStatus::kEnded; }));
  // After the end only the joiner itself is still listed.
  EXPECT_EQ(b.FindPlayers(), 1);
  EXPECT_FALSE(b.Send({}, 1, {}, NetDelivery::kReliable));
}

TEST_F(Session, APlayerLeavesAndJoinsAgainAtOnce) {
  CMultiplayer b;
  ASSERT_TRUE(Join(b, "B")) << error_;
  // Calling InitTcpip again with the same address keeps the joined session.
  ASSERT_TRUE(b.InitTcpip(address_, error_));  // the same connection: the session stays
  EXPECT_EQ(b.Status(), SessionStatus::kJoined);
  b.EndSession();
  // The host must drop the leaver before the rejoin, so the new join is not mistaken for the old
  // one.
  ASSERT_TRUE(Eventually([&] { return host_.FindPlayers() == 1; }));
  ASSERT_TRUE(Join(b, "B2")) << error_;
  ASSERT_TRUE(Eventually([&] { return host_.FindPlayers() == 2; }));
  EXPECT_EQ(host_.Players()[1].name, "B2");
  EXPECT_EQ(host_.Players()[1].id, 3u);  // ids are never given twice
}

TEST_F(Session, DamagedPacketsOnAConnectionAreIgnored) {
  // A connection sends damaged messages and a message before its hello,
  // then says hello and sends a message in the host's name.
  std::string error;
  // With no address of its own this raw host acts as a client, and it has room for one peer.
  auto raw = platform::CNetHost::Create(nullptr, 1, error);
  ASSERT_TRUE(raw) << error;
  platform::RNetAddress at;
  ASSERT_TRUE(platform::ResolveNetAddress("127.0.0.1", port_, at));
  const uint32_t peer = raw->Connect(at);
  platform::RNetEvent event;
  // Service is drained after each short wait until the connection to the host reports kConnected.
  ASSERT_TRUE(Eventually([&] {
    raw->WaitReadable(5);
    while (raw->Service(event))
      if (event.kind == platform::NetEventKind::kConnected) return true;
    return false;
  }));
  RNetMessage message;
  message.kind = NetMessageKind::kMessage;
  message.value = {false, 1, ""};
  std::vector<uint8_t> bytes = EncodeNetMessage(message);
  // Every strict prefix is sent, the empty one included, so each cut-short encoding reaches the
  // host.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    raw->Send(peer, 0, NetDelivery::kReliable, std::span(bytes.data(), cut));
  raw->Send(peer, 0, NetDelivery::kReliable, bytes);  // not a player yet
  RNetMessage hello;
  hello.kind = NetMessageKind::kHello;
  hello.name = "R";
  raw->Send(peer, 0, NetDelivery::kReliable, EncodeNetMessage(hello));
  message.player = 1;
  message.id = 9;
  raw->Send(peer, 0, NetDelivery::kReliable, EncodeNetMessage(message));
  // Flush pushes out the queued sends before the test starts waiting.
  raw->Flush();
  ASSERT_TRUE(Eventually([&] { return host_.Count({}) == 1; }));
  ASSERT_TRUE(host_.Receive({}));
  EXPECT_EQ(host_.Current().id, 9);
  EXPECT_EQ(host_.Current().player, 2u);  // stamped with its sender, not the host
  EXPECT_EQ(host_.Current().player_name, "R");
  CMultiplayer b;
  ASSERT_TRUE(Join(b, "B")) << error_;
  ASSERT_TRUE(b.Send({}, 1, {false, 2, ""}, NetDelivery::kReliable));
  ASSERT_TRUE(Eventually([&] { return host_.Count({}) == 1; }));
  ASSERT_TRUE(host_.Receive({}));
  EXPECT_EQ(host_.Current().player_name, "B");
  // The raw connection counts as a player after its hello: host, R and B make 3.
  EXPECT_EQ(host_.FindPlayers(), 3);
}

// What a peer sends (names, a refusal reason) is written where a terminal
// shows it: its control characters are escaped, its printable text kept.
TEST(Multiplayer, ControlCharactersInPeerTextAreEscaped) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"Arena", "Arena"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // window title
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"line\rover\nnext\ttab", "line\\x0dover\\x0anext\\x09tab"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b" "31m", "\\u009b31m"},                     // C1 CSI in UTF-8
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
      {"\x9b" "31m \xff \xc3", "\\x9b31m \\xff \\xc3"},  // not UTF-8
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                // a surrogate
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(EscapeControlCharacters(c.escaped), c.escaped);  // once is enough
  }
}

// A hostile host: it answers a search with a session whose name carries
// escape sequences, and refuses every joiner with such a reason.
TEST(Multiplayer, AHostileHostsTextArrivesEscaped) {
  std::string error;
  const uint16_t port = platform::FreeLoopbackPort();
  platform::RNetAddress at;
  ASSERT_TRUE(platform::ResolveNetAddress("127.0.0.1", port, at));
  // This raw host is bound to the port with room for 4 peers and speaks the message format by
  // hand.
  auto raw = platform::CNetHost::Create(&at, 4, error);
  ASSERT_TRUE(raw) << error;
  std::atomic<bool> done = false;
  std::thread host([&] {
    platform::RNetEvent event;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop stops when told to or after 10 s, so a failed test cannot leave the thread running
    // forever.
    while (!done && std::chrono::steady_clock::now() < end) {
      raw->WaitReadable(10);
      while (raw->Service(event)) {
        const std::optional<RNetMessage> in = DecodeNetMessage(event.data);
        if (!in) continue;
        RNetMessage out;
        if (event.kind == platform::NetEventKind::kDatagram && in->kind == NetMessageKind::kQuery) {
          out.kind = NetMessageKind::kAnswer;
          // The version and nonce are copied from the query so the searcher accepts this answer as
          // a reply to its own search.
          out.version = in->version;
          out.nonce = in->nonce;
          out.count = 1;
          out.maximum = 4;
          out.name = "\x1b]0;title\x07" "Arena";
          raw->SendDatagram(event.from, EncodeNetMessage(out), false);
        } else if (event.kind == platform::NetEventKind::kReceived && in->kind == NetMessageKind::kHello) {
          out.kind = NetMessageKind::kRefuse;
          out.name = "\r\x1b[2KNo.";
          raw->Send(event.peer, 0, NetDelivery::kReliable, EncodeNetMessage(out));
          // Flush sends the refusal at once, before the joiner's wait ends.
          raw->Flush();
        }
      }
    }
  });
  CMultiplayer b;
  ASSERT_TRUE(b.InitTcpip("127.0.0.1:" + std::to_string(port), error)) << error;
  ASSERT_EQ(b.FindSessions(error), 1) << error;
  // The session name's control bytes come back as \x escapes, while its printable text is kept.
  EXPECT_EQ(b.FoundSessions()[0].name, "\\x1b]0;title\\x07Arena");
  EXPECT_FALSE(b.JoinSession(0, "B", error));
  // The refusal reason is escaped before it is put into error.
  EXPECT_EQ(error, "\\x0d\\x1b[2KNo.");
  // The thread is stopped and joined before raw and done go out of scope, since its lambda refers
  // to both.
  done = true;
  host.join();
}

// A joiner's name reaches the host and the other players escaped.
TEST_F(Session, AJoinersNameArrivesEscaped) {
  CMultiplayer b, c;
  ASSERT_TRUE(Join(b, "\x1b[8mB")) << error_;
  ASSERT_TRUE(Join(c, "C")) << error_;
  ASSERT_TRUE(Eventually([&] { return host_.FindPlayers() == 3 && c.FindPlayers() == 3; }));
  // Both the host's list and the other joiner's list hold the escaped form.
  EXPECT_EQ(host_.Players()[1].name, "\\x1b[8mB");
  EXPECT_EQ(c.Players()[1].name, "\\x1b[8mB");
}

TEST(Multiplayer, FindingWhereNoSessionIsGivesNone) {
  CMultiplayer a;
  std::string error;
  ASSERT_TRUE(a.InitTcpip("127.0.0.1:" + std::to_string(platform::FreeLoopbackPort()), error)) << error;
  // Finding no session is not an error, so error stays empty.
  EXPECT_EQ(a.FindSessions(error), 0);
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(a.JoinSession(0, "B", error));
  // Port 0 is rejected with the message below, and so is a port with trailing letters.
  EXPECT_FALSE(a.InitTcpip("127.0.0.1:0", error));
  EXPECT_EQ(error, "The port in the address \"127.0.0.1:0\" must be a number from 1 to 65535.");
  EXPECT_FALSE(a.InitTcpip("127.0.0.1:80x", error));
  // After the failed calls no connection is left, even though the first InitTcpip succeeded.
  EXPECT_EQ(a.Connection(), ConnectionKind::kNone);
}

}  // namespace
}  // namespace brixel::system
