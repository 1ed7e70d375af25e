// Multiplayer sessions: the host, the joiners and the network thread; see
// Multiplayer_Main.h.
#include "system/Multiplayer_Main.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace brixel::system {

namespace {

using platform::NetDelivery;
using platform::NetEventKind;
using platform::RNetAddress;
using platform::RNetEvent;

// Guaranteed traffic shares one ordered channel; unguaranteed messages and
// shared data have a channel each, so a late packet of one kind never holds
// back or drops the other.
constexpr int32_t kReliableChannel = 0;
constexpr int32_t kMessageChannel = 1;
constexpr int32_t kDataChannel = 2;
// How long closing waits for the other side to hear of it.
constexpr auto kCloseWait = std::chrono::milliseconds(300);
// Data entries per packet of the snapshot a new player receives.
constexpr size_t kSnapshotBytes = 256 * 1024;

// Reliable traffic always uses channel 0; unreliable traffic goes to the channel the caller names
// (messages or data).
int32_t ChannelFor(NetDelivery delivery, int32_t unreliable_channel) {
  return delivery == NetDelivery::kReliable ? kReliableChannel : unreliable_channel;
}

NetDelivery DeliveryOf(int32_t channel) {
  // Used when relaying, so a relayed message keeps the delivery it arrived with.
  return channel == kReliableChannel ? NetDelivery::kReliable : NetDelivery::kUnreliable;
}

// At most kMaxNetNameBytes bytes, not cutting a UTF-8 sequence.
std::string ClipName(const std::string& name) {
  if (name.size() <= kMaxNetNameBytes) return name;
  size_t end = kMaxNetNameBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// Default values are left out of the snapshot, because a joiner clears its shared data before
// joining.
bool IsDefault(const RNetValue& value) { return !value.is_string && value.real == 0; }

}  // namespace

// Ends the session and closes the host, which also stops and joins the network thread before the
// members go.
CMultiplayer::~CMultiplayer() { End(); }

// --- Connection ---------------------------------------------------------------

bool CMultiplayer::InitTcpip(const std::string& address, std::string& error) {
  // Asking again for the connection in use keeps it, and its session.
  if (connection_ == ConnectionKind::kTcpip && address == init_address_) return true;
  // Everything ends before the address is parsed, so a failed call leaves no connection at all.
  End();
  std::string host = address;
  uint16_t port = kDefaultSessionPort;
  // The last ':' divides host from port, and all of the rest must be digits, so "myhost:6510" is
  // port 6510 and "myhost:" is an error.
  if (const size_t colon = address.rfind(':'); colon != std::string::npos) {
    host = address.substr(0, colon);
    const std::string digits = address.substr(colon + 1);
    int32_t value = 0;
    auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failure != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 65535) {
      error = "The port in the address \"" + address + "\" must be a number from 1 to 65535.";
      return false;
    }
    port = static_cast<uint16_t>(value);
  }
  if (!platform::ResolveNetAddress(host, port, address_)) {
    error = platform::NetLibraryFailure();
    if (error.empty()) error = "The address \"" + host + "\" cannot be found.";
    return false;
  }
  // Kept so that asking again with the same string keeps the connection.
  init_address_ = address;
  connection_ = ConnectionKind::kTcpip;
  return true;
}

void CMultiplayer::End() {
  // EndSession queues the goodbyes and CloseHost then sends them before the host goes.
  EndSession();
  CloseHost();
  connection_ = ConnectionKind::kNone;
  // Found sessions are forgotten, so JoinSession cannot use an index from an earlier connection.
  found_.clear();
}

// --- Network thread -------------------------------------------------------------

