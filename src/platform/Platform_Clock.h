// The clock the game loop runs by: microseconds since it started, and waits.
// The real clock sleeps; the fast clock (--fast, tests) never waits, so a
// game runs as fast as its steps allow.
#pragma once

#include <cstdint>
#include <memory>

namespace brixel::platform {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual int64_t Microseconds() = 0;
  virtual void Wait(int64_t microseconds) = 0;
};

enum class ClockKind { kReal, kFast };

std::unique_ptr<IClock> CreateClock(ClockKind kind);

}  // namespace brixel::platform
