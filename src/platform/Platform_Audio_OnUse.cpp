// The mixer opened on first use: stands in for the loopback mixer until a
// channel is made, so that a game without sounds never loads OpenAL's.
#include <optional>
#include <utility>

#include "platform/Platform_Audio.h"

namespace brixel::platform {
namespace {

// Forwards each IAudio call to the real mixer once it exists, and only CreateChannel opens it.
// Until then calls on channels do nothing, and master volume, tempo and hold are kept to be
// applied when the mixer opens.
class CAudioOnUse final : public IAudio {
 public:
  CAudioOnUse(std::function<RAudioOpened()> open, std::function<void(const RAudioOpened&)> report)
      : open_(std::move(open)), report_(std::move(report)) {}

  int32_t CreateChannel(AudioChannelKind kind) override { return Opened().CreateChannel(kind); }
  // Without a mixer no channel was made here, so there is nothing to free.
  void FreeChannel(int32_t channel) override {
    if (audio_) audio_->FreeChannel(channel);
  }
  void Play(int32_t channel, std::unique_ptr<IAudioStream> stream, AudioLoop loop) override {
    if (audio_) audio_->Play(channel, std::move(stream), loop);
  }
  void Stop(int32_t channel) override {
    if (audio_) audio_->Stop(channel);
  }
  // Nothing plays before the mixer is opened.
  bool IsPlaying(int32_t channel) override { return audio_ && audio_->IsPlaying(channel); }
  void SetVolume(int32_t channel, int32_t hundredths_db, int32_t fade_ms) override {
    if (audio_) audio_->SetVolume(channel, hundredths_db, fade_ms);
  }
  void SetPan(int32_t channel, int32_t pan) override {
    if (audio_) audio_->SetPan(channel, pan);
  }
  void SetEffects(int32_t channel, int32_t flags) override {
    if (audio_) audio_->SetEffects(channel, flags);
  }
  void SetEffectParameters(int32_t channel, AudioEffect effect, std::span<const double> values) override {
    if (audio_) audio_->SetEffectParameters(channel, effect, values);
  }
  void SetPosition(int32_t channel, RAudioVector position) override {
    if (audio_) audio_->SetPosition(channel, position);
  }
  void SetVelocity(int32_t channel, RAudioVector velocity) override {
    if (audio_) audio_->SetVelocity(channel, velocity);
  }
  void SetDistances(int32_t channel, double minimum, double maximum) override {
    if (audio_) audio_->SetDistances(channel, minimum, maximum);
  }
  void SetCone(int32_t channel, RAudioVector orientation, int32_t inside_angle, int32_t outside_angle,
               int32_t outside_hundredths_db) override {
    if (audio_) audio_->SetCone(channel, orientation, inside_angle, outside_angle, outside_hundredths_db);
  }
  void SetMasterVolume(int32_t hundredths_db) override {
    // Before opening, only the last value is kept.
    if (audio_) audio_->SetMasterVolume(hundredths_db);
    else master_ = hundredths_db;
  }
  void SetTempo(double factor) override {
    if (audio_) audio_->SetTempo(factor);
    else tempo_ = factor;
  }
  void Advance(int32_t frames) override {
    if (audio_) audio_->Advance(frames);
  }
  void SetHeld(bool held) override {
    if (audio_) audio_->SetHeld(held);
    else held_ = held;
  }

 private:
  // Opens at most once. A failure is reported, but the mixer that open_ returned is still used;
  // OpenAudio returns a CNullAudio when OpenAL cannot be loaded or its loopback device is missing.
  IAudio& Opened() {
    if (!audio_) {
      RAudioOpened opened = open_();
      audio_ = std::move(opened.audio);
      if (!opened.failure.empty() && report_) report_(opened);
      // Saved settings are replayed before the caller's first channel exists:
      // SetMasterVolume(-1000) called earlier reaches the new mixer here, ahead of any sound.
      if (master_) audio_->SetMasterVolume(*master_);
      if (tempo_) audio_->SetTempo(*tempo_);
      // Replayed only when true, since a hold of false needs no call to the new mixer.
      if (held_) audio_->SetHeld(true);
    }
    return *audio_;
  }

  std::function<RAudioOpened()> open_;
  std::function<void(const RAudioOpened&)> report_;
  std::unique_ptr<IAudio> audio_;
  // Empty until a value is set before the mixer opens.
  std::optional<int32_t> master_;
  std::optional<double> tempo_;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<IAudio> OpenAudioOnUse(std::function<RAudioOpened()> open,
                                       std::function<void(const RAudioOpened&)> report) {
  return std::make_unique<CAudioOnUse>(std::move(open), std::move(report));
}

}  // namespace brixel::platform