bool CMultiplayer::EnsureHost(const RNetAddress* bind, std::string& error) {
  // An existing host is kept only when it is of the right kind (listening or client); its address
  // is not compared.
  if (host_ && host_listens_ == (bind != nullptr)) return true;
  CloseHost();
  // A client keeps a few connections, so that joining again need not wait
  // until the last session's connection has closed.
  host_ = platform::CNetHost::Create(bind, bind ? kMaxSessionPlayers : 4, error);
  // A host name that is not this machine's: listen on all its networks.
  if (!host_ && bind && bind->host != 0) {
    const RNetAddress any{0, bind->port};
    host_ = platform::CNetHost::Create(&any, kMaxSessionPlayers, error);
  }
  if (!host_) return false;
  // The thread starts only once host_ is set, because ServiceLoop uses host_ without checking it.
  host_listens_ = bind != nullptr;
  StartThread();
  return true;
}

void CMultiplayer::CloseHost() {
  if (!host_) return;
  // The thread is stopped first, so host_ is used only from here. Events are then serviced and
  // discarded, 10 ms at a time, until no connection is open or kCloseWait (300 ms) has passed.
  StopThread();
  // The goodbyes queued by EndSession go out, and are acknowledged, now.
  const auto until = std::chrono::steady_clock::now() + kCloseWait;
  RNetEvent event;
  while (host_->OpenConnections() > 0 && std::chrono::steady_clock::now() < until) {
    host_->WaitReadable(10);
    while (host_->Service(event)) {
    }
  }
  host_.reset();
}

void CMultiplayer::StartThread() {
  // stop_ is reset before the thread starts, so a stop left from an earlier run cannot end it at
  // once.
  stop_ = false;
  thread_ = std::thread(&CMultiplayer::ServiceLoop, this);
}

void CMultiplayer::StopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under mutex_, which the loop checks after each wait, so the thread ends within about one
    // 10 ms wait.
    stop_ = true;
  }
  thread_.join();
}

void CMultiplayer::ServiceLoop() {
  for (;;) {
    // host_ changes only while this thread is stopped.
    host_->WaitReadable(10);
    std::lock_guard lock(mutex_);
    if (stop_) return;
    RNetEvent event;
    bool any = false;
    while (host_->Service(event)) {
      Handle(event);
      any = true;
    }
    if (any) {
      host_->Flush();
      changed_.notify_all();
    }
  }
}

// --- Events (lock held) ------------------------------------------------------------

void CMultiplayer::Handle(const RNetEvent& event) {
  switch (event.kind) {
    case NetEventKind::kDatagram: HandleDatagram(event); return;
    case NetEventKind::kConnected:
      // Only a joiner's connection to its host sends a Hello; a host treats a peer as a player
      // only after its Hello.
      if (role_ == Role::kJoining && event.peer == host_peer_) {
        RNetMessage hello;
        hello.kind = NetMessageKind::kHello;
        hello.name = self_name_;
        SendTo(host_peer_, hello, NetDelivery::kReliable, kReliableChannel);
      }
      return;
    case NetEventKind::kDisconnected:
      // A host removes and announces a lost peer; a joiner cares only about its host's connection.
      if (role_ == Role::kHosting) {
        RemovePeer(event.peer);
      } else if (event.peer == host_peer_) {
        host_peer_ = 0;
        // Setting kNone ends the wait in JoinSession with join_error_ as the reason.
        if (role_ == Role::kJoining) {
          join_error_ = "The session did not answer.";
          role_ = Role::kNone;
        } else if (role_ == Role::kJoined) {
          // The session is over, and only the player's own entry stays in players_.
          role_ = Role::kEnded;
          std::erase_if(players_, [&](const RNetPlayer& p) { return p.id != self_id_; });
        }
      }
      return;
    case NetEventKind::kReceived: {
      const std::optional<RNetMessage> message = DecodeNetMessage(event.data);
      if (!message) return;  // not ours, or damaged: ignored
      if (role_ == Role::kHosting) {
        HandleAsHost(event.peer, event.channel, *message);
      } else if (event.peer == host_peer_ && host_peer_ != 0) {
        HandleAsJoiner(*message);
      }
      return;
    }
  }
}

