// The mixer on OpenAL Soft; see Platform_Audio.h.
//
// Every voice is a streaming source: its samples are read from its stream
// (a decoded clip, a file being decoded, or a MIDI synthesiser), panned in
// software when the channel is stereo, and queued in small buffers. A sound
// card is kept fed by a thread; the loopback device is fed just before each
// Advance() renders.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Audio_Libraries.h"
#include "platform/Platform_WriteFile.h"

namespace brixel::platform {

namespace {

constexpr size_t kChunkFrames = 1024;           // frames of one queued buffer
constexpr double kDeviceAheadSeconds = 0.12;    // a sound card is kept this far ahead
constexpr int kWantedSends = 9;                 // one for each effect flag
constexpr auto kFeedInterval = std::chrono::milliseconds(10);

double GainOf(double hundredths_db) { return std::pow(10.0, hundredths_db / 2000.0); }
float Clamped(double value, double low, double high) { return static_cast<float>(std::clamp(value, low, high)); }
int16_t Sample(double value) { return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L)); }

// The libraries' functions, called only once OpenAudio has loaded them.
const ROpenAL& OpenAL() {
  static const ROpenAL* const table = [] {
    std::string ignored;
    return LoadOpenAL(ignored);
  }();
  return *table;
}
const RSndFile& SndFile() {
  static const RSndFile* const table = [] {
    std::string ignored;
    return LoadSndFile(ignored);
  }();
  return *table;
}

// --- Effects --------------------------------------------------------------------
//
// The game passes DirectSound's parameters; OpenAL Soft's EFX effects take
// their own. Each effect set on a channel gets an auxiliary slot that the
// channel's voices send to, so effects work side by side rather than one
// after another. "wet" is the slot's gain; "dry" is the gain of the voice's
// direct path (effects that change the whole sound take all of it).
//
// | flag        | DirectSound parameters (units)                   | EFX effect and mapping                                    |
// |-------------|--------------------------------------------------|-----------------------------------------------------------|
// | chorus      | wetdry 0-100 %, depth 0-100 %, feedback -99-99 %,| CHORUS: wet = wetdry/100, dry = 1 - wet; DEPTH = depth/100;|
// |             | frequency 0-10 Hz, wave 0 triangle 1 sine,       | FEEDBACK = feedback/100; RATE = frequency; WAVEFORM (same |
// |             | delay 0-20 ms, phase 0-4 (-180, -90, 0, 90, 180) | shapes); DELAY = delay/1000 (at most 16 ms); PHASE degrees |
// | echo        | wetdry 0-100 %, feedback 0-100 %, leftdelay and  | ECHO: wet, dry as chorus; DELAY = the shorter delay (at   |
// |             | rightdelay 1-2000 ms, pandelay 0/1               | most 207 ms), LRDELAY = the difference (at most 404 ms);  |
// |             |                                                  | FEEDBACK = feedback/100 (< 1); SPREAD puts the first tap  |
// |             |                                                  | on the side of the shorter delay; DAMPING 0; pandelay off;|
// |             |                                                  | the slot gain is wet/2, as each tap is heard at twice     |
// | flanger     | as chorus, delay 0-4 ms                          | FLANGER, as chorus (DELAY at most 4 ms)                   |
// | gargle      | rate 1-1000 Hz, wave 0 triangle 1 square         | RING_MODULATOR (all of the sound): FREQUENCY = rate,      |
// |             |                                                  | WAVEFORM sine for triangle, square for square; no high-pass|
// | reverb      | gain -96-0 dB, mix -96-0 dB, time 1-3000 ms,     | REVERB: wet = 10^((gain + mix)/20), dry 1;                |
// | (Waves)     | ratio 0.001-0.999 (high-frequency decay ratio)   | DECAY_TIME = time/1000 (0.1-20 s), DECAY_HFRATIO = ratio  |
// |             |                                                  | (at least 0.5: lower ratios break OpenAL Soft 1.19)        |
// | compressor  | gain -60-60 dB, attack, release, threshold,      | COMPRESSOR on (all of the sound), wet = 10^(gain/20) up to|
// |             | ratio, delay                                     | 1; EFX's compressor has no further parameters             |
// | equalizer   | center 80-16000 Hz, bandwidth 1-36 semitones,    | EQUALIZER (all of the sound): the band nearest the centre:|
// |             | gain -15-15 dB                                   | LOW below 200 Hz, MID1 up to 3000 Hz (WIDTH = bandwidth/12 |
// |             |                                                  | octaves), HIGH above; its GAIN = 10^(gain/20)              |
// | distortion  | (DirectSound's defaults)                         | DISTORTION (all of the sound): EDGE 0.15, GAIN -18 dB,     |
// |             |                                                  | LOWPASS 8000 Hz, EQ centre and bandwidth 2400 Hz          |
// | I3DL2 reverb| (DirectSound's defaults)                         | REVERB with the I3DL2 defaults: room -10 dB, decay 1.49 s |
//
// Values outside EFX's ranges are clamped to them.

struct REffectInfo {
  AudioEffect flag;
  ALint type;
  std::vector<double> defaults;  // DirectSound's defaults, in the game function's order
};

