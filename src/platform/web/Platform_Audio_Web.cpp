// Sound in a browser. The browser decodes each sound file once (WAV, OGG,
// FLAC and MP3, at the mix's rate), while the runner waits for it; the
// decoded sound is kept and every play reads it. The mixer is the runner's
// own: each channel's voices, at the channel's volume (with its fades), pan
// or 3D place, summed into stereo. On a page the browser's sound output
// (Web Audio) pulls the mix as it plays; with a capture file (--audio-out)
// Advance() mixes so much game time and writes it, and nothing is heard.
//
// Not in a browser: MIDI music (no synthesiser is built in; it plays
// silently, and the game is told once) and the sound effects
// (sound_effect_set: the sound plays as it is, without them).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Platform_Audio.h"
#include "platform/Platform_WriteFile.h"
#include "platform/web/Platform_Web.h"

extern "C" {
// Decodes a sound file in the browser (suspends the runner until it is
// done): the address of its 16-bit samples (from malloc), with the channels
// and frames in `info`; 0 when the browser cannot decode it.
int16_t* brixel_web_decode_audio(const uint8_t* bytes, int length, int32_t* info);
// Starts the page's sound output, which pulls the mix through
// brixel_web_audio_mix; its rate, or 0 when the page has none.
int brixel_web_audio_open();
}

namespace brixel::platform {

namespace {

constexpr const char* kNoMidi = "a browser has no MIDI synthesiser";

double GainOf(double hundredths_db) { return std::pow(10.0, hundredths_db / 2000.0); }
int16_t Sample(double value) { return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L)); }

// --- Decoding ------------------------------------------------------------------

std::shared_ptr<const RAudioClip> DecodeInBrowser(std::span<const uint8_t> bytes, std::string& error) {
  if (!web::CanSuspend()) {
    error = "this browser cannot decode sounds while the game runs";
    return nullptr;
  }
  int32_t info[2] = {0, 0};
  int16_t* samples = brixel_web_decode_audio(bytes.data(), static_cast<int>(bytes.size()), info);
  if (!samples) {
    error = "the browser cannot decode the sound (not a sound file it knows, or a damaged one)";
    return nullptr;
  }
  auto clip = std::make_shared<RAudioClip>();
  clip->channels = std::max(1, info[0]);
  clip->rate = kAudioRate;
  clip->samples.assign(samples, samples + static_cast<size_t>(info[1]) * static_cast<size_t>(clip->channels));
  std::free(samples);
  return clip;
}

// --- Mixing --------------------------------------------------------------------

struct RVoice {
  std::unique_ptr<IAudioStream> stream;
  AudioLoop loop = AudioLoop::kOnce;
  size_t width = 1;  // the stream's channels, 1 or 2
  std::vector<int16_t> chunk;
  size_t chunk_frames = 0, chunk_at = 0;
  float now[2] = {}, next[2] = {};  // the input frames around the output's place
  bool has_now = false, has_next = false;
  double between = 0;  // how far the output is from `now` to `next`
};

struct RChannel {
  bool in_use = false;
  AudioChannelKind kind = AudioChannelKind::kStereo;
  std::vector<std::unique_ptr<RVoice>> voices;
  // Volume in hundredths of a decibel, fading from `from` to `to`.
  double from = 0, to = 0, fade_start = 0, fade_seconds = 0;
  float left = 1, right = 1;  // the pan's gains
  double last_gain = -1;      // the gain the last mix ended with
  RAudioVector position, cone{0, 0, 1};
  double min_distance = 1, max_distance = 1e9;
  int32_t inside_angle = 360, outside_angle = 360;
  double outside_gain = 1;

  double VolumeAt(double now) const {
    if (fade_seconds <= 0 || now >= fade_start + fade_seconds) return to;
    return from + (to - from) * std::max(0.0, now - fade_start) / fade_seconds;
  }
};

// A positional channel's gains on the left and right: the distance's
// (inverse, clamped to the channel's distances), the cone's, and a pan by
// the direction, full on one side when the sound is straight beside the
// listener (who is at the origin, facing +z).
void PlaceGains(const RChannel& c, float& left, float& right) {
  const RAudioVector& p = c.position;
  const double distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  const double reference = std::max(c.min_distance, 0.0);
  const double clamped = std::clamp(distance, reference, std::max(reference, c.max_distance));
  double gain = clamped > 0 ? reference / clamped : 1;
  const double cone_length = std::sqrt(c.cone.x * c.cone.x + c.cone.y * c.cone.y + c.cone.z * c.cone.z);
  if (distance > 0 && cone_length > 0 && c.inside_angle < 360) {
    // The angle between where the sound points and the listener.
    const double cosine = -(p.x * c.cone.x + p.y * c.cone.y + p.z * c.cone.z) / (distance * cone_length);
    const double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) * 360 / M_PI;  // as a cone's full angle
    if (angle >= c.outside_angle)
      gain *= c.outside_gain;
    else if (angle > c.inside_angle)
      gain *= 1 + (c.outside_gain - 1) * (angle - c.inside_angle) / (c.outside_angle - c.inside_angle);
  }
  const double side = distance > 0 ? p.x / distance : 0;
  left = static_cast<float>(gain * std::sqrt((1 - side) / 2));
  right = static_cast<float>(gain * std::sqrt((1 + side) / 2));
}