void CMultiplayer::HandleDatagram(const RNetEvent& event) {
  const std::optional<RNetMessage> message = DecodeNetMessage(event.data);
  // Datagrams carry only session discovery, outside any connection; other protocol versions are
  // ignored.
  if (!message || message->version != kNetProtocolVersion) return;
  if (message->kind == NetMessageKind::kQuery && role_ == Role::kHosting) {
    RNetMessage answer;
    answer.kind = NetMessageKind::kAnswer;
    answer.nonce = message->nonce;
    answer.count = static_cast<uint16_t>(players_.size());
    answer.maximum = static_cast<uint16_t>(maximum_);
    answer.name = session_name_;
    const std::vector<uint8_t> bytes = EncodeNetMessage(answer);
    // An answer goes out only if it is no longer than the query; this is why FindSessions pads its
    // query.
    if (bytes.size() <= event.data.size()) host_->SendDatagram(event.from, bytes, false);
  } else if (message->kind == NetMessageKind::kAnswer && message->nonce == nonce_) {
    const bool known = std::any_of(answers_.begin(), answers_.end(),
                                   [&](const RFoundSession& s) { return s.address == event.from; });
    if (!known)
      answers_.push_back({event.from, EscapeControlCharacters(message->name), message->count, message->maximum});
  }
}

void CMultiplayer::HandleAsHost(uint32_t peer, int32_t channel, const RNetMessage& message) {
  const auto it = std::find_if(peer_players_.begin(), peer_players_.end(), [&](const auto& p) { return p.first == peer; });
  // 0 means the peer has not been accepted; player ids start at 1.
  const uint32_t player = it == peer_players_.end() ? 0 : it->second;
  if (message.kind == NetMessageKind::kHello) {
    if (!player) AcceptPlayer(peer, message);
    return;
  }
  if (!player) return;  // it has not said hello
  if (message.kind == NetMessageKind::kMessage) {
    RNetMessage relay = message;
    relay.player = player;  // a player speaks only for itself
    const NetDelivery delivery = DeliveryOf(channel);
    // A message to everyone or to the host goes into the host's own inbox.
    if (relay.to == 0 || relay.to == self_id_) Deliver(relay);
    if (relay.to == 0) {
      // A message to everyone is relayed to every joiner but its sender.
      SendToPlayers(relay, delivery, channel, player);
    } else if (relay.to != self_id_) {
      // A message to another player is forwarded to that player's peer; an unknown id is dropped.
      if (const uint32_t target = PeerOf(relay.to)) SendTo(target, relay, delivery, channel);
    }
  } else if (message.kind == NetMessageKind::kData) {
    // Applied here first, then sent to everyone, the writer too: all apply
    // the writes in the host's order and end up alike.
    ApplyData(message);
    SendToPlayers(message, DeliveryOf(channel), channel, 0);
  }
}

void CMultiplayer::AcceptPlayer(uint32_t peer, const RNetMessage& hello) {
  // The reason is sent reliably and the peer is then disconnected.
  auto refuse = [&](const std::string& reason) {
    RNetMessage no;
    no.kind = NetMessageKind::kRefuse;
    no.name = reason;
    SendTo(peer, no, NetDelivery::kReliable, kReliableChannel);
    host_->Disconnect(peer);
  };
  if (hello.version != kNetProtocolVersion) return refuse("The session was made by another version of the runner.");
  // A maximum of 0 means kMaxSessionPlayers. The host counts itself, so with a maximum of 2 one
  // joiner gets in and the next is refused.
  const size_t most = maximum_ > 0 ? static_cast<size_t>(maximum_) : static_cast<size_t>(kMaxSessionPlayers);
  if (players_.size() >= most) return refuse("The session is full.");
  // Ids only increase, so an id is not reused within a session.
  const RNetPlayer joiner{next_player_id_++, ClipName(EscapeControlCharacters(hello.name))};
  RNetMessage joined;
  joined.kind = NetMessageKind::kPlayerJoined;
  joined.player = joiner.id;
  joined.name = joiner.name;
  // Announced before the joiner is added, so the joiner gets no PlayerJoined for itself; it learns
  // the whole list, itself included, from the Welcome.
  SendToPlayers(joined, NetDelivery::kReliable, kReliableChannel, 0);
  players_.push_back(joiner);
  peer_players_.emplace_back(peer, joiner.id);
  RNetMessage welcome;
  welcome.kind = NetMessageKind::kWelcome;
  welcome.player = joiner.id;
  welcome.name = session_name_;
  welcome.players = players_;
  SendTo(peer, welcome, NetDelivery::kReliable, kReliableChannel);
  // The snapshot follows the Welcome on the same ordered channel. A joiner applies data only once
  // it has joined, which the Welcome does.
  SendDataSnapshot(peer);
}

