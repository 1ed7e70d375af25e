// The mixer opened on first use: nothing is opened for a game that makes no
// channel, and what was set before the opening reaches the mixer once open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform_Audio.h"

namespace brixel::platform {
namespace {

// Records the calls that reach it.
struct RecordingAudio final : CNullAudio {
  // Borrowed pointer to the fixture's `calls` vector; the fixture owns it and outlives every
  // recorder made from it.
  std::vector<std::string>* calls;
  explicit RecordingAudio(std::vector<std::string>* into) : calls(into) {}
  // The fixed id 7 lets the tests check that the wrapper hands back the opened mixer's channel id
  // unchanged.
  int32_t CreateChannel(AudioChannelKind) override {
    calls->push_back("create");
    return 7;
  }
  void FreeChannel(int32_t) override { calls->push_back("free"); }
  void Play(int32_t, std::unique_ptr<IAudioStream>, AudioLoop) override { calls->push_back("play"); }
  void Stop(int32_t) override { calls->push_back("stop"); }
  // Always true, so a false result before opening can only come from the wrapper that has not
  // opened the mixer.
  bool IsPlaying(int32_t) override { return true; }
  void SetVolume(int32_t, int32_t, int32_t) override { calls->push_back("volume"); }
  // Records the value as well, so a test can see that of two settings made before opening only the
  // last one (-1000) reaches the mixer.
  void SetMasterVolume(int32_t hundredths_db) override { calls->push_back("master " + std::to_string(hundredths_db)); }
  void SetTempo(double factor) override { calls->push_back("tempo " + std::to_string(factor)); }
  void Advance(int32_t frames) override { calls->push_back("advance " + std::to_string(frames)); }
  void SetHeld(bool held) override { calls->push_back(held ? "held" : "let go"); }
};

// `opens` counts runs of the opener, `failure` is copied into each opening's result, and
// `reported` collects what the second callback receives; `audio` is declared last so it is built
// after the members its lambdas use.
struct AudioOnUseTest : ::testing::Test {
  int opens = 0;
  std::string failure;
  std::vector<std::string> reported;
  std::vector<std::string> calls;
  std::unique_ptr<IAudio> audio = OpenAudioOnUse(
      [this] {
        ++opens;
        RAudioOpened opened;
        opened.audio = std::make_unique<RecordingAudio>(&calls);
        opened.failure = failure;
        return opened;
      },
      [this](const RAudioOpened& opened) { reported.push_back(opened.failure); });
};

// None of these calls makes a channel, so the opener never runs and `IsPlaying` answers false
// without a mixer.
TEST_F(AudioOnUseTest, StaysClosedUntilAChannelIsMade) {
  audio->SetMasterVolume(-1000);
  audio->SetTempo(2);
  audio->Advance(735);
  audio->Stop(0);
  audio->SetVolume(0, -500, 0);
  EXPECT_FALSE(audio->IsPlaying(0));
  EXPECT_EQ(opens, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AudioOnUseTest, OpensOnceWithTheSettingsMadeBefore) {
  audio->SetMasterVolume(-300);
  audio->SetMasterVolume(-1000);
  audio->SetTempo(0.5);
  audio->SetHeld(true);
  audio->Advance(100);
  EXPECT_EQ(audio->CreateChannel(AudioChannelKind::kStereo), 7);
  audio->Play(7, nullptr, AudioLoop::kOnce);
  EXPECT_TRUE(audio->IsPlaying(7));
  audio->Advance(735);
  EXPECT_EQ(audio->CreateChannel(AudioChannelKind::kPositional), 7);
  EXPECT_EQ(opens, 1);
  // The settings arrive before "create", in order. Only the last master volume is replayed. The
  // `Advance(100)` made before opening is not passed on at all.
  EXPECT_EQ(calls, (std::vector<std::string>{"master -1000", "tempo " + std::to_string(0.5), "held", "create",
                                             "play", "advance 735", "create"}));
  EXPECT_TRUE(reported.empty());
}

TEST_F(AudioOnUseTest, ReportsAFailedOpeningOnce) {
  // The opener runs once, and the second `CreateChannel` neither opens again nor reports the
  // failure a second time.
  failure = "OpenAL Soft's loopback device is missing";
  audio->CreateChannel(AudioChannelKind::kStereo);
  audio->CreateChannel(AudioChannelKind::kStereo);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(reported, std::vector<std::string>{failure});
}

}  // namespace
}  // namespace brixel::platform