const REffectInfo kEffects[] = {
    {AudioEffect::kChorus, AL_EFFECT_CHORUS, {50, 10, 25, 1.1, 1, 16, 3}},
    {AudioEffect::kEcho, AL_EFFECT_ECHO, {50, 50, 500, 500, 0}},
    {AudioEffect::kFlanger, AL_EFFECT_FLANGER, {50, 100, -50, 0.25, 1, 2, 2}},
    {AudioEffect::kGargle, AL_EFFECT_RING_MODULATOR, {20, 0}},
    {AudioEffect::kReverb, AL_EFFECT_REVERB, {0, 0, 1000, 0.001}},
    {AudioEffect::kCompressor, AL_EFFECT_COMPRESSOR, {0, 10, 200, -20, 3, 4}},
    {AudioEffect::kEqualizer, AL_EFFECT_EQUALIZER, {8000, 12, 0}},
    {AudioEffect::kDistortion, AL_EFFECT_DISTORTION, {}},
    {AudioEffect::kI3DL2Reverb, AL_EFFECT_REVERB, {}},
};

const REffectInfo* EffectInfo(AudioEffect flag) {
  for (const REffectInfo& info : kEffects)
    if (info.flag == flag) return &info;
  return nullptr;
}

// Sets the EFX parameters of `effect` from DirectSound's `v` (complete, in
// the game function's order); returns the slot gain and the dry gain.
struct RMix {
  float wet = 1;
  float dry = 1;
};

RMix ApplyEffectParameters(ALuint effect, AudioEffect flag, const std::vector<double>& v) {
  auto wet_dry = [&](double percent) {
    const float wet = Clamped(percent / 100.0, 0, 1);
    return RMix{wet, 1 - wet};
  };
  auto modulation = [&](ALenum waveform, ALenum phase, ALenum rate, ALenum depth, ALenum feedback, ALenum delay,
                        double max_delay) {
    OpenAL().alEffecti(effect, waveform, v[4] >= 0.5 ? AL_CHORUS_WAVEFORM_SINUSOID : AL_CHORUS_WAVEFORM_TRIANGLE);
    OpenAL().alEffecti(effect, phase, static_cast<ALint>(std::clamp((std::lround(v[6]) - 2) * 90L, -180L, 180L)));
    OpenAL().alEffectf(effect, rate, Clamped(v[3], 0, 10));
    OpenAL().alEffectf(effect, depth, Clamped(v[1] / 100.0, 0, 1));
    OpenAL().alEffectf(effect, feedback, Clamped(v[2] / 100.0, -1, 1));
    OpenAL().alEffectf(effect, delay, Clamped(v[5] / 1000.0, 0, max_delay));
    return wet_dry(v[0]);
  };
  switch (flag) {
    case AudioEffect::kChorus:
      return modulation(AL_CHORUS_WAVEFORM, AL_CHORUS_PHASE, AL_CHORUS_RATE, AL_CHORUS_DEPTH, AL_CHORUS_FEEDBACK,
                        AL_CHORUS_DELAY, AL_CHORUS_MAX_DELAY);
    case AudioEffect::kFlanger:
      return modulation(AL_FLANGER_WAVEFORM, AL_FLANGER_PHASE, AL_FLANGER_RATE, AL_FLANGER_DEPTH,
                        AL_FLANGER_FEEDBACK, AL_FLANGER_DELAY, AL_FLANGER_MAX_DELAY);
    case AudioEffect::kEcho: {
      const double left = v[2], right = v[3];
      OpenAL().alEffectf(effect, AL_ECHO_DELAY, Clamped(std::min(left, right) / 1000.0, 0, AL_ECHO_MAX_DELAY));
      OpenAL().alEffectf(effect, AL_ECHO_LRDELAY, Clamped(std::abs(right - left) / 1000.0, 0, AL_ECHO_MAX_LRDELAY));
      OpenAL().alEffectf(effect, AL_ECHO_FEEDBACK, Clamped(v[1] / 100.0, 0, 0.99));
      OpenAL().alEffectf(effect, AL_ECHO_DAMPING, 0);
      OpenAL().alEffectf(effect, AL_ECHO_SPREAD, left <= right ? 1.0f : -1.0f);
      // OpenAL Soft's taps, each panned to one side, come out of a stereo
      // mix at twice the input's level.
      const RMix mix = wet_dry(v[0]);
      return {mix.wet / 2, mix.dry};
    }
    case AudioEffect::kGargle:
      OpenAL().alEffectf(effect, AL_RING_MODULATOR_FREQUENCY, Clamped(v[0], 0, AL_RING_MODULATOR_MAX_FREQUENCY));
      OpenAL().alEffectf(effect, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 0);
      OpenAL().alEffecti(effect, AL_RING_MODULATOR_WAVEFORM, v[1] >= 0.5 ? AL_RING_MODULATOR_SQUARE : AL_RING_MODULATOR_SINUSOID);
      return {1, 0};
    case AudioEffect::kReverb:
      OpenAL().alEffectf(effect, AL_REVERB_DECAY_TIME, Clamped(v[2] / 1000.0, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
      // Below about half, OpenAL Soft 1.19's reverb fails an assertion.
      OpenAL().alEffectf(effect, AL_REVERB_DECAY_HFRATIO, Clamped(v[3], 0.5, AL_REVERB_MAX_DECAY_HFRATIO));
      return {Clamped(std::pow(10.0, (v[0] + v[1]) / 20.0), 0, 1), 1};
    case AudioEffect::kCompressor:
      OpenAL().alEffecti(effect, AL_COMPRESSOR_ONOFF, AL_TRUE);
      return {Clamped(std::pow(10.0, v[0] / 20.0), 0, 1), 0};
    case AudioEffect::kEqualizer: {
      const float gain = Clamped(std::pow(10.0, v[2] / 20.0), AL_EQUALIZER_MIN_MID1_GAIN, AL_EQUALIZER_MAX_MID1_GAIN);
      const double center = v[0];
      for (ALenum band : {AL_EQUALIZER_LOW_GAIN, AL_EQUALIZER_MID1_GAIN, AL_EQUALIZER_MID2_GAIN, AL_EQUALIZER_HIGH_GAIN})
        OpenAL().alEffectf(effect, band, 1);
      if (center < AL_EQUALIZER_MIN_MID1_CENTER) {
        OpenAL().alEffectf(effect, AL_EQUALIZER_LOW_CUTOFF, Clamped(center, AL_EQUALIZER_MIN_LOW_CUTOFF, AL_EQUALIZER_MAX_LOW_CUTOFF));
        OpenAL().alEffectf(effect, AL_EQUALIZER_LOW_GAIN, gain);
      } else if (center <= AL_EQUALIZER_MAX_MID1_CENTER) {
        OpenAL().alEffectf(effect, AL_EQUALIZER_MID1_CENTER, static_cast<float>(center));
        OpenAL().alEffectf(effect, AL_EQUALIZER_MID1_WIDTH,
                  Clamped(v[1] / 12.0, AL_EQUALIZER_MIN_MID1_WIDTH, AL_EQUALIZER_MAX_MID1_WIDTH));
        OpenAL().alEffectf(effect, AL_EQUALIZER_MID1_GAIN, gain);
      } else {
        OpenAL().alEffectf(effect, AL_EQUALIZER_HIGH_CUTOFF,
                  Clamped(center, AL_EQUALIZER_MIN_HIGH_CUTOFF, AL_EQUALIZER_MAX_HIGH_CUTOFF));
        OpenAL().alEffectf(effect, AL_EQUALIZER_HIGH_GAIN, gain);
      }
      return {1, 0};
    }
    case AudioEffect::kDistortion:
      OpenAL().alEffectf(effect, AL_DISTORTION_EDGE, 0.15f);
      OpenAL().alEffectf(effect, AL_DISTORTION_GAIN, static_cast<float>(std::pow(10.0, -18.0 / 20.0)));
      OpenAL().alEffectf(effect, AL_DISTORTION_LOWPASS_CUTOFF, 8000);
      OpenAL().alEffectf(effect, AL_DISTORTION_EQCENTER, 2400);
      OpenAL().alEffectf(effect, AL_DISTORTION_EQBANDWIDTH, 2400);
      return {1, 0};
    case AudioEffect::kI3DL2Reverb:
      OpenAL().alEffectf(effect, AL_REVERB_GAIN, static_cast<float>(GainOf(-1000)));
      OpenAL().alEffectf(effect, AL_REVERB_GAINHF, static_cast<float>(GainOf(-100)));
      OpenAL().alEffectf(effect, AL_REVERB_DECAY_TIME, 1.49f);
      OpenAL().alEffectf(effect, AL_REVERB_DECAY_HFRATIO, 0.83f);
      OpenAL().alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, static_cast<float>(GainOf(-2602)));
      OpenAL().alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, 0.007f);
      OpenAL().alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, static_cast<float>(GainOf(200)));
      OpenAL().alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, 0.011f);
      return {1, 1};
  }
  return {};
}

