// The stop request as the waits of the platform layer obey it: sleeping,
// reading a large file, and a program the game waits for, which ends with
// everything it started.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform_Program.h"
#include "platform/Platform_ReadFile.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Whether a process exists and has not ended (a zombie has ended).
bool Alive(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string pid, name, state;
  if (!(stat >> pid >> name >> state)) return false;
  return state != "Z" && state != "X";
}

struct StopRequest : ::testing::Test {
  ~StopRequest() override { ClearStopRequest(); }
};

TEST_F(StopRequest, ASleepEndsSoonAfterTheRequest) {
  EXPECT_TRUE(SleepUnlessStopped(1000));
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RequestStop(SIGTERM);
  });
  const auto start = Clock::now();
  EXPECT_FALSE(SleepUnlessStopped(60'000'000));
  signaller.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  RequestStop(SIGINT);  // the first signal is the one kept
  EXPECT_EQ(StopSignalNumber(), SIGTERM);
}

TEST_F(StopRequest, AWholeFileIsNotReadOnceStopped) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("brixel_stop_" + std::to_string(getpid()));
  std::ofstream(file) << "some bytes";
  std::string reason;
  ASSERT_TRUE(ReadRegularFile(file, reason));
  RequestStop(SIGTERM);
  EXPECT_FALSE(ReadRegularFile(file, reason));
  std::filesystem::remove(file);
}

// A program the game waits for runs in a process group of its own; ending
// it ends what it started too, and a program that cannot start says so.
TEST_F(StopRequest, AWaitedProgramEndsWithAllItStarted) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("brixel_group_" + std::to_string(getpid()));
  const int process = StartProgram("/bin/sh", {"-c", "sleep 1000 & echo $! > " + file.string() + "; wait"},
                                   ProgramLife::kEndsWithRunner);
  ASSERT_GT(process, 0);
  EXPECT_EQ(getpgid(process), process);
  pid_t grandchild = 0;
  for (int i = 0; i < 500 && !grandchild; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(file) >> grandchild;
  }
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProgramRunning(process));
  EndProgram(process);
  EXPECT_FALSE(ProgramRunning(process));
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !Alive(grandchild);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
  std::filesystem::remove(file);
  EXPECT_EQ(StartProgram("/nonexistent/program", {}, ProgramLife::kEndsWithRunner), -1);
  EXPECT_EQ(StartProgram("no_such_program_anywhere", {}, ProgramLife::kEndsWithRunner), -1);
}

}  // namespace
}  // namespace brixel::platform
