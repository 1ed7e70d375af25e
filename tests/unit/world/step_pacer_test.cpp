// The step pacer on a clock that only moves when asked: deadlines a period
// apart whatever the steps cost, a late step caught up without shifting the
// schedule, a far-behind game starting over, and the refresh rates at which
// presents wait for the display.
#include <gtest/gtest.h>

#include <vector>

#include "world/Run_Pacing.h"

namespace brixel::world {
namespace {

class FakeClock : public platform::IClock {
 public:
  int64_t Microseconds() override { return now; }
  void Wait(int64_t microseconds) override { now += microseconds; }
  int64_t now = 0;
};

// What a native driver does after a step: schedules the next, waits for it.
void WaitForStep(CStepPacer& pacer, FakeClock& clock, int32_t speed) {
  pacer.ScheduleStep(speed);
  if (const int64_t wait = pacer.MicrosecondsToStep(); wait > 0) clock.Wait(wait);
}

// Steps of `cost` microseconds at `speed`; the times each step starts.
std::vector<int64_t> StepStarts(CStepPacer& pacer, FakeClock& clock, int32_t speed, int steps,
                                const std::vector<int64_t>& costs) {
  std::vector<int64_t> starts;
  for (int i = 0; i < steps; ++i) {
    starts.push_back(clock.now);
    clock.now += costs[static_cast<size_t>(i) % costs.size()];
    WaitForStep(pacer, clock, speed);
  }
  return starts;
}

TEST(StepPacer, DeadlinesFollowTheFirstWithoutDrift) {
  FakeClock clock;
  CStepPacer pacer(clock);
  pacer.Start();
  StepStarts(pacer, clock, 60, 300, {5000, 1000, 12000});
  // 300 periods of 16,666.67 microseconds, not 300 of 16,666 or 16,667.
  EXPECT_EQ(clock.now, 5000000);
  StepStarts(pacer, clock, 30, 30, {1000});
  EXPECT_EQ(clock.now, 6000000);
}

TEST(StepPacer, ALateStepIsCaughtUpOnTheSameSchedule) {
  FakeClock clock;
  CStepPacer pacer(clock);
  pacer.Start();
  // The second step takes 30 ms: the third starts at once, the fourth on time.
  const std::vector<int64_t> starts = StepStarts(pacer, clock, 50, 5, {1000, 30000, 1000, 1000, 1000});
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 20000, 50000, 60000, 80000}));
}

TEST(StepPacer, FarBehindTheScheduleStartsOverFromNow) {
  FakeClock clock;
  CStepPacer pacer(clock);
  pacer.Start();
  // A step of 100 ms at 50 steps a second is four periods late: no rush of
  // steps to catch up, the next starts at once and the schedule goes on
  // from there.
  const std::vector<int64_t> starts = StepStarts(pacer, clock, 50, 4, {1000, 100000, 1000, 1000});
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 20000, 120000, 140000}));
}

TEST(StepPacer, PresentsWaitForTheRefreshWhenItIsAMultipleOfTheSpeed) {
  struct Case {
    int refresh;
    bool wanted;
    int32_t speed;
    bool vsync;
  };
  const Case cases[] = {
      {60, true, 60, true}, {60, true, 30, true}, {120, true, 40, true}, {60, true, 50, false},
      {60, true, 45, false}, {0, true, 60, false},  {60, false, 60, false},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    CStepPacer pacer(clock);
    std::vector<bool> told;
    pacer.SetDisplay(c.refresh, c.wanted, [&told](bool on) { told.push_back(on); });
    pacer.Start();
    WaitForStep(pacer, clock, c.speed);
    WaitForStep(pacer, clock, c.speed);
    EXPECT_EQ(pacer.VsyncInUse(), c.vsync) << c.refresh << " Hz, " << c.speed << " steps";
    EXPECT_EQ(told, std::vector<bool>{c.vsync}) << "told once";
    // Waking a little early lets the present meet the refresh.
    EXPECT_NEAR(static_cast<double>(clock.now), 2.0 * 1e6 / c.speed - (c.vsync ? CStepPacer::kVsyncMargin : 0), 1);
  }
}

TEST(StepPacer, AChangeOfSpeedSwitchesWaitingForTheRefresh) {
  FakeClock clock;
  CStepPacer pacer(clock);
  std::vector<bool> told;
  pacer.SetDisplay(60, true, [&told](bool on) { told.push_back(on); });
  pacer.Start();
  for (const int32_t speed : {60, 60, 50, 50, 30, 0}) WaitForStep(pacer, clock, speed);
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(pacer.VsyncInUse()) << "a speed of 0 counts as 1";
}

}  // namespace
}  // namespace brixel::world
