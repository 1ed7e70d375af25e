// The sound layer's value mappings and kinds, against a mixer that records
// what it is asked; and the decoders' answers to good and bad data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform_Audio.h"
#include "sound/Sound_Main.h"

namespace brixel::sound {
namespace {

using platform::AudioLoop;

// Remembers the last value of each setting, and which channels play.
class CRecordingAudio : public platform::CNullAudio {
 public:
  // Channel ids count up from 0, one per call, so each sound the layer sets up gets its own number
  // here.
  int32_t CreateChannel(platform::AudioChannelKind) override { return channels++; }
  // The stream handed to Play is dropped and only its channel is kept; Stop removes every entry
  // for that channel, and IsPlaying is true while any entry remains.
  void Play(int32_t channel, std::unique_ptr<platform::IAudioStream>, AudioLoop) override { playing.push_back(channel); }
  void Stop(int32_t channel) override { std::erase(playing, channel); }
  bool IsPlaying(int32_t channel) override { return std::count(playing.begin(), playing.end(), channel) > 0; }
  // Only the latest call's values are kept, and the channel argument is ignored, so each check
  // reads whatever the most recent call sent.
  void SetVolume(int32_t, int32_t hundredths_db, int32_t fade_ms) override {
    volume = hundredths_db;
    fade = fade_ms;
  }
  void SetPan(int32_t, int32_t value) override { pan = value; }
  void SetDistances(int32_t, double minimum, double) override { min_distance = minimum; }
  void SetCone(int32_t, platform::RAudioVector, int32_t, int32_t, int32_t outside) override { cone_outside = outside; }
  void SetMasterVolume(int32_t hundredths_db) override { master = hundredths_db; }
  void SetTempo(double factor) override { tempo = factor; }
  // SetHeld appends instead of overwriting, so the hold test can check the exact order of hold and
  // release calls that reached the mixer.
  void SetHeld(bool on) override { held.push_back(on); }