class CWebAudio;
CWebAudio* g_playing = nullptr;  // the mixer the page's sound output pulls from

class CWebAudio final : public IAudio {
 public:
  // Output to the page's sound (pulled through Mix), or loopback: mixed by
  // Advance() in game time, into the capture file when there is one.
  CWebAudio(AudioOutput output, int rate, std::unique_ptr<CReplacingFile> capture)
      : output_(output), rate_(rate), capture_(std::move(capture)) {
    if (capture_) WriteCaptureHeader();
    if (output_ == AudioOutput::kDevice) g_playing = this;
  }
  ~CWebAudio() override {
    if (g_playing == this) g_playing = nullptr;
    // A capture the runner did not finish is finished here, and a failure said.
    const std::string destination = capture_ ? capture_->Destination().string() : "";
    std::string reason;
    if (!FinishCapture(reason))
      std::cerr << "brixel-run: the sound capture " << destination << " cannot be written: " << reason << "\n";
  }

  bool FinishCapture(std::string& reason) override {
    if (!capture_) return true;
    WriteCaptureHeader();
    // The capture replaces an old file only when it is whole.
    const bool whole = capture_->Commit(reason);
    capture_.reset();
    return whole;
  }

  int32_t CreateChannel(AudioChannelKind kind) override {
    size_t index = 0;
    while (index < channels_.size() && channels_[index].in_use) ++index;
    if (index == channels_.size()) channels_.emplace_back();
    channels_[index] = RChannel{};
    channels_[index].in_use = true;
    channels_[index].kind = kind;
    return static_cast<int32_t>(index);
  }
  void FreeChannel(int32_t index) override {
    if (RChannel* c = Find(index)) *c = RChannel{};
  }
  void Play(int32_t index, std::unique_ptr<IAudioStream> stream, AudioLoop loop) override {
    RChannel* c = Find(index);
    if (!c || !stream) return;
    auto voice = std::make_unique<RVoice>();
    stream->SetTempo(tempo_);
    stream->SetLooping(loop == AudioLoop::kLoop);
    voice->stream = std::move(stream);
    voice->loop = loop;
    voice->width = static_cast<size_t>(std::clamp(voice->stream->Channels(), 1, 2));
    voice->has_now = Pull(*voice, voice->now);
    voice->has_next = voice->has_now && Pull(*voice, voice->next);
    c->voices.push_back(std::move(voice));
  }
  void Stop(int32_t index) override {
    if (RChannel* c = Find(index)) c->voices.clear();
  }
  bool IsPlaying(int32_t index) override {
    const RChannel* c = Find(index);
    return c && std::any_of(c->voices.begin(), c->voices.end(), [](const auto& v) { return v->has_now; });
  }
  void SetVolume(int32_t index, int32_t hundredths_db, int32_t fade_ms) override {
    RChannel* c = Find(index);
    if (!c) return;
    const double now = Now();
    c->from = c->VolumeAt(now);
    c->to = hundredths_db;
    c->fade_start = now;
    c->fade_seconds = std::max(0, fade_ms) / 1000.0;
  }
  void SetPan(int32_t index, int32_t pan) override {
    RChannel* c = Find(index);
    if (!c) return;
    pan = std::clamp(pan, -10000, 10000);
    c->left = static_cast<float>(GainOf(-std::max(pan, 0)));
    c->right = static_cast<float>(GainOf(std::min(pan, 0)));
  }
  // Sound effects are not mixed in a browser: the sound plays without them.
  void SetEffects(int32_t, int32_t) override {}
  void SetEffectParameters(int32_t, AudioEffect, std::span<const double>) override {}
  void SetPosition(int32_t index, RAudioVector position) override {
    if (RChannel* c = Positional(index)) c->position = position;
  }
  // Without the Doppler effect, a velocity changes nothing.
  void SetVelocity(int32_t, RAudioVector) override {}
  void SetDistances(int32_t index, double minimum, double maximum) override {
    if (RChannel* c = Positional(index)) {
      c->min_distance = minimum;
      c->max_distance = maximum;
    }
  }
  void SetCone(int32_t index, RAudioVector orientation, int32_t inside_angle, int32_t outside_angle,
               int32_t outside_hundredths_db) override {
    RChannel* c = Positional(index);
    if (!c) return;
    c->cone = orientation;
    c->inside_angle = std::clamp(inside_angle, 0, 360);
    c->outside_angle = std::clamp(outside_angle, c->inside_angle, 360);
    c->outside_gain = std::clamp(GainOf(outside_hundredths_db), 0.0, 1.0);
  }
  void SetMasterVolume(int32_t hundredths_db) override { master_ = static_cast<float>(GainOf(hundredths_db)); }
  void SetTempo(double factor) override {
    tempo_ = factor;
    for (RChannel& c : channels_)
      for (const auto& voice : c.voices) voice->stream->SetTempo(factor);
  }
  void SetHeld(bool held) override { held_ = held; }

