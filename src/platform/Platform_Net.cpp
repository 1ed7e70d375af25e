// ENet behind CNetHost, loaded when a game first resolves an address or
// opens a host (see Platform_OnDemand.h); see Platform_Net.h.
#include "platform/Platform_Net.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

// A lost connection is given up after 1.5 to 4 seconds without answers.
constexpr enet_uint32 kTimeoutLimit = 8;
// Remember hands these three to enet_peer_timeout for each peer; the two bounds are milliseconds.
constexpr enet_uint32 kTimeoutMinimum = 1500;
constexpr enet_uint32 kTimeoutMaximum = 4000;
// Remember sets every peer to be pinged at this interval in milliseconds.
constexpr enet_uint32 kPingInterval = 500;

// One list drives both REnet's pointer fields and their binding in LoadAndStartEnet, so a function
// added here is declared and bound without further changes.
#define BRIXEL_ENET_FUNCTIONS(X) \
  X(enet_address_set_host) \
  X(enet_address_set_host_ip) \
  X(enet_host_connect) \
  X(enet_host_create) \
  X(enet_host_destroy) \
  X(enet_host_flush) \
  X(enet_host_service) \
  X(enet_initialize) \
  X(enet_packet_create) \
  X(enet_packet_destroy) \
  X(enet_peer_disconnect_later) \
  X(enet_peer_ping_interval) \
  X(enet_peer_send) \
  X(enet_peer_timeout) \
  X(enet_socket_get_address) \
  X(enet_socket_send) \
  X(enet_socket_set_option) \
  X(enet_socket_wait)

struct REnet {
// decltype gives each pointer the exact type of ENet's own function.
#define BRIXEL_ENET_POINTER(name) decltype(&::name) name = nullptr;
  BRIXEL_ENET_FUNCTIONS(BRIXEL_ENET_POINTER)
#undef BRIXEL_ENET_POINTER
};

REnet g_enet;
std::string g_enet_failure;  // why ENet cannot be used; empty once it is started

// Stops at the first function BindOnDemand cannot bind, leaving its reason in g_enet_failure;
// enet_initialize runs only once every pointer is set.
void LoadAndStartEnet() {
  void* handle = OpenOnDemand("network", kEnetSoname, "BRIXEL_ENET_LIBRARY", g_enet_failure);
  if (!handle) return;
#define BRIXEL_ENET_LOAD(name) \
  if (!BindOnDemand(handle, "network", #name, g_enet.name, g_enet_failure)) return;
  BRIXEL_ENET_FUNCTIONS(BRIXEL_ENET_LOAD)
#undef BRIXEL_ENET_LOAD
  if (g_enet.enet_initialize() != 0) g_enet_failure = "the network library could not be started";
}

// Loads and starts ENet the first time; false with `error` when it cannot be.
bool InitialiseEnet(std::string& error) {
  // The load is tried once per run; a failure is reported again on every later call.
  static std::once_flag once;
  std::call_once(once, LoadAndStartEnet);
  if (g_enet_failure.empty()) return true;
  error = g_enet_failure;
  return false;
}

bool InitialiseEnet() {
  std::string ignored;
  return InitialiseEnet(ignored);
}

// Called only once InitialiseEnet has succeeded: every host and address is made after.
const REnet& Enet() { return g_enet; }

ENetAddress ToEnet(const RNetAddress& address) {
  ENetAddress out{};
  out.host = address.host;
  out.port = address.port;
  return out;
}

// Copies host and port field by field, with no change of byte order.
RNetAddress FromEnet(const ENetAddress& address) { return {address.host, address.port}; }

// Only a datagram that begins with the whole mark is treated as ours; anything shorter goes to
// ENet.
bool StartsWithMark(const uint8_t* data, size_t size) {
  return size >= sizeof kNetDatagramMark && std::memcmp(data, kNetDatagramMark, sizeof kNetDatagramMark) == 0;
}

}  // namespace

struct CNetHost::Impl {
  ENetHost* host = nullptr;
  // Ids start at 1 and only grow, so 0 can stand for "no peer" (Connect's failure) and a null data
  // pointer marks a peer that has no id.
  uint32_t next_id = 1;
  std::unordered_map<uint32_t, ENetPeer*> peers;
  // Datagrams caught by Intercept during servicing, handed out by Service before it asks ENet for
  // more.
  std::deque<RNetEvent> datagrams;
  // The host being serviced on this thread, for Intercept.
  static thread_local Impl* servicing;

  ~Impl() {
    if (host) Enet().enet_host_destroy(host);
  }

  // The id is kept in ENet's per-peer data pointer, so events can be mapped back to it without a
  // lookup.
  static uint32_t IdOf(ENetPeer* peer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data)); }

  // Called by Connect for outgoing peers and at the first connect event for incoming ones. It also
  // sets the timeout and ping interval above on the peer.
  uint32_t Remember(ENetPeer* peer) {
    const uint32_t id = next_id++;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    peers[id] = peer;
    Enet().enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimum, kTimeoutMaximum);
    Enet().enet_peer_ping_interval(peer, kPingInterval);
    return id;
  }

  ENetPeer* Find(uint32_t id) const {
    auto it = peers.find(id);
    return it == peers.end() ? nullptr : it->second;
  }

  // ENet hands every raw datagram here first; ours are taken out of its way.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    // Returning 0 lets ENet parse the datagram as its own protocol; returning 1 tells it the
    // datagram was consumed here.
    if (!StartsWithMark(host->receivedData, host->receivedDataLength)) return 0;
    Impl* self = servicing;
    // The callback has no user pointer, so the thread_local servicing names the host whose queue
    // to fill. Outside Service it is null, and the datagram is left to ENet.
    if (!self) return 0;
    RNetEvent event;
    event.kind = NetEventKind::kDatagram;
    event.from = FromEnet(host->receivedAddress);
    // The mark is dropped; only the bytes after it are kept.
    event.data.assign(host->receivedData + sizeof kNetDatagramMark, host->receivedData + host->receivedDataLength);
    self->datagrams.push_back(std::move(event));
    return 1;
  }
};