// Non-default entries are sent in chunks. Each entry counts as 16 bytes plus its text, and a chunk
// goes out once the count reaches kSnapshotBytes.
void CMultiplayer::SendDataSnapshot(uint32_t peer) {
  RNetMessage chunk;
  chunk.kind = NetMessageKind::kData;
  size_t bytes = 0;
  for (int32_t i = 0; i < kSharedDataCount; ++i) {
    const RNetValue& value = data_[static_cast<size_t>(i)];
    if (IsDefault(value)) continue;
    chunk.entries.push_back({static_cast<uint16_t>(i), value});
    bytes += 16 + value.text.size();
    if (bytes >= kSnapshotBytes) {
      SendTo(peer, chunk, NetDelivery::kReliable, kReliableChannel);
      chunk.entries.clear();
      bytes = 0;
    }
  }
  if (!chunk.entries.empty()) SendTo(peer, chunk, NetDelivery::kReliable, kReliableChannel);
}

void CMultiplayer::RemovePeer(uint32_t peer) {
  const auto it = std::find_if(peer_players_.begin(), peer_players_.end(), [&](const auto& p) { return p.first == peer; });
  // A peer that never said hello has no player to remove.
  if (it == peer_players_.end()) return;
  const uint32_t player = it->second;
  peer_players_.erase(it);
  std::erase_if(players_, [&](const RNetPlayer& p) { return p.id == player; });
  RNetMessage left;
  left.kind = NetMessageKind::kPlayerLeft;
  left.player = player;
  SendToPlayers(left, NetDelivery::kReliable, kReliableChannel, 0);
}

void CMultiplayer::HandleAsJoiner(const RNetMessage& message) {
  switch (message.kind) {
    // Welcome and Refuse count only while joining; every other message only once joined.
    case NetMessageKind::kWelcome:
      if (role_ != Role::kJoining) return;
      self_id_ = message.player;
      session_name_ = EscapeControlCharacters(message.name);
      players_ = message.players;
      // Names from the network are escaped before the game sees them.
      for (RNetPlayer& p : players_) p.name = EscapeControlCharacters(p.name);
      role_ = Role::kJoined;
      return;
    case NetMessageKind::kRefuse:
      if (role_ != Role::kJoining) return;
      join_error_ = EscapeControlCharacters(message.name);
      role_ = Role::kNone;
      host_->Disconnect(host_peer_);
      host_peer_ = 0;
      return;
    default: break;
  }
  if (role_ != Role::kJoined) return;
  switch (message.kind) {
    case NetMessageKind::kPlayerJoined:
      // A player already listed is not added twice.
      if (std::none_of(players_.begin(), players_.end(), [&](const RNetPlayer& p) { return p.id == message.player; }))
        players_.push_back({message.player, EscapeControlCharacters(message.name)});
      break;
    case NetMessageKind::kPlayerLeft:
      std::erase_if(players_, [&](const RNetPlayer& p) { return p.id == message.player; });
      break;
    case NetMessageKind::kMessage: Deliver(message); break;
    case NetMessageKind::kData: ApplyData(message); break;
    case NetMessageKind::kEnd:
      // Status reports kEnded from now until the next session starts or EndSession runs.
      role_ = Role::kEnded;
      std::erase_if(players_, [&](const RNetPlayer& p) { return p.id != self_id_; });
      break;
    default: break;
  }
}

