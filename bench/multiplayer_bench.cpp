// The multiplayer transport without a game loop: a host and a joiner
// (CMultiplayer) in one process on 127.0.0.1, each polled as fast as a
// thread can. Reports the round trip of a guaranteed message (sent, echoed,
// received back: mean and median) and how many guaranteed and unguaranteed
// messages a second the joiner receives while the host sends flat out.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "system/Multiplayer_Main.h"

using namespace brixel::system;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTrips = 5000;
constexpr auto kSpan = std::chrono::seconds(2);

void AwaitMessage(CMultiplayer& player) {
  while (!player.Receive({})) std::this_thread::yield();
}

void Throughput(CMultiplayer& host, CMultiplayer& joiner, brixel::platform::NetDelivery delivery, const char* kind) {
  const RPlayerSelector to_joiner{RPlayerSelector::Kind::kId, 2, ""};
  std::atomic<bool> sending{true};
  int64_t received = 0;
  std::thread drain([&] {
    while (sending || joiner.Count({}) > 0) {
      while (joiner.Receive({})) ++received;
      std::this_thread::yield();
    }
  });
  int64_t sent = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < kSpan) {
    host.Send(to_joiner, 3, {false, static_cast<double>(sent), ""}, delivery);
    ++sent;
  }
  // Guaranteed ones still queued are given the time they need; lost ones are not waited for.
  const auto stop_waiting = Clock::now() + std::chrono::seconds(delivery == brixel::platform::NetDelivery::kReliable ? 20 : 1);
  while (received < sent && Clock::now() < stop_waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sending = false;
  drain.join();
  std::printf("%s: %lld of %lld received in %.2f s, %.0f messages/s\n", kind, static_cast<long long>(received),
              static_cast<long long>(sent), seconds, static_cast<double>(received) / seconds);
}

}  // namespace

int main() {
  const std::string address = "127.0.0.1:" + std::to_string(brixel::platform::FreeLoopbackPort());
  CMultiplayer host, joiner;
  std::string error;
  if (!host.InitTcpip(address, error) || !host.CreateSession("Bench", 2, "host", error) ||
      !joiner.InitTcpip(address, error) || joiner.FindSessions(error) != 1 || !joiner.JoinSession(0, "join", error)) {
    std::fprintf(stderr, "no session: %s\n", error.c_str());
    return 1;
  }
  const RPlayerSelector to_host{RPlayerSelector::Kind::kId, 1, ""};
  const RPlayerSelector to_joiner{RPlayerSelector::Kind::kId, 2, ""};
  std::thread echo([&] {
    for (int i = 0; i < kTrips; ++i) {
      AwaitMessage(joiner);
      joiner.Send(to_host, 2, joiner.Current().value, brixel::platform::NetDelivery::kReliable);
    }
  });
  std::vector<double> trips;
  for (int i = 0; i < kTrips; ++i) {
    const auto start = Clock::now();
    host.Send(to_joiner, 1, {false, static_cast<double>(i), ""}, brixel::platform::NetDelivery::kReliable);
    AwaitMessage(host);
    trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  echo.join();
  double total = 0;
  for (double t : trips) total += t;
  std::sort(trips.begin(), trips.end());
  std::printf("guaranteed round trip: mean %.0f us, median %.0f us (%d trips)\n", total / kTrips, trips[kTrips / 2], kTrips);
  Throughput(host, joiner, brixel::platform::NetDelivery::kReliable, "guaranteed");
  Throughput(host, joiner, brixel::platform::NetDelivery::kUnreliable, "unguaranteed");
  return 0;
}