  void Advance(int32_t frames) override {
    if (output_ != AudioOutput::kLoopback || frames <= 0) return;
    mix_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    Mix(mix_.data(), static_cast<size_t>(frames));
    if (!capture_) return;
    pcm_.resize(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i) pcm_[i] = Sample(mix_[i] * 32767.0);
    if (!capture_->Write(std::span(reinterpret_cast<const uint8_t*>(pcm_.data()), pcm_.size() * sizeof(int16_t))))
      capture_->Fail(errno);
    captured_ += static_cast<uint32_t>(frames);
  }

  // Adds `frames` frames of the mix (interleaved stereo) to `out`: silence
  // while held, when the game's sound stands still.
  void Mix(float* out, size_t frames) {
    if (held_) return;
    const double start = Now();
    for (RChannel& c : channels_) {
      if (!c.in_use || c.voices.empty()) {
        c.last_gain = -1;  // the next sound starts at the channel's gain
        continue;
      }
      // The channel's gain as the stretch begins is reached by its end,
      // gliding from the last stretch's.
      const double to = GainOf(c.VolumeAt(start)) * master_;
      const double from = c.last_gain >= 0 ? c.last_gain : to;
      c.last_gain = to;
      float left = c.left, right = c.right;
      if (c.kind == AudioChannelKind::kPositional) PlaceGains(c, left, right);
      for (const auto& voice : c.voices) {
        const double step = static_cast<double>(voice->stream->Rate()) / rate_;  // input frames an output frame
        for (size_t i = 0; i < frames && voice->has_now; ++i) {
          const float gain = static_cast<float>(from + (to - from) * static_cast<double>(i) / frames);
          float l = voice->now[0], r = voice->now[1];
          if (voice->has_next && voice->between > 0) {
            const auto t = static_cast<float>(voice->between);
            l += (voice->next[0] - l) * t;
            r += (voice->next[1] - r) * t;
          }
          if (c.kind == AudioChannelKind::kPositional) l = r = (l + r) / 2;
          out[i * 2] += l * left * gain;
          out[i * 2 + 1] += r * right * gain;
          Move(*voice, step);
        }
      }
      std::erase_if(c.voices, [](const auto& v) { return !v->has_now; });
    }
    mixed_ += static_cast<int64_t>(frames);
  }