void CMultiplayer::Deliver(const RNetMessage& message) {
  if (inbox_.size() >= kMaxWaitingMessages) return;  // the game does not read them: the newest are lost
  RReceivedMessage received;
  received.player = message.player;
  const auto sender = std::find_if(players_.begin(), players_.end(), [&](const RNetPlayer& p) { return p.id == message.player; });
  // The name is looked up on delivery; a sender no longer listed leaves it empty.
  if (sender != players_.end()) received.player_name = sender->name;
  received.id = message.id;
  received.value = message.value;
  inbox_.push_back(std::move(received));
}

void CMultiplayer::ApplyData(const RNetMessage& message) {
  for (const RNetDataEntry& entry : message.entries) data_[entry.index] = entry.value;
}

void CMultiplayer::SendTo(uint32_t peer, const RNetMessage& message, NetDelivery delivery, int32_t channel) {
  // Peer 0 means no peer, and the message is dropped.
  if (host_ && peer) host_->Send(peer, channel, delivery, EncodeNetMessage(message));
}

// An `except` of 0 sends to every peer, since no player has id 0.
void CMultiplayer::SendToPlayers(const RNetMessage& message, NetDelivery delivery, int32_t channel, uint32_t except) {
  if (!host_ || peer_players_.empty()) return;
  const std::vector<uint8_t> bytes = EncodeNetMessage(message);
  for (const auto& [peer, player] : peer_players_)
    if (player != except) host_->Send(peer, channel, delivery, bytes);
}

// Returns 0 for a player without a peer, such as the host itself, and SendTo ignores that.
uint32_t CMultiplayer::PeerOf(uint32_t player) const {
  for (const auto& [peer, id] : peer_players_)
    if (id == player) return peer;
  return 0;
}

// --- Sessions -----------------------------------------------------------------------

bool CMultiplayer::CreateSession(const std::string& name, int32_t maximum, const std::string& player,
                                 std::string& error) {
  if (connection_ != ConnectionKind::kTcpip) {
    error = "There is no connection to make a session on; mplay_init_tcpip makes one.";
    return false;
  }
  // Any session ends first, which queues its goodbyes.
  EndSession();
  CloseHost();  // a fresh socket on the session's port
  const RNetAddress at = address_;
  if (!EnsureHost(&at, error)) return false;
  // The lock is taken after EnsureHost has started the thread, which handles events under the same
  // mutex.
  std::lock_guard lock(mutex_);
  role_ = Role::kHosting;
  session_name_ = ClipName(name);
  // 0 is allowed and means no limit below kMaxSessionPlayers.
  maximum_ = std::clamp(maximum, 0, kMaxSessionPlayers);
  // The host is always player 1, and joiners are numbered from 2.
  self_id_ = 1;
  next_player_id_ = 2;
  players_ = {{self_id_, ClipName(player)}};
  peer_players_.clear();
  inbox_.clear();
  return true;
}

int32_t CMultiplayer::FindSessions(std::string& error) {
  found_.clear();
  if (connection_ != ConnectionKind::kTcpip) {
    error = "There is no connection to find sessions on; mplay_init_tcpip makes one.";
    return 0;
  }
  if (!host_ && !EnsureHost(nullptr, error)) return 0;
  // An address with host 0 means a search of every network by broadcast; otherwise the query goes
  // to that one address.
  const bool broadcast = address_.host == 0;
  const RNetAddress to = broadcast ? platform::BroadcastAddress(address_.port) : address_;
  RNetMessage query;
  query.kind = NetMessageKind::kQuery;
  // The padding makes room for the answer, which the host sends only if it is no longer than the
  // query.
  query.name.assign(kQueryPaddingBytes, '\0');
  std::unique_lock lock(mutex_);
  // The nonce changes under the lock, so the thread compares answers against the new one.
  query.nonce = ++nonce_;
  answers_.clear();
  host_->SendDatagram(to, EncodeNetMessage(query), broadcast);
  // One address answers once; every network is given the whole time.
  changed_.wait_for(lock, std::chrono::milliseconds(kFindWaitMs), [&] { return !broadcast && !answers_.empty(); });
  // found_ stays fixed until the next search, so the indices JoinSession takes stay meaningful.
  found_ = answers_;
  return static_cast<int32_t>(found_.size());
}