  int32_t channels = 0;
  std::vector<bool> held;  // each SetHeld in turn
  std::vector<int32_t> playing;
  int32_t volume = 0, fade = 0, pan = 0, master = 0, cone_outside = 0;
  double tempo = 1, min_distance = 0;
};

// A WAV file of `frames` silent 16-bit frames.
std::vector<uint8_t> Wav(int channels, int frames) {
  // Each 16-bit frame takes two bytes per channel. Wav(1, 100) gives 200 data bytes in a 244-byte
  // buffer, and the 44 bytes before the data hold the RIFF, fmt and data headers filled in below;
  // the zeroed samples are silence.
  const uint32_t data = static_cast<uint32_t>(channels * frames * 2);
  std::vector<uint8_t> out(44 + data, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
  std::memcpy(&out[0], "RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data, so 236
  // for Wav(1, 100).
  put32(4, 36 + data);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  // A 16-byte fmt chunk of format 1, which is plain PCM.
  put32(16, 16);
  put16(20, 1);
  put16(22, static_cast<uint16_t>(channels));
  put32(24, 22050);
  // Byte rate is sample rate times block align: for stereo, 22050 * 2 * 2 = 88200.
  put32(28, 22050u * static_cast<uint32_t>(channels) * 2);
  put16(32, static_cast<uint16_t>(channels * 2));
  put16(34, 16);
  std::memcpy(&out[36], "data", 4);
  put32(40, data);
  return out;
}

// table is declared before layer, so it is destroyed after the layer that reaches it through the
// context. audio points at the recorder the layer owns and is valid only while layer lives.
struct Fixture {
  data::ResourceTable<data::CSound> table;
  CRecordingAudio* audio = nullptr;
  std::unique_ptr<CSoundLayer> layer;

  // Each entry of kinds becomes one sound named snd0, snd1 and so on, because the name uses the
  // count taken before Add. Every sound holds the same short mono WAV.
  explicit Fixture(std::vector<int32_t> kinds) {
    for (int32_t kind : kinds) {
      auto sound = std::make_unique<data::CSound>();
      sound->kind = kind;
      sound->data = Wav(1, 100);
      table.Add("snd" + std::to_string(table.Count()), std::move(sound));
    }
    // The raw pointer is taken before ownership moves into the layer, so the checks can read what
    // the layer sent to the mixer.
    auto recording = std::make_unique<CRecordingAudio>();
    audio = recording.get();
    RSoundContext context;
    context.table = &table;
    layer = std::make_unique<CSoundLayer>(std::move(context), std::move(recording));
  }
};

TEST(SoundLayer, MapsTheGameValuesOntoTheMixer) {
  Fixture f({0, 2});
  struct Case {
    const char* what;
    std::function<void()> call;
    std::function<int32_t()> got;
    int32_t want;
  };
  // Cases run in order against one fixture. Each reads the recorder field its own call set, and
  // "fade time" repeats the fade call so it can read the second field. "global 5" expects the same
  // 0 as "global 1", so values above 1 are held at the top.
  const Case cases[] = {
      {"volume 1", [&] { f.layer->SetVolume(0, 1, 0); }, [&] { return f.audio->volume; }, 0},
      {"volume 0.5", [&] { f.layer->SetVolume(0, 0.5, 0); }, [&] { return f.audio->volume; }, -4800},
      {"fade to 0", [&] { f.layer->SetVolume(0, 0, 1000); }, [&] { return f.audio->volume; }, -9600},
      {"fade time", [&] { f.layer->SetVolume(0, 0, 1000); }, [&] { return f.audio->fade; }, 1000},
      {"pan left", [&] { f.layer->SetPan(0, -1); }, [&] { return f.audio->pan; }, -10000},
      {"pan 0.25", [&] { f.layer->SetPan(0, 0.25); }, [&] { return f.audio->pan; }, 2500},
      // The master volume is passed relative to +1000, the start's.
      {"global 1", [&] { f.layer->SetGlobalVolume(1); }, [&] { return f.audio->master; }, 0},
      {"global 0", [&] { f.layer->SetGlobalVolume(0); }, [&] { return f.audio->master; }, -11000},
      {"global 5", [&] { f.layer->SetGlobalVolume(5); }, [&] { return f.audio->master; }, 0},
      {"cone outside 0.5", [&] { f.layer->SetCone(1, {{}, 90, 180, 0.5}); }, [&] { return f.audio->cone_outside; },
       -5000},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(c.got(), c.want) << c.what;
  }
  // Tempo is expected to stay within 0.01 to 100. The low end is compared as a float because 0.01
  // has no exact double form.
  f.layer->SetTempo(0);
  EXPECT_FLOAT_EQ(f.audio->tempo, 0.01f);
  f.layer->SetTempo(500);
  EXPECT_DOUBLE_EQ(f.audio->tempo, 100);
  // A negative minimum distance is expected to reach the mixer as 0.
  f.layer->SetDistances(1, -5, 10);
  EXPECT_EQ(f.audio->min_distance, 0);
}

TEST(SoundLayer, MusicReplacesMusicAndNormalSoundsOverlap) {
  // Sounds 1 and 2 share kind 1, so playing 2 is expected to stop 1. Sound 0, of kind 0, started
  // twice, keeps playing. Index 7 lies past the table and reads as not playing.
  Fixture f({0, 1, 1});
  f.layer->PrepareAll();
  f.layer->Play(0, AudioLoop::kOnce);
  f.layer->Play(0, AudioLoop::kOnce);
  f.layer->Play(1, AudioLoop::kLoop);
  f.layer->Play(2, AudioLoop::kLoop);
  EXPECT_TRUE(f.layer->IsPlaying(0));
  EXPECT_FALSE(f.layer->IsPlaying(1));
  EXPECT_TRUE(f.layer->IsPlaying(2));
  f.layer->StopAll();
  EXPECT_FALSE(f.layer->IsPlaying(0) || f.layer->IsPlaying(2));
  EXPECT_FALSE(f.layer->IsPlaying(7));
}

TEST(SoundLayer, ADeletedSoundIsNoLongerPlaying) {
  Fixture f({0});
  f.layer->Play(0, AudioLoop::kLoop);
  // The slot is emptied in the table directly, without telling the layer, so Exists and IsPlaying
  // must both find out from the table alone.
  f.table.items[0].reset();
  EXPECT_FALSE(f.layer->Exists(0));
  EXPECT_FALSE(f.layer->IsPlaying(0));
}

// The menu opened while the window is without the focus: the mixer is held
// once and let go only when both have ended; a Release too many does nothing.
TEST(SoundLayer, OverlappingHoldsHoldTheMixerOnce) {
  Fixture f({0});
  f.layer->Hold();
  f.layer->Hold();
  f.layer->Release();
  EXPECT_EQ(f.audio->held, std::vector<bool>{true});
  f.layer->Release();
  f.layer->Release();
  f.layer->Hold();
  // Trace: Hold and Hold send one true, the first Release sends nothing, the second sends false,
  // the third nothing, and the last Hold sends true again.
  EXPECT_EQ(f.audio->held, (std::vector<bool>{true, false, true}));
}

TEST(AudioDecoders, AcceptSoundFilesAndRefuseTheRest) {
  platform::CAudioDecoders decoders;
  auto bytes = [](std::vector<uint8_t> v) { return std::make_shared<const std::vector<uint8_t>>(std::move(v)); };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    int channels;  // 0: refused
  };
  // Cut to 30 bytes, the file ends inside the 44-byte header, before any data.
  std::vector<uint8_t> truncated = Wav(1, 100);
  truncated.resize(30);
  const Case cases[] = {
      {"mono WAV", Wav(1, 100), 1},
      {"stereo WAV", Wav(2, 100), 2},
      {"three channels play their first two", Wav(3, 100), 2},
      {"truncated header", truncated, 0},
      {"nothing", {}, 0},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0},
      // A MIDI chunk longer than the file (once hung the synthesiser).
      {"MIDI chunk past the end",
       {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"MIDI header too short", {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0}, 0},
  };
  // A stream's channel count stands for acceptance. The error text must be filled exactly when the
  // data is refused and must stay empty when it is accepted.
  for (const Case& c : cases) {
    std::string error;
    auto stream = decoders.Open(bytes(c.data), error);
    EXPECT_EQ(stream ? stream->Channels() : 0, c.channels) << c.what;
    EXPECT_EQ(error.empty(), c.channels != 0) << c.what << ": " << error;
  }
}

TEST(AudioDecoders, ClipsDecodeWholeUpToTheirLimit) {
  platform::CAudioDecoders decoders;
  std::string error;
  auto data = std::make_shared<const std::vector<uint8_t>>(Wav(2, 5000));
  auto stream = decoders.Open(data, error);
  ASSERT_TRUE(stream);
  // A limit equal to the clip's 5000 frames decodes it whole, while one frame less below gives no
  // clip at all rather than a shortened one.
  auto clip = platform::DecodeClip(*stream, 5000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Frames(), 5000u);
  // The first decode read the stream to its end, so it must be rewound before decoding again.
  stream->Rewind();
  EXPECT_EQ(platform::DecodeClip(*stream, 4999), nullptr);
}

}  // namespace
}  // namespace brixel::sound
