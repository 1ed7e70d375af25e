// Sound mixing benchmark: 64 sounds playing at once on the loopback device,
// each looping a one-second stereo clip with one effect (the seven effects
// that have parameter functions, in turn), mixed step by step as a headless
// run mixes them. Reports the processor time that one second of audio costs,
// as a share of one core (target: at most 5 %), beside the same mix without
// effects.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/Platform_Audio.h"

using namespace brixel::platform;

namespace {

constexpr int kSounds = 64;
constexpr int kSeconds = 20;
constexpr int kStepFrames = kAudioRate / 30;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::shared_ptr<const RAudioClip> Clip(int index) {
  auto clip = std::make_shared<RAudioClip>();
  clip->channels = 2;
  clip->rate = kAudioRate;
  const double frequency = 220.0 + 17.0 * index;
  for (int i = 0; i < kAudioRate; ++i) {
    const auto value = static_cast<int16_t>(600 * std::sin(2 * M_PI * frequency * i / kAudioRate));
    clip->samples.push_back(value);
    clip->samples.push_back(value);
  }
  return clip;
}

// Share of one core that mixing one second of audio costs.
double Measure(bool effects) {
  static constexpr AudioEffect kEffects[] = {AudioEffect::kChorus,     AudioEffect::kEcho,     AudioEffect::kFlanger,
                                             AudioEffect::kGargle,     AudioEffect::kReverb,   AudioEffect::kCompressor,
                                             AudioEffect::kEqualizer};
  RAudioOpened opened = OpenAudio(AudioOutput::kLoopback, "");
  IAudio& audio = *opened.audio;
  for (int i = 0; i < kSounds; ++i) {
    const int32_t channel = audio.CreateChannel(AudioChannelKind::kStereo);
    if (effects) audio.SetEffects(channel, static_cast<int32_t>(kEffects[i % std::size(kEffects)]));
    audio.Play(channel, OpenClip(Clip(i)), AudioLoop::kLoop);
  }
  audio.Advance(kStepFrames);  // the first mix sets everything up
  const double start = ProcessSeconds();
  for (int step = 0; step < kSeconds * 30; ++step) audio.Advance(kStepFrames);
  return (ProcessSeconds() - start) / kSeconds;
}

}  // namespace

int main() {
  const double plain = Measure(false);
  const double with_effects = Measure(true);
  std::printf("%d sounds, %d s of audio mixed in steps of %d frames\n", kSounds, kSeconds, kStepFrames);
  std::printf("  without effects: %.2f %% of one core\n", plain * 100);
  std::printf("  one effect each: %.2f %% of one core (target: at most 5 %%)\n", with_effects * 100);
  return 0;
}