bool CMultiplayer::JoinSession(int32_t index, const std::string& player, std::string& error) {
  if (index < 0 || index >= static_cast<int32_t>(found_.size())) {
    error = "There is no session " + std::to_string(index) + " among those mplay_session_find found.";
    return false;
  }
  // The address is copied before EndSession, which does not touch found_, and before the host may
  // change.
  const RNetAddress target = found_[static_cast<size_t>(index)].address;
  EndSession();
  // A listening host is replaced by a client host, while an existing client host is kept so its
  // old connections can still close.
  if (host_listens_) CloseHost();
  if (!EnsureHost(nullptr, error)) return false;
  std::unique_lock lock(mutex_);
  role_ = Role::kJoining;
  join_error_.clear();
  self_name_ = ClipName(player);
  self_id_ = 0;
  players_.clear();
  inbox_.clear();
  // The shared data is cleared so that the host's snapshot, which leaves out defaults, fills it
  // exactly.
  data_.fill(RNetValue{});
  host_peer_ = host_->Connect(target);
  // Flushed so the connection request goes out now rather than on the thread's next turn.
  host_->Flush();
  if (!host_peer_) {
    role_ = Role::kNone;
    error = "No connection to the session could be started.";
    return false;
  }
  // Waits up to kJoinWaitMs for a Welcome, a Refuse or a disconnect.
  const bool answered =
      changed_.wait_for(lock, std::chrono::milliseconds(kJoinWaitMs), [&] { return role_ != Role::kJoining; });
  if (role_ == Role::kJoined) return true;
  // Only a timeout is handled here; after a Refuse or a disconnect, join_error_ is already set.
  if (!answered) {
    host_->Disconnect(host_peer_);
    host_peer_ = 0;
    role_ = Role::kNone;
    join_error_ = "The session did not answer.";
  }
  error = join_error_;
  return false;
}

SessionStatus CMultiplayer::Status() const {
  std::lock_guard lock(mutex_);
  switch (role_) {
    case Role::kHosting: return SessionStatus::kHosting;
    case Role::kJoined: return SessionStatus::kJoined;
    case Role::kEnded: return SessionStatus::kEnded;
    // A session still being joined counts as none.
    default: return SessionStatus::kNone;
  }
}

void CMultiplayer::EndSession() {
  std::lock_guard lock(mutex_);
  EndSessionLocked();
}

// The caller holds mutex_. As host, an End goes to every joiner and every peer is disconnected; as
// joiner, only the host connection is closed. The shared data stays until JoinSession clears it.
void CMultiplayer::EndSessionLocked() {
  if (role_ == Role::kHosting) {
    RNetMessage end;
    end.kind = NetMessageKind::kEnd;
    SendToPlayers(end, NetDelivery::kReliable, kReliableChannel, 0);
    for (const auto& [peer, player] : peer_players_) host_->Disconnect(peer);
    peer_players_.clear();
  } else if (host_peer_ != 0) {
    host_->Disconnect(host_peer_);
    host_peer_ = 0;
  }
  if (host_) host_->Flush();
  role_ = Role::kNone;
  players_.clear();
  self_id_ = 0;
  session_name_.clear();
}

// --- Players ------------------------------------------------------------------------

int32_t CMultiplayer::FindPlayers() {
  std::lock_guard lock(mutex_);
  // Kept as a copy that later network events do not change.
  players_copy_ = players_;
  return static_cast<int32_t>(players_copy_.size());
}

uint32_t CMultiplayer::SelfId() const {
  std::lock_guard lock(mutex_);
  return self_id_;
}

// Takes no lock, so the caller must hold mutex_. Names can repeat, and the first match wins.
const RNetPlayer* CMultiplayer::FindPlayer(const RPlayerSelector& selector) const {
  for (const RNetPlayer& p : players_) {
    if (selector.kind == RPlayerSelector::Kind::kId ? p.id == selector.id : p.name == selector.name) return &p;
  }
  return nullptr;
}