thread_local CNetHost::Impl* CNetHost::Impl::servicing = nullptr;

std::string NetLibraryFailure() {
  std::string why;
  if (InitialiseEnet(why)) return {};
  // InitialiseEnet failed, so why is non-empty and its first letter can be raised.
  why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  return why + ".";
}

bool ResolveNetAddress(const std::string& name, uint16_t port, RNetAddress& out) {
  if (!InitialiseEnet()) return false;
  ENetAddress address{};
  address.port = port;
  // An empty name means any local address, as used for listening.
  if (name.empty()) {
    address.host = ENET_HOST_ANY;
  } else if (name.find('\0') != std::string::npos ||
             (Enet().enet_address_set_host_ip(&address, name.c_str()) != 0 && Enet().enet_address_set_host(&address, name.c_str()) != 0)) {
    // A name containing a NUL would be cut short by c_str, so it is refused. Otherwise a numeric
    // address is tried first, then a host-name lookup.
    return false;
  }
  out = FromEnet(address);
  return true;
}

std::string NetAddressText(const RNetAddress& address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address.host;
  // Yields an empty string when inet_ntop fails.
  return inet_ntop(AF_INET, &in, text, sizeof text) ? text : "";
}

RNetAddress BroadcastAddress(uint16_t port) { return {ENET_HOST_BROADCAST, port}; }

uint16_t FreeLoopbackPort() {
  // Binding to port 0 on loopback lets the system pick a free port, read back with getsockname.
  // The socket is closed afterwards, so the port was free only at that moment.
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(s);
  // Returns 0 when the socket cannot be made, bound or named.
  return bound ? ntohs(address.sin_port) : 0;
}

std::string LocalIpAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "127.0.0.1";
  std::string found = "127.0.0.1";
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    // Port 0 because only the host's text is used.
    found = NetAddressText({reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr, 0});
    break;
  }
  freeifaddrs(list);
  return found;
}

CNetHost::CNetHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CNetHost::~CNetHost() = default;

std::unique_ptr<CNetHost> CNetHost::Create(const RNetAddress* at, int32_t peers, std::string& error) {
  if (!InitialiseEnet()) {
    error = NetLibraryFailure();
    return nullptr;
  }
  ENetAddress address{};
  if (at) address = ToEnet(*at);
  auto impl = std::make_unique<Impl>();
  // A null `at` lets the system choose the local address and port. The zero bandwidth arguments
  // leave ENet's bandwidth unlimited.
  impl->host = Enet().enet_host_create(at ? &address : nullptr, static_cast<size_t>(peers), kNetChannels, 0, 0);
  if (!impl->host) {
    error = at ? "Port " + std::to_string(at->port) + " of " + NetAddressText(*at) + " cannot be used."
               : "No network socket could be opened.";
    return nullptr;
  }
  // Plain datagrams share this socket with ENet's traffic; the hook pulls out the marked ones
  // before ENet parses them.
  impl->host->intercept = Impl::Intercept;
  impl->host->maximumPacketSize = kNetMaximumPacket;
  return std::unique_ptr<CNetHost>(new CNetHost(std::move(impl)));
}