// --- Channels and voices ---------------------------------------------------------

struct RVoice {
  ALuint source = 0;
  std::unique_ptr<IAudioStream> stream;
  AudioLoop loop = AudioLoop::kOnce;
  bool ended = false;                             // the stream gave its last samples
  std::deque<std::pair<ALuint, size_t>> queued;   // buffers in the source's queue, with their frames
  std::vector<ALuint> spare;                      // played buffers, ready to fill again
  std::vector<int16_t> input, output;
};

struct RSlot {
  AudioEffect flag{};
  ALuint slot = 0;
  ALuint effect = 0;
  RMix mix;
  std::vector<double> parameters;  // what the effect was set up with
};

// Effects that act on the sum of their inputs as on each input alone: one
// effect slot serves every sound with the same such effect and parameters,
// so a game that gives many sounds one echo mixes one echo. Distortion and
// compression depend on the level of what they get and stay one a sound.
bool Shareable(AudioEffect flag) { return flag != AudioEffect::kDistortion && flag != AudioEffect::kCompressor; }

struct RChannel {
  bool in_use = false;
  AudioChannelKind kind = AudioChannelKind::kStereo;
  std::vector<std::unique_ptr<RVoice>> voices;
  // Volume in hundredths of a decibel, fading from `from` to `to`.
  double from = 0, to = 0, fade_start = 0, fade_seconds = 0;
  float left = 1, right = 1;  // the pan's gains
  std::vector<RSlot> slots;
  ALuint dry_filter = 0;
  RAudioVector position, velocity, cone{0, 0, 1};
  double min_distance = 1, max_distance = 1e9;
  int32_t inside_angle = 360, outside_angle = 360;
  double outside_gain = 1;