// --- Messages -----------------------------------------------------------------------

bool CMultiplayer::Send(const RPlayerSelector& to, int32_t id, RNetValue value, NetDelivery delivery) {
  std::lock_guard lock(mutex_);
  if (role_ != Role::kHosting && role_ != Role::kJoined) return false;
  RNetMessage message;
  message.kind = NetMessageKind::kMessage;
  message.player = self_id_;
  message.id = id;
  message.value = std::move(value);
  // A message to everyone keeps `to` at 0; an unknown recipient makes the send fail.
  if (to.kind != RPlayerSelector::Kind::kAll) {
    const RNetPlayer* player = FindPlayer(to);
    if (!player) return false;
    message.to = player->id;
  }
  const int32_t channel = ChannelFor(delivery, kMessageChannel);
  if (message.to == self_id_) {
    Deliver(message);
  } else if (role_ == Role::kJoined) {
    SendTo(host_peer_, message, delivery, channel);
  } else if (message.to == 0) {
    SendToPlayers(message, delivery, channel, 0);
  } else {
    SendTo(PeerOf(message.to), message, delivery, channel);
  }
  // Flushed at once rather than on the thread's next turn.
  host_->Flush();
  return true;
}

bool CMultiplayer::Matches(const RPlayerSelector& selector, const RReceivedMessage& message) const {
  switch (selector.kind) {
    case RPlayerSelector::Kind::kAll: return true;
    case RPlayerSelector::Kind::kId: return message.player == selector.id;
    // Names are compared with the name stored when the message arrived.
    case RPlayerSelector::Kind::kName: return message.player_name == selector.name;
  }
  return false;
}

bool CMultiplayer::Receive(const RPlayerSelector& from) {
  std::lock_guard lock(mutex_);
  // The oldest matching message becomes current_ and leaves the inbox; with no match current_ is
  // cleared.
  const auto it = std::find_if(inbox_.begin(), inbox_.end(), [&](const RReceivedMessage& m) { return Matches(from, m); });
  if (it == inbox_.end()) {
    current_ = RReceivedMessage{};
    return false;
  }
  current_ = std::move(*it);
  inbox_.erase(it);
  return true;
}

int32_t CMultiplayer::Count(const RPlayerSelector& from) {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(
      std::count_if(inbox_.begin(), inbox_.end(), [&](const RReceivedMessage& m) { return Matches(from, m); }));
}

void CMultiplayer::Clear(const RPlayerSelector& from) {
  std::lock_guard lock(mutex_);
  std::erase_if(inbox_, [&](const RReceivedMessage& m) { return Matches(from, m); });
}

// --- Shared data --------------------------------------------------------------------

void CMultiplayer::WriteData(int32_t index, RNetValue value) {
  std::lock_guard lock(mutex_);
  // The value is written here first, even without a session. A joiner's write also comes back from
  // the host, which applies writes in its own order.
  data_[static_cast<size_t>(index)] = value;
  if (role_ != Role::kHosting && role_ != Role::kJoined) return;
  RNetMessage write;
  write.kind = NetMessageKind::kData;
  write.entries.push_back({static_cast<uint16_t>(index), std::move(value)});
  // Guaranteed data uses the shared reliable channel, and other data uses the data channel.
  const NetDelivery delivery = data_guaranteed_ ? NetDelivery::kReliable : NetDelivery::kUnreliable;
  const int32_t channel = ChannelFor(delivery, kDataChannel);
  if (role_ == Role::kHosting) {
    SendToPlayers(write, delivery, channel, 0);
  } else {
    SendTo(host_peer_, write, delivery, channel);
  }
  host_->Flush();
}

RNetValue CMultiplayer::ReadData(int32_t index) {
  std::lock_guard lock(mutex_);
  return data_[static_cast<size_t>(index)];
}

void CMultiplayer::SetDataGuaranteed(bool guaranteed) {
  std::lock_guard lock(mutex_);
  data_guaranteed_ = guaranteed;
}

}  // namespace brixel::system
