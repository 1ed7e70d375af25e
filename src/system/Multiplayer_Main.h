// Multiplayer sessions over TCP/IP-style networking: the state behind the
// mplay_ functions (docs/multiplayer.md describes the design).
//
// One player creates a session and hosts it; the others find it and join.
// Everything goes through the host (a star): a joiner's message to another
// player or to all is passed on by the host, and the host keeps the one
// authoritative copy of the shared data, sending every change to every
// player, the writer included, in the order it applied them.
//
// A network thread does all receiving, answering and timing out, so the
// game never waits for the network in a step. The game thread's calls take
// the lock briefly; only finding a session (at most kFindWaitMs) and joining
// one (at most kJoinWaitMs) wait for an answer. Whatever arrives waits in
// the inbox (at most kMaxWaitingMessages) until the game takes it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform_Net.h"
#include "system/Multiplayer_Message.h"

namespace brixel::system {

constexpr uint16_t kDefaultSessionPort = 29500;
constexpr int32_t kFindWaitMs = 500;
constexpr int32_t kJoinWaitMs = 3000;
constexpr size_t kMaxWaitingMessages = 65536;

// What mplay_connect_status answers.
enum class ConnectionKind : int32_t { kNone = 0, kIpx = 1, kTcpip = 2, kModem = 3, kSerial = 4 };

// What mplay_session_status answers.
enum class SessionStatus : int32_t { kNone = 0, kHosting = 1, kJoined = 2, kEnded = 3 };

// Whom a message goes to or comes from: everybody, a player id or a name.
struct RPlayerSelector {
  enum class Kind { kAll, kId, kName } kind = Kind::kAll;
  uint32_t id = 0;
  std::string name;
};

struct RReceivedMessage {
  uint32_t player = 0;
  std::string player_name;
  int32_t id = 0;
  RNetValue value;
};

struct RFoundSession {
  platform::RNetAddress address;
  std::string name;
  int32_t players = 0;
  int32_t maximum = 0;
};

class CMultiplayer {
 public:
  CMultiplayer() = default;
  // Ends the session, telling the others, and waits a moment for that.
  ~CMultiplayer();
  CMultiplayer(const CMultiplayer&) = delete;
  CMultiplayer& operator=(const CMultiplayer&) = delete;

  // --- Connection ---------------------------------------------------------
  // "" (this machine's networks), "host", "host:port" or ":port". False with
  // `error` set for a bad port or an unknown host. Another address ends the
  // session and connection in use; the same one keeps them.
  bool InitTcpip(const std::string& address, std::string& error);
  ConnectionKind Connection() const { return connection_; }
  // Ends the session and the connection.
  void End();

  // --- Sessions -------------------------------------------------------------
  bool CreateSession(const std::string& name, int32_t maximum, const std::string& player, std::string& error);
  // Asks the address given to InitTcpip (every local network when it was
  // empty) and gives the number of sessions that answered.
  int32_t FindSessions(std::string& error);
  const std::vector<RFoundSession>& FoundSessions() const { return found_; }
  bool JoinSession(int32_t index, const std::string& player, std::string& error);
  SessionStatus Status() const;
  void EndSession();

  // --- Players (a copy taken by FindPlayers) ---------------------------------
  int32_t FindPlayers();
  const std::vector<RNetPlayer>& Players() const { return players_copy_; }
  uint32_t SelfId() const;

  // --- Messages ---------------------------------------------------------------
  // False when not in a session or nobody is selected.
  bool Send(const RPlayerSelector& to, int32_t id, RNetValue value, platform::NetDelivery delivery);
  // Takes the first waiting message from the selected sender into Current().
  bool Receive(const RPlayerSelector& from);
  const RReceivedMessage& Current() const { return current_; }
  int32_t Count(const RPlayerSelector& from);
  void Clear(const RPlayerSelector& from);

  // --- Shared data -----------------------------------------------------------
  // `index` below kSharedDataCount.
  void WriteData(int32_t index, RNetValue value);
  RNetValue ReadData(int32_t index);
  void SetDataGuaranteed(bool guaranteed);

 private:
  enum class Role { kNone, kHosting, kJoining, kJoined, kEnded };

  // Called with the lock held.
  void Handle(const platform::RNetEvent& event);
  void HandleDatagram(const platform::RNetEvent& event);
  void HandleAsHost(uint32_t peer, int32_t channel, const RNetMessage& message);
  void HandleAsJoiner(const RNetMessage& message);
  void AcceptPlayer(uint32_t peer, const RNetMessage& hello);
  void RemovePeer(uint32_t peer);
  void RouteFromHost(const RNetMessage& message, platform::NetDelivery delivery, uint32_t except_player);
  void Deliver(const RNetMessage& message);
  void ApplyData(const RNetMessage& message);
  void SendTo(uint32_t peer, const RNetMessage& message, platform::NetDelivery delivery, int32_t channel);
  void SendToPlayers(const RNetMessage& message, platform::NetDelivery delivery, int32_t channel, uint32_t except);
  void SendDataSnapshot(uint32_t peer);
  uint32_t PeerOf(uint32_t player) const;
  const RNetPlayer* FindPlayer(const RPlayerSelector& selector) const;
  bool Matches(const RPlayerSelector& selector, const RReceivedMessage& message) const;
  void EndSessionLocked();

  // Network thread and host; called on the game thread without the lock.
  bool EnsureHost(const platform::RNetAddress* bind, std::string& error);
  void CloseHost();
  void StartThread();
  void StopThread();
  void ServiceLoop();

  ConnectionKind connection_ = ConnectionKind::kNone;
  std::string init_address_;
  platform::RNetAddress address_;  // where sessions are (host 0: any network)

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<platform::CNetHost> host_;
  bool host_listens_ = false;
  std::thread thread_;
  bool stop_ = false;

  // Under mutex_ from here on.
  Role role_ = Role::kNone;
  std::string session_name_;
  std::string self_name_;  // a joiner's name, for its hello
  int32_t maximum_ = 0;
  uint32_t self_id_ = 0;
  uint32_t next_player_id_ = 2;
  std::vector<RNetPlayer> players_;
  // The host: which connection is which player. A joiner: the host's connection.
  std::vector<std::pair<uint32_t, uint32_t>> peer_players_;
  uint32_t host_peer_ = 0;
  std::string join_error_;
  uint32_t nonce_ = 0;
  std::vector<RFoundSession> answers_;
  std::deque<RReceivedMessage> inbox_;
  std::array<RNetValue, kSharedDataCount> data_{};
  bool data_guaranteed_ = true;

  // Game thread only.
  std::vector<RFoundSession> found_;
  std::vector<RNetPlayer> players_copy_;
  RReceivedMessage current_;
};

}  // namespace brixel::system