  double VolumeAt(double now) const {
    if (fade_seconds <= 0 || now >= fade_start + fade_seconds) return to;
    return from + (to - from) * std::max(0.0, now - fade_start) / fade_seconds;
  }
  float Dry() const {
    float dry = 1;
    for (const RSlot& s : slots) dry = std::min(dry, s.mix.dry);
    return dry;
  }
};

ALfloat Al(double value) { return static_cast<ALfloat>(value); }

class COpenALAudio : public IAudio {
 public:
  COpenALAudio(ALCdevice* device, ALCcontext* context, AudioOutput output, SNDFILE* capture,
               std::unique_ptr<CReplacingFile> capture_file)
      : device_(device), context_(context), output_(output), capture_(capture), capture_file_(std::move(capture_file)) {
    OpenAL().alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends_);
    OpenAL().alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    start_ = std::chrono::steady_clock::now();
    if (output_ == AudioOutput::kDevice) feeder_ = std::thread([this] { Feed(); });
  }

  ~COpenALAudio() override {
    quit_ = true;
    if (feeder_.joinable()) feeder_.join();
    for (size_t i = 0; i < channels_.size(); ++i) FreeChannel(static_cast<int32_t>(i));
    OpenAL().alcMakeContextCurrent(nullptr);
    OpenAL().alcDestroyContext(context_);
    OpenAL().alcCloseDevice(device_);
    // A capture the runner did not finish is finished here, and a failure said.
    const std::string destination = capture_file_ ? capture_file_->Destination().string() : "";
    std::string reason;
    if (!FinishCapture(reason))
      std::cerr << "brixel-run: the sound capture " << destination << " cannot be written: " << reason << "\n";
  }

  bool FinishCapture(std::string& reason) override {
    std::lock_guard lock(mutex_);
    if (capture_ && SndFile().sf_close(capture_) != 0 && capture_file_) capture_file_->Fail(EIO);
    capture_ = nullptr;
    // The capture replaces an old file only when it is whole.
    const bool whole = !capture_file_ || capture_file_->Commit(reason);
    capture_file_.reset();
    return whole;
  }

  int32_t CreateChannel(AudioChannelKind kind) override {
    std::lock_guard lock(mutex_);
    size_t index = 0;
    while (index < channels_.size() && channels_[index].in_use) ++index;
    if (index == channels_.size()) channels_.emplace_back();
    RChannel& channel = channels_[index];
    channel = RChannel{};
    channel.in_use = true;
    channel.kind = kind;
    return static_cast<int32_t>(index);
  }

  void FreeChannel(int32_t index) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel) return;
    StopVoices(*channel);
    RemoveSlots(*channel);
    if (channel->dry_filter) OpenAL().alDeleteFilters(1, &channel->dry_filter);
    *channel = RChannel{};
  }

  void Play(int32_t index, std::unique_ptr<IAudioStream> stream, AudioLoop loop) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel || !stream) return;
    auto voice = std::make_unique<RVoice>();
    OpenAL().alGetError();
    OpenAL().alGenSources(1, &voice->source);
    if (OpenAL().alGetError() != AL_NO_ERROR) return;  // no source left: the sound is not heard
    stream->SetTempo(tempo_);
    stream->SetLooping(loop == AudioLoop::kLoop);
    voice->stream = std::move(stream);
    voice->loop = loop;
    SetUpSource(*channel, voice->source);
    Fill(*channel, *voice, AheadFrames(0));
    // OpenAL Soft 1.19 fails an assertion when a source starts with some
    // effects already attached: they are attached once it plays.
    ConnectEffects(*channel, voice->source);
    channel->voices.push_back(std::move(voice));
  }

  void Stop(int32_t index) override {
    std::lock_guard lock(mutex_);
    if (RChannel* channel = Find(index)) StopVoices(*channel);
  }

  bool IsPlaying(int32_t index) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel) return false;
    for (const auto& voice : channel->voices)
      if (Sounding(*voice)) return true;
    return false;
  }

  void SetVolume(int32_t index, int32_t hundredths_db, int32_t fade_ms) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel) return;
    const double now = Now();
    channel->from = channel->VolumeAt(now);
    channel->to = hundredths_db;
    channel->fade_start = now;
    channel->fade_seconds = std::max(0, fade_ms) / 1000.0;
    ApplyGain(*channel, now);
  }

  void SetPan(int32_t index, int32_t pan) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel) return;
    pan = std::clamp(pan, -10000, 10000);
    channel->left = static_cast<float>(GainOf(-std::max(pan, 0)));
    channel->right = static_cast<float>(GainOf(std::min(pan, 0)));
  }

  void SetEffects(int32_t index, int32_t flags) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel) return;
    RemoveSlots(*channel);
    for (const REffectInfo& info : kEffects) {
      if (!(flags & static_cast<int32_t>(info.flag))) continue;
      if (static_cast<ALint>(channel->slots.size()) >= sends_) break;  // no send left for more effects
      const std::optional<RSlot> slot = AcquireSlot(info, info.defaults);
      if (!slot) break;
      channel->slots.push_back(*slot);
    }
    if (!channel->dry_filter) {
      OpenAL().alGenFilters(1, &channel->dry_filter);
      OpenAL().alFilteri(channel->dry_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    for (const auto& voice : channel->voices) ConnectEffects(*channel, voice->source);
  }

  void SetEffectParameters(int32_t index, AudioEffect flag, std::span<const double> values) override {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    const REffectInfo* info = EffectInfo(flag);
    if (!channel || !info) return;
    for (RSlot& slot : channel->slots) {
      if (slot.flag != flag) continue;
      std::vector<double> all = info->defaults;
      std::copy_n(values.begin(), std::min(values.size(), all.size()), all.begin());
      if (all == slot.parameters) continue;
      std::optional<RSlot> changed = AcquireSlot(*info, all);
      if (!changed) continue;  // keeps the effect it had
      ReleaseSlot(slot);
      slot = *changed;
      for (const auto& voice : channel->voices) ConnectEffects(*channel, voice->source);
    }
  }

  void SetPosition(int32_t index, RAudioVector position) override {
    Positional(index, [&](RChannel& c, ALuint source) {
      c.position = position;
      if (source) OpenAL().alSource3f(source, AL_POSITION, Al(position.x), Al(position.y), Al(-position.z));
    });
  }
  void SetVelocity(int32_t index, RAudioVector velocity) override {
    Positional(index, [&](RChannel& c, ALuint source) {
      c.velocity = velocity;
      if (source) OpenAL().alSource3f(source, AL_VELOCITY, Al(velocity.x), Al(velocity.y), Al(-velocity.z));
    });
  }
  void SetDistances(int32_t index, double minimum, double maximum) override {
    Positional(index, [&](RChannel& c, ALuint source) {
      c.min_distance = minimum;
      c.max_distance = maximum;
      if (!source) return;
      OpenAL().alSourcef(source, AL_REFERENCE_DISTANCE, Al(std::max(minimum, 0.0)));
      OpenAL().alSourcef(source, AL_MAX_DISTANCE, Al(std::max(maximum, 0.0)));
    });
  }
  void SetCone(int32_t index, RAudioVector orientation, int32_t inside_angle, int32_t outside_angle,
               int32_t outside_hundredths_db) override {
    Positional(index, [&](RChannel& c, ALuint source) {
      c.cone = orientation;
      c.inside_angle = std::clamp(inside_angle, 0, 360);
      c.outside_angle = std::clamp(outside_angle, 0, 360);
      c.outside_gain = std::clamp(GainOf(outside_hundredths_db), 0.0, 1.0);
      SetCone(c, source);
    });
  }

  void SetMasterVolume(int32_t hundredths_db) override {
    std::lock_guard lock(mutex_);
    OpenAL().alListenerf(AL_GAIN, static_cast<ALfloat>(GainOf(hundredths_db)));
  }

  void SetHeld(bool held) override {
    std::lock_guard lock(mutex_);
    if (held == held_) return;
    held_ = held;
    if (held) held_since_ = std::chrono::steady_clock::now();
    // A sound card's clock goes on: the time held is taken out of it.
    else start_ += std::chrono::steady_clock::now() - held_since_;
    // Nothing else pauses a source: the paused ones are the held ones.
    for (RChannel& channel : channels_) {
      for (const auto& voice : channel.voices) {
        if (held && State(*voice) == AL_PLAYING) OpenAL().alSourcePause(voice->source);
        if (!held && State(*voice) == AL_PAUSED) OpenAL().alSourcePlay(voice->source);
      }
    }
  }

  void SetTempo(double factor) override {
    std::lock_guard lock(mutex_);
    tempo_ = factor;
    for (RChannel& channel : channels_)
      for (const auto& voice : channel.voices) voice->stream->SetTempo(factor);
  }

  void Advance(int32_t frames) override {
    if (output_ != AudioOutput::kLoopback || frames <= 0) return;
    std::lock_guard lock(mutex_);
    mix_.resize(static_cast<size_t>(frames) * 2);
    if (held_) {
      // Nothing moves: the game's audio clock stands still too.
      std::fill(mix_.begin(), mix_.end(), 0.0f);
    } else {
      Update(AheadFrames(frames));
      OpenAL().alcRenderSamplesSOFT(device_, mix_.data(), frames);
      rendered_ += frames;
    }
    if (capture_) {
      pcm_.resize(mix_.size());
      for (size_t i = 0; i < mix_.size(); ++i) pcm_[i] = Sample(mix_[i] * 32767.0);
      if (SndFile().sf_writef_short(capture_, pcm_.data(), frames) != frames && capture_file_) capture_file_->Fail(errno);
    }
    Reap();
  }

 private:
  RChannel* Find(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(channels_.size())) return nullptr;
    RChannel& channel = channels_[static_cast<size_t>(index)];
    return channel.in_use ? &channel : nullptr;
  }

  template <class Apply>
  void Positional(int32_t index, Apply apply) {
    std::lock_guard lock(mutex_);
    RChannel* channel = Find(index);
    if (!channel || channel->kind != AudioChannelKind::kPositional) return;
    apply(*channel, 0);
    for (const auto& voice : channel->voices) apply(*channel, voice->source);
  }

  double Now() const {
    if (output_ == AudioOutput::kLoopback) return static_cast<double>(rendered_) / kAudioRate;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  // Output frames that every voice must have queued before the next mix.
  size_t AheadFrames(int32_t frames) const {
    if (output_ == AudioOutput::kLoopback) return static_cast<size_t>(frames);
    return static_cast<size_t>(kDeviceAheadSeconds * kAudioRate);
  }

  static void SetCone(const RChannel& c, ALuint source) {
    if (!source) return;
    OpenAL().alSource3f(source, AL_DIRECTION, Al(c.cone.x), Al(c.cone.y), Al(-c.cone.z));
    OpenAL().alSourcef(source, AL_CONE_INNER_ANGLE, Al(c.inside_angle));
    OpenAL().alSourcef(source, AL_CONE_OUTER_ANGLE, Al(c.outside_angle));
    OpenAL().alSourcef(source, AL_CONE_OUTER_GAIN, Al(c.outside_gain));
  }

  void SetUpSource(RChannel& c, ALuint source) {
    OpenAL().alSourcef(source, AL_GAIN, Al(GainOf(c.VolumeAt(Now()))));
    if (c.kind == AudioChannelKind::kStereo) {
      OpenAL().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      OpenAL().alSource3f(source, AL_POSITION, 0, 0, 0);
      OpenAL().alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    } else {
      OpenAL().alSource3f(source, AL_POSITION, Al(c.position.x), Al(c.position.y), Al(-c.position.z));
      OpenAL().alSource3f(source, AL_VELOCITY, Al(c.velocity.x), Al(c.velocity.y), Al(-c.velocity.z));
      OpenAL().alSourcef(source, AL_REFERENCE_DISTANCE, Al(std::max(c.min_distance, 0.0)));
      OpenAL().alSourcef(source, AL_MAX_DISTANCE, Al(std::max(c.max_distance, 0.0)));
      SetCone(c, source);
    }
  }

  void ConnectEffects(RChannel& c, ALuint source) {
    for (ALint send = 0; send < sends_; ++send) {
      const ALuint slot = send < static_cast<ALint>(c.slots.size()) ? c.slots[static_cast<size_t>(send)].slot : 0;
      OpenAL().alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), send, AL_FILTER_NULL);
    }
    if (c.dry_filter) {
      OpenAL().alFilterf(c.dry_filter, AL_LOWPASS_GAIN, c.Dry());
      OpenAL().alFilterf(c.dry_filter, AL_LOWPASS_GAINHF, 1);
      OpenAL().alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(c.dry_filter));
    }
  }

  static void BindSlot(const RSlot& slot) {
    OpenAL().alAuxiliaryEffectSloti(slot.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(slot.effect));
    OpenAL().alAuxiliaryEffectSlotf(slot.slot, AL_EFFECTSLOT_GAIN, slot.mix.wet);
  }

  static void DeleteSlot(RSlot& slot) {
    if (slot.slot) OpenAL().alDeleteAuxiliaryEffectSlots(1, &slot.slot);
    if (slot.effect) OpenAL().alDeleteEffects(1, &slot.effect);
    slot = {};
  }

  // An effect slot set up with `parameters`: a shared one when the effect
  // allows it and one exists, else a new one. None when OpenAL has no more.
  std::optional<RSlot> AcquireSlot(const REffectInfo& info, const std::vector<double>& parameters) {
    const bool shareable = Shareable(info.flag);
    if (shareable) {
      for (RSharedSlot& shared : shared_slots_) {
        if (shared.slot.flag == info.flag && shared.slot.parameters == parameters) {
          ++shared.users;
          return shared.slot;
        }
      }
    }
    RSlot slot;
    slot.flag = info.flag;
    slot.parameters = parameters;
    OpenAL().alGetError();
    OpenAL().alGenEffects(1, &slot.effect);
    OpenAL().alGenAuxiliaryEffectSlots(1, &slot.slot);
    if (OpenAL().alGetError() != AL_NO_ERROR) {
      DeleteSlot(slot);
      return std::nullopt;
    }
    OpenAL().alEffecti(slot.effect, AL_EFFECT_TYPE, info.type);
    slot.mix = ApplyEffectParameters(slot.effect, info.flag, parameters);
    BindSlot(slot);
    if (shareable) shared_slots_.push_back({slot, 1});
    return slot;
  }

  // Gives up a channel's use of a slot; the last user deletes it.
  void ReleaseSlot(RSlot& slot) {
    for (size_t i = 0; i < shared_slots_.size(); ++i) {
      if (shared_slots_[i].slot.slot != slot.slot) continue;
      if (--shared_slots_[i].users > 0) {
        slot = {};
        return;
      }
      shared_slots_.erase(shared_slots_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    DeleteSlot(slot);
  }

  void RemoveSlots(RChannel& c) {
    if (c.slots.empty()) return;
    std::vector<RSlot> old;
    old.swap(c.slots);
    for (const auto& voice : c.voices) ConnectEffects(c, voice->source);
    for (RSlot& slot : old) ReleaseSlot(slot);
  }

  static void DeleteVoice(RVoice& voice) {
    OpenAL().alSourceStop(voice.source);
    OpenAL().alSourcei(voice.source, AL_BUFFER, 0);
    OpenAL().alDeleteSources(1, &voice.source);
    for (const auto& [buffer, frames] : voice.queued) OpenAL().alDeleteBuffers(1, &buffer);
    if (!voice.spare.empty()) OpenAL().alDeleteBuffers(static_cast<ALsizei>(voice.spare.size()), voice.spare.data());
  }

  static void StopVoices(RChannel& c) {
    for (const auto& voice : c.voices) DeleteVoice(*voice);
    c.voices.clear();
  }

  static ALint State(const RVoice& voice) {
    ALint state = AL_STOPPED;
    OpenAL().alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state;
  }

  static bool Sounding(const RVoice& voice) {
    const ALint state = State(voice);
    return !voice.ended || state == AL_PLAYING || state == AL_PAUSED;
  }

  void ApplyGain(RChannel& c, double now) {
    const ALfloat gain = Al(GainOf(c.VolumeAt(now)));
    for (const auto& voice : c.voices) OpenAL().alSourcef(voice->source, AL_GAIN, gain);
  }

  // Reads one buffer's worth from the stream, rewinding a looping one.
  size_t ReadChunk(RVoice& voice, size_t width) {
    voice.input.resize(kChunkFrames * width);
    size_t got = 0;
    bool rewound = false;
    while (got < kChunkFrames) {
      const size_t n = voice.stream->Read(voice.input.data() + got * width, kChunkFrames - got);
      got += n;
      if (n > 0) {
        rewound = false;
        continue;
      }
      // At the end: a looping voice starts again, unless the sound is empty.
      if (voice.loop == AudioLoop::kLoop && !rewound && voice.stream->Rewind()) {
        rewound = true;
        continue;
      }
      voice.ended = true;
      break;
    }
    return got;
  }

  // Queues buffers until the voice holds `ahead` output frames, and keeps it playing.
  void Fill(const RChannel& c, RVoice& voice, size_t ahead) {
    ALint processed = 0;
    OpenAL().alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !voice.queued.empty(); --processed) {
      ALuint buffer = 0;
      OpenAL().alSourceUnqueueBuffers(voice.source, 1, &buffer);
      voice.spare.push_back(buffer);
      voice.queued.pop_front();
    }
    const int rate = voice.stream->Rate();
    const size_t wanted = ahead * static_cast<size_t>(rate) / kAudioRate + kChunkFrames;
    ALint offset = 0;
    OpenAL().alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
    size_t queued = 0;
    for (const auto& [buffer, frames] : voice.queued) queued += frames;
    queued -= std::min(queued, static_cast<size_t>(std::max(offset, 0)));
    const size_t width = static_cast<size_t>(voice.stream->Channels());
    while (!voice.ended && queued < wanted) {
      const size_t frames = ReadChunk(voice, width);
      if (frames == 0) break;
      ALuint buffer = 0;
      if (voice.spare.empty()) {
        OpenAL().alGetError();
        OpenAL().alGenBuffers(1, &buffer);
        if (OpenAL().alGetError() != AL_NO_ERROR) break;
      } else {
        buffer = voice.spare.back();
        voice.spare.pop_back();
      }
      const ALenum format = Convert(c, voice, frames, width);
      OpenAL().alBufferData(buffer, format, voice.output.data(),
                   static_cast<ALsizei>(voice.output.size() * sizeof(int16_t)), rate);
      OpenAL().alSourceQueueBuffers(voice.source, 1, &buffer);
      voice.queued.emplace_back(buffer, frames);
      queued += frames;
    }
    if (!held_ && !voice.queued.empty() && State(voice) != AL_PLAYING) OpenAL().alSourcePlay(voice.source);
  }

  // The samples as the source takes them: stereo with the pan applied, or
  // mono for a positional channel.
  static ALenum Convert(const RChannel& c, RVoice& voice, size_t frames, size_t width) {
    const int16_t* in = voice.input.data();
    if (c.kind == AudioChannelKind::kPositional) {
      voice.output.resize(frames);
      for (size_t i = 0; i < frames; ++i)
        voice.output[i] = width == 1 ? in[i] : static_cast<int16_t>((in[i * 2] + in[i * 2 + 1]) / 2);
      return AL_FORMAT_MONO16;
    }
    voice.output.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      const int16_t l = in[i * width], r = in[i * width + width - 1];
      voice.output[i * 2] = c.left == 1 ? l : Sample(l * c.left);
      voice.output[i * 2 + 1] = c.right == 1 ? r : Sample(r * c.right);
    }
    return AL_FORMAT_STEREO16;
  }

  void Update(size_t ahead) {
    const double now = Now();
    for (RChannel& channel : channels_) {
      if (!channel.in_use || channel.voices.empty()) continue;
      if (channel.fade_seconds > 0) ApplyGain(channel, now);
      for (const auto& voice : channel.voices) Fill(channel, *voice, ahead);
    }
  }

  // Forgets the voices that have played to their end (none while held: a
  // voice started then has not begun).
  void Reap() {
    if (held_) return;
    for (RChannel& channel : channels_) {
      auto done = [](const std::unique_ptr<RVoice>& voice) {
        if (Sounding(*voice)) return false;
        DeleteVoice(*voice);
        return true;
      };
      std::erase_if(channel.voices, done);
    }
  }

  void Feed() {
    while (!quit_) {
      {
        std::lock_guard lock(mutex_);
        if (!held_) {
          Update(AheadFrames(0));
          Reap();
        }
      }
      std::this_thread::sleep_for(kFeedInterval);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  AudioOutput output_;
  SNDFILE* capture_;
  std::unique_ptr<CReplacingFile> capture_file_;  // what capture_ writes into
  ALCint sends_ = 0;
  // Slots shared by channels with the same effect, with their users.
  struct RSharedSlot {
    RSlot slot;
    int users = 0;
  };
  std::vector<RSharedSlot> shared_slots_;
  std::mutex mutex_;
  std::vector<RChannel> channels_;
  double tempo_ = 1;
  int64_t rendered_ = 0;  // loopback frames mixed so far: the game's audio clock
  std::chrono::steady_clock::time_point start_;
  bool held_ = false;
  std::chrono::steady_clock::time_point held_since_;
  std::vector<float> mix_;
  std::vector<int16_t> pcm_;
  std::atomic<bool> quit_ = false;
  std::thread feeder_;
};

SNDFILE* OpenCapture(const std::string& path, std::unique_ptr<CReplacingFile>& into, std::string& failure) {
  if (path.empty()) return nullptr;
  SF_INFO info{};
  info.samplerate = kAudioRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (std::string missing; !LoadSndFile(missing)) {
    failure = "cannot write " + path + ": " + missing;
    return nullptr;
  }
  into = CReplacingFile::Open(path, ReplaceStart::kEmpty, failure);
  if (!into) {
    failure = "cannot write " + path + ": " + failure;
    return nullptr;
  }
  SNDFILE* file = SndFile().sf_open_fd(into->Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (!file) {
    failure = "cannot write " + path + ": " + SndFile().sf_strerror(nullptr);
    into.reset();
  }
  return file;
}

// OpenAL Soft chooses its backends at its first call, and its PulseAudio
// backend then connects to the desktop's sound server, which leaves folders
// in TMPDIR and ~/.config/pulse, even when only the loopback device is used.
// A mix that only loops back starts OpenAL Soft with its null backend alone.
// The variable is put back afterwards: programs the game starts do not
// inherit it.
class CLoopbackOnlyBackends {
 public:
  CLoopbackOnlyBackends() {
    if (const char* value = std::getenv(kName)) old_ = value;
    setenv(kName, "null", 1);
  }
  ~CLoopbackOnlyBackends() {
    if (old_) setenv(kName, old_->c_str(), 1);
    else unsetenv(kName);
  }
  CLoopbackOnlyBackends(const CLoopbackOnlyBackends&) = delete;
  CLoopbackOnlyBackends& operator=(const CLoopbackOnlyBackends&) = delete;

 private:
  static constexpr const char* kName = "ALSOFT_DRIVERS";
  std::optional<std::string> old_;
};

}  // namespace

RAudioOpened OpenAudio(AudioOutput output, const std::string& capture_path) {
  RAudioOpened opened;
  if (!LoadOpenAL(opened.failure)) {
    opened.library_missing = true;
    opened.audio = std::make_unique<CNullAudio>();
    return opened;
  }
  // No HRTF and no limiter, so the mix is the same on every machine.
  const ALCint common[] = {ALC_FREQUENCY, kAudioRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                           ALC_MAX_AUXILIARY_SENDS, kWantedSends};
  if (output == AudioOutput::kDevice) {
    if (ALCdevice* device = OpenAL().alcOpenDevice(nullptr)) {
      std::vector<ALCint> attributes(std::begin(common), std::end(common));
      attributes.push_back(0);
      ALCcontext* context = OpenAL().alcCreateContext(device, attributes.data());
      if (context && OpenAL().alcMakeContextCurrent(context)) {
        opened.audio = std::make_unique<COpenALAudio>(device, context, output, nullptr, nullptr);
        return opened;
      }
      if (context) OpenAL().alcDestroyContext(context);
      OpenAL().alcCloseDevice(device);
    }
    opened.failure = "no sound device could be opened";
  }
  // Mixed as floats: integer output would be dithered, and silence must stay 0.
  std::optional<CLoopbackOnlyBackends> backends;
  if (output == AudioOutput::kLoopback) backends.emplace();
  ALCdevice* device = OpenAL().alcLoopbackOpenDeviceSOFT(nullptr);
  backends.reset();
  std::vector<ALCint> attributes(std::begin(common), std::end(common));
  for (ALCint a : {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0})
    attributes.push_back(a);
  ALCcontext* context = device ? OpenAL().alcCreateContext(device, attributes.data()) : nullptr;
  if (!context || !OpenAL().alcMakeContextCurrent(context)) {
    // OpenAL Soft always offers loopback; without it there is nothing to play with.
    if (context) OpenAL().alcDestroyContext(context);
    if (device) OpenAL().alcCloseDevice(device);
    opened.failure = "OpenAL Soft's loopback device is missing";
    opened.audio = std::make_unique<CNullAudio>();
    return opened;
  }
  std::unique_ptr<CReplacingFile> capture_file;
  SNDFILE* capture = OpenCapture(capture_path, capture_file, opened.capture_failure);
  opened.audio =
      std::make_unique<COpenALAudio>(device, context, AudioOutput::kLoopback, capture, std::move(capture_file));
  return opened;
}

}  // namespace brixel::platform
