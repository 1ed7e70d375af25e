// The frame host: the native one waits and stops waiting once a stop is
// requested; a host that cannot wait says so once, naming the first wait.
#include <gtest/gtest.h>

#include "platform/Platform_Frame.h"
#include "platform/frame_host_double.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {
namespace {

TEST(FrameHost, TheNativeHostWaitsUntilAStopIsRequested) {
  const std::unique_ptr<IFrameHost> host = CreateFrameHost();
  EXPECT_TRUE(host->CanWait());
  EXPECT_TRUE(host->WaitPossible("sleep"));
  EXPECT_TRUE(host->Wait(0));
  EXPECT_TRUE(host->Wait(1000));
  RequestStop(SIGTERM);
  EXPECT_FALSE(host->Wait(0));
  EXPECT_FALSE(host->Wait(1000000)) << "ends at once";
  ClearStopRequest();
}

TEST(FrameHost, AHostThatCannotWaitSaysSoOnce) {
  testing::CFrameHostDouble host;
  host.can_wait = false;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(host.WaitPossible("show_message"));
  EXPECT_FALSE(host.WaitPossible("sleep"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("show_message"), std::string::npos) << said;
  EXPECT_EQ(said.find("sleep"), std::string::npos) << "said once: " << said;
  EXPECT_TRUE(host.Wait(1000)) << "returns at once";
  EXPECT_EQ(host.HandOvers(), 0);
}

}  // namespace
}  // namespace brixel::platform