uint32_t CNetHost::Connect(const RNetAddress& to) {
  const ENetAddress address = ToEnet(to);
  ENetPeer* peer = Enet().enet_host_connect(impl_->host, &address, kNetChannels, 0);
  // The id is given at once, so the caller can name the peer before its connect event; Service
  // then reuses that id.
  return peer ? impl_->Remember(peer) : 0;
}

bool CNetHost::Send(uint32_t peer_id, int32_t channel, NetDelivery delivery, std::span<const uint8_t> data) {
  ENetPeer* peer = impl_->Find(peer_id);
  // A peer that is still connecting or already disconnecting gets false and nothing is queued.
  if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) return false;
  const enet_uint32 flags = delivery == NetDelivery::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = Enet().enet_packet_create(data.data(), data.size(), flags);
  if (!packet) return false;
  // Once queued, ENet owns the packet; a rejected packet is destroyed here instead.
  if (Enet().enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    Enet().enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void CNetHost::Disconnect(uint32_t peer_id) {
  // An unknown id is ignored. The peer stays remembered until its disconnect event arrives in
  // Service.
  if (ENetPeer* peer = impl_->Find(peer_id)) Enet().enet_peer_disconnect_later(peer, 0);
}

void CNetHost::SendDatagram(const RNetAddress& to, std::span<const uint8_t> data, bool broadcast) {
  // The mark is put in front so the receiving host's Intercept recognises the datagram.
  std::vector<uint8_t> bytes(kNetDatagramMark, kNetDatagramMark + sizeof kNetDatagramMark);
  bytes.insert(bytes.end(), data.begin(), data.end());
  // The broadcast option stays set on the socket for all later sends.
  if (broadcast) Enet().enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_BROADCAST, 1);
  const ENetAddress address = ToEnet(to);
  ENetBuffer buffer{};
  buffer.data = bytes.data();
  buffer.dataLength = bytes.size();
  // Sent directly on the socket, outside ENet's peers, channels and retries; the result is not
  // checked.
  Enet().enet_socket_send(impl_->host->socket, &address, &buffer, 1);
}

void CNetHost::Flush() { Enet().enet_host_flush(impl_->host); }

// Blocks for at most `milliseconds` until data can be read, without reading it.
void CNetHost::WaitReadable(uint32_t milliseconds) {
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  Enet().enet_socket_wait(impl_->host->socket, &condition, milliseconds);
}

bool CNetHost::Service(RNetEvent& out) {
  for (;;) {
    if (!impl_->datagrams.empty()) {
      out = std::move(impl_->datagrams.front());
      impl_->datagrams.pop_front();
      return true;
    }
    ENetEvent event{};
    // servicing is set only for the length of this call, so Intercept can reach this host's queue.
    Impl::servicing = impl_.get();
    const int got = Enet().enet_host_service(impl_->host, &event, 0);
    Impl::servicing = nullptr;
    // Intercept may have queued datagrams even though ENet reported no event, so the loop goes
    // round to hand them out.
    if (got <= 0) {
      if (impl_->datagrams.empty()) return false;
      continue;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        out = RNetEvent{};
        out.kind = NetEventKind::kConnected;
        // An outgoing peer already has its id from Connect; an incoming one is given an id here.
        out.peer = event.peer->data ? Impl::IdOf(event.peer) : impl_->Remember(event.peer);
        return true;
      case ENET_EVENT_TYPE_DISCONNECT: {
        // A peer with no id was never reported as connected, so its disconnect is not reported
        // either.
        if (!event.peer->data) continue;  // never announced
        const uint32_t id = Impl::IdOf(event.peer);
        impl_->peers.erase(id);
        // Cleared so that if ENet reuses this peer slot, it is treated as a new peer without an
        // id.
        event.peer->data = nullptr;
        out = RNetEvent{};
        out.kind = NetEventKind::kDisconnected;
        out.peer = id;
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        out = RNetEvent{};
        out.kind = NetEventKind::kReceived;
        out.peer = Impl::IdOf(event.peer);
        out.channel = event.channelID;
        out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        // Destroyed only after its bytes have been copied into out.data.
        Enet().enet_packet_destroy(event.packet);
        return true;
      }
      default: continue;
    }
  }
}

int32_t CNetHost::OpenConnections() const {
  int32_t count = 0;
  // Counts remembered peers in any state but disconnected, including those still connecting or
  // disconnecting.
  for (const auto& [id, peer] : impl_->peers) count += peer->state != ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
  return count;
}

RNetAddress CNetHost::Address() const {
  ENetAddress address{};
  Enet().enet_socket_get_address(impl_->host->socket, &address);
  return FromEnet(address);
}

}  // namespace brixel::platform
