// Datagram networking for multiplayer sessions, on ENet.
//
// A CNetHost is one UDP socket with ENet's connections on it: a listening
// host (a session's host, bound to a port) or a client (any free port) that
// connects to one. Over a connection, packets go reliable and ordered or
// unreliable (a late one is dropped rather than delivered out of order), on
// one of kNetChannels channels. Beside the connections, the same socket
// sends and receives plain datagrams, which finding sessions uses: an
// incoming datagram that starts with the datagram mark is handed over as
// such, everything else goes to ENet (which drops what it cannot parse).
//
// A CNetHost is not thread-safe: its owner serialises every call except
// WaitReadable, which only waits on the socket. Nothing outside this module
// sees ENet.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace brixel::platform {

constexpr int32_t kNetChannels = 3;
// The largest packet taken from a connection; a larger one drops it.
constexpr size_t kNetMaximumPacket = 1 << 20;
// The first bytes of every plain datagram of ours.
constexpr char kNetDatagramMark[4] = {'B', 'X', 'M', 'P'};

// An IPv4 address and port, the address in network byte order (0: any).
struct RNetAddress {
  uint32_t host = 0;
  uint16_t port = 0;
  bool operator==(const RNetAddress&) const = default;
};

// Why the network library (ENet, loaded on first use) cannot be used here,
// as a sentence ("The network library ... cannot be loaded (...)."); empty
// when it can.
std::string NetLibraryFailure();
// The address of a host name or dotted address; "" is any address. False
// when the name does not resolve (a name lookup may take a moment) or the
// network library cannot be used.
bool ResolveNetAddress(const std::string& name, uint16_t port, RNetAddress& out);
// Dotted form of the address, without the port.
std::string NetAddressText(const RNetAddress& address);
// The address of every local network (the limited broadcast address).
RNetAddress BroadcastAddress(uint16_t port);
// A UDP port of 127.0.0.1 that nothing uses at this moment (0 when none
// could be had), for tests and benchmarks that run sessions side by side.
uint16_t FreeLoopbackPort();
// This machine's IPv4 address on its first network that is up and not the
// loopback; "127.0.0.1" when there is none.
std::string LocalIpAddress();

enum class NetDelivery { kReliable, kUnreliable };

enum class NetEventKind { kConnected, kDisconnected, kReceived, kDatagram };

struct RNetEvent {
  NetEventKind kind = NetEventKind::kReceived;
  uint32_t peer = 0;             // the connection (not for datagrams)
  int32_t channel = 0;           // kReceived: the channel it came on
  std::vector<uint8_t> data;     // kReceived; kDatagram without the mark
  RNetAddress from;              // kDatagram: the sender
};

class CNetHost {
 public:
  // A host accepting up to `peers` connections at `at`; a client when `at`
  // is null. Null with `error` set when the socket cannot be made (the port
  // is taken, say).
  static std::unique_ptr<CNetHost> Create(const RNetAddress* at, int32_t peers, std::string& error);
  ~CNetHost();
  CNetHost(const CNetHost&) = delete;
  CNetHost& operator=(const CNetHost&) = delete;

  // Starts connecting; the connection id (never 0), or 0 when no slot is free.
  // A kConnected or kDisconnected event follows.
  uint32_t Connect(const RNetAddress& to);
  // Queues a packet for a connection; false when it is not connected.
  bool Send(uint32_t peer, int32_t channel, NetDelivery delivery, std::span<const uint8_t> data);
  // Ends a connection once its queued packets went out; a kDisconnected
  // event follows on both sides.
  void Disconnect(uint32_t peer);
  // Sends a datagram (the mark is put in front) from this host's socket.
  void SendDatagram(const RNetAddress& to, std::span<const uint8_t> data, bool broadcast);
  // Sends whatever is queued now.
  void Flush();
  // Waits until the socket has something to read, at most `milliseconds`.
  void WaitReadable(uint32_t milliseconds);
  // Does ENet's work (receiving, resending, timing out lost connections)
  // and gives the next event; false when there is none now.
  bool Service(RNetEvent& event);
  // The connections not closed yet (connecting, connected or closing).
  int32_t OpenConnections() const;
  RNetAddress Address() const;

 private:
  struct Impl;
  explicit CNetHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace brixel::platform