 private:
  RChannel* Find(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(channels_.size())) return nullptr;
    RChannel& c = channels_[static_cast<size_t>(index)];
    return c.in_use ? &c : nullptr;
  }
  RChannel* Positional(int32_t index) {
    RChannel* c = Find(index);
    return c && c->kind == AudioChannelKind::kPositional ? c : nullptr;
  }
  double Now() const { return static_cast<double>(mixed_) / rate_; }

  // The voice's next input frame as shares of full scale (both sides alike
  // for a mono sound); false at its end. A looping voice starts again.
  static bool Pull(RVoice& v, float frame[2]) {
    if (v.chunk_at == v.chunk_frames) {
      constexpr size_t kChunkFrames = 1024;
      v.chunk.resize(kChunkFrames * v.width);
      v.chunk_frames = v.stream->Read(v.chunk.data(), kChunkFrames);
      // At the end: a looping voice starts again, unless the sound is empty.
      if (v.chunk_frames == 0 && v.loop == AudioLoop::kLoop && v.stream->Rewind())
        v.chunk_frames = v.stream->Read(v.chunk.data(), kChunkFrames);
      v.chunk_at = 0;
      if (v.chunk_frames == 0) return false;
    }
    const int16_t* in = v.chunk.data() + v.chunk_at++ * v.width;
    frame[0] = in[0] / 32768.0f;
    frame[1] = in[v.width - 1] / 32768.0f;
    return true;
  }

  // Moves the voice on by one output frame: `step` input frames.
  static void Move(RVoice& v, double step) {
    v.between += step;
    while (v.between >= 1 && v.has_now) {
      v.between -= 1;
      v.has_now = v.has_next;
      std::copy_n(v.next, 2, v.now);
      v.has_next = v.has_now && Pull(v, v.next);
    }
  }

  // A 16-bit stereo WAV file's header, for the frames captured so far.
  void WriteCaptureHeader() {
    const uint32_t data_bytes = captured_ * 4;
    auto u32 = [](std::string& s, uint32_t v) {
      for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [](std::string& s, uint16_t v) {
      s += static_cast<char>(v & 0xFF);
      s += static_cast<char>(v >> 8);
    };
    std::string header = "RIFF";
    u32(header, 36 + data_bytes);
    header += "WAVEfmt ";
    u32(header, 16);
    u16(header, 1);  // PCM
    u16(header, 2);
    u32(header, kAudioRate);
    u32(header, kAudioRate * 4);
    u16(header, 4);
    u16(header, 16);
    header += "data";
    u32(header, data_bytes);
    if (::pwrite(capture_->Descriptor(), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
      capture_->Fail(errno);
    if (captured_ == 0 && ::lseek(capture_->Descriptor(), static_cast<off_t>(header.size()), SEEK_SET) < 0)
      capture_->Fail(errno);
  }

  AudioOutput output_;
  int rate_;
  std::unique_ptr<CReplacingFile> capture_;
  uint32_t captured_ = 0;  // frames written to the capture
  std::vector<RChannel> channels_;
  std::vector<float> mix_;
  std::vector<int16_t> pcm_;
  int64_t mixed_ = 0;  // frames mixed so far: the sound's clock
  float master_ = 1;
  double tempo_ = 1;
  bool held_ = false;
};

}  // namespace

// --- Decoders ---------------------------------------------------------------------

namespace {

// Each sound's bytes are decoded once: the clips by the bytes they came from,
// for as long as those bytes are kept.
std::map<const std::vector<uint8_t>*, std::pair<std::weak_ptr<const std::vector<uint8_t>>,
                                                std::shared_ptr<const RAudioClip>>>
    g_decoded;

}  // namespace

CAudioDecoders::CAudioDecoders() = default;
CAudioDecoders::~CAudioDecoders() = default;

const std::string& CAudioDecoders::SoundFont() const {
  static const std::string none;
  return none;
}

bool CAudioDecoders::LoadMidiLibrary(std::string& error) {
  error = kNoMidi;
  return false;
}

bool CAudioDecoders::LoadSampleLibrary(std::string&) { return true; }

bool CAudioDecoders::IsMidi(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

std::unique_ptr<IAudioStream> CAudioDecoders::Open(SoundBytes bytes, std::string& error) {
  if (!bytes) {
    error = "no sound data";
    return nullptr;
  }
  if (IsMidi(*bytes)) {
    error = kNoMidi;
    return nullptr;
  }
  auto& decoded = g_decoded;
  std::erase_if(decoded, [](const auto& entry) { return entry.second.first.expired(); });
  if (auto found = decoded.find(bytes.get()); found != decoded.end()) return OpenClip(found->second.second);
  std::shared_ptr<const RAudioClip> clip = DecodeInBrowser(*bytes, error);
  if (!clip) return nullptr;
  decoded[bytes.get()] = {bytes, clip};
  return OpenClip(std::move(clip));
}

std::unique_ptr<IAudioStream> CAudioDecoders::OpenFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "the file " + path + " cannot be read";
    return nullptr;
  }
  std::shared_ptr<const RAudioClip> clip = IsMidi(*bytes) ? nullptr : DecodeInBrowser(*bytes, error);
  if (IsMidi(*bytes)) error = kNoMidi;
  return clip ? OpenClip(std::move(clip)) : nullptr;
}

std::string FindSoundFont() { return {}; }

RAudioOpened OpenAudio(AudioOutput output, const std::string& capture_path) {
  RAudioOpened opened;
  std::unique_ptr<CReplacingFile> capture;
  if (!capture_path.empty()) {
    std::string reason;
    capture = CReplacingFile::Open(capture_path, ReplaceStart::kEmpty, reason);
    if (!capture) opened.capture_failure = "cannot write " + capture_path + ": " + reason;
  }
  const int rate = output == AudioOutput::kDevice ? brixel_web_audio_open() : 0;
  if (rate > 0) {
    opened.audio = std::make_unique<CWebAudio>(AudioOutput::kDevice, rate, nullptr);
    return opened;
  }
  // Without the page's sound the game plays on in silence, in game time.
  if (output == AudioOutput::kDevice) opened.failure = "the page has no sound output";
  opened.audio = std::make_unique<CWebAudio>(AudioOutput::kLoopback, kAudioRate, std::move(capture));
  return opened;
}

void QuietAudioLibraries(AudioLog) {}

}  // namespace brixel::platform

// The page's sound output asks for `frames` frames of the mix, interleaved
// stereo floats, into `out`.
extern "C" void brixel_web_audio_mix(float* out, int frames) {
  std::fill_n(out, static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
  if (brixel::platform::g_playing && frames > 0)
    brixel::platform::g_playing->Mix(out, static_cast<size_t>(frames));
}
