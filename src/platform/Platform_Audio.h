// The audio layer: decoders that turn sound files into 16-bit samples, and a
// mixer of channels that plays them, on OpenAL Soft.
//
// A channel is what one sound resource plays through: its volume, pan,
// effects and 3D place hold for every voice it starts, and its voices (one
// per play) mix freely. Stereo channels take any sound and pan it in
// software, the way a DirectSound buffer pans: the far side is lowered by
// |pan| / 100 dB. Positional channels play a mono mix placed in 3D space.
//
// Values arrive in the units the game functions use: volumes in hundredths
// of a decibel, pan from -10000 to 10000, effect parameters in DirectSound's
// own units (the mixer maps them onto OpenAL's effects; the table is in
// Platform_Audio_OpenAL.cpp).
//
// Output goes to the sound card, or to OpenAL Soft's loopback device, which
// mixes only when asked: Advance() renders so much game time and hands it
// to the capture file, if any. Nothing is heard then, and a sound plays for
// exactly its length in game time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace brixel::platform {

constexpr int kAudioRate = 44100;  // the mix, and the capture file

// A sound being decoded: interleaved signed 16-bit frames of 1 or 2 channels.
class IAudioStream {
 public:
  virtual ~IAudioStream() = default;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  // Writes up to `frames` frames; fewer only at the end of the sound.
  virtual size_t Read(int16_t* out, size_t frames) = 0;
  // Back to the start; false when the stream cannot go back.
  virtual bool Rewind() = 0;
  // The speed of music (MIDI) as a factor; other streams ignore it.
  virtual void SetTempo(double) {}
  // A looping stream ends right at its last note, without letting it ring out.
  virtual void SetLooping(bool) {}
};

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A sound decoded whole, for short sounds played often.
struct RAudioClip {
  int channels = 1;
  int rate = kAudioRate;
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

class CMidiSynths;

// Opens decoders: WAV, OGG, FLAC and MP3 through libsndfile, standard MIDI
// files through FluidSynth with the General MIDI soundfont found on this
// machine. Streams may outlive it.
class CAudioDecoders {
 public:
  CAudioDecoders();
  ~CAudioDecoders();
  CAudioDecoders(const CAudioDecoders&) = delete;
  CAudioDecoders& operator=(const CAudioDecoders&) = delete;

  // A decoder over a whole sound file in memory; null with `error` set when
  // no decoder takes the bytes.
  std::unique_ptr<IAudioStream> Open(SoundBytes bytes, std::string& error);
  // The same for a file on disk.
  std::unique_ptr<IAudioStream> OpenFile(const std::string& path, std::string& error);
  // True for the bytes of a standard MIDI file.
  static bool IsMidi(std::span<const uint8_t> bytes);
  // The soundfont MIDI plays with; empty when none was found.
  const std::string& SoundFont() const;
  // Loads the synthesiser MIDI plays on, the first time; false with `error`
  // ("the MIDI library ... cannot be loaded (...)") when it cannot.
  bool LoadMidiLibrary(std::string& error);
  // Loads libsndfile, which decodes every sound but MIDI, the first time;
  // false with `error` ("the sound file library ... cannot be loaded (...)").
  static bool LoadSampleLibrary(std::string& error);

 private:
  std::shared_ptr<CMidiSynths> synths_;
};

// Decodes a stream to its end; null when it holds more than `max_frames`.
std::shared_ptr<const RAudioClip> DecodeClip(IAudioStream& stream, size_t max_frames);
// A stream over a decoded clip; any number may play one clip at once.
std::unique_ptr<IAudioStream> OpenClip(std::shared_ptr<const RAudioClip> clip);

// The General MIDI soundfont of this machine: $BRIXEL_SOUNDFONT, else the
// soundfonts Debian's packages install (FluidR3 before TimGM6mb), else any
// .sf2 file in the usual folders. Empty when there is none.
std::string FindSoundFont();

enum class AudioChannelKind { kStereo, kPositional };
enum class AudioLoop { kOnce, kLoop };
enum class AudioOutput { kDevice, kLoopback };

// The effect flags of sound_effect_set, in the order the effects apply.
enum class AudioEffect : int32_t {
  kChorus = 1,
  kEcho = 2,
  kFlanger = 4,
  kGargle = 8,
  kReverb = 16,
  kCompressor = 32,
  kEqualizer = 64,
  kDistortion = 128,
  kI3DL2Reverb = 256,
};

struct RAudioVector {
  double x = 0, y = 0, z = 0;
};

class IAudio {
 public:
  virtual ~IAudio() = default;

  // A new channel, or -1 when the mixer has no room for one.
  virtual int32_t CreateChannel(AudioChannelKind kind) = 0;
  // Stops the channel's voices and forgets it. Every operation on a freed or
  // unknown channel does nothing.
  virtual void FreeChannel(int32_t channel) = 0;
  // Starts one more voice on the channel.
  virtual void Play(int32_t channel, std::unique_ptr<IAudioStream> stream, AudioLoop loop) = 0;
  virtual void Stop(int32_t channel) = 0;
  virtual bool IsPlaying(int32_t channel) = 0;
  // Volume in hundredths of a decibel, reached over `fade_ms` milliseconds.
  virtual void SetVolume(int32_t channel, int32_t hundredths_db, int32_t fade_ms) = 0;
  // -10000 (left only) to 10000 (right only).
  virtual void SetPan(int32_t channel, int32_t pan) = 0;
  // A set of AudioEffect flags; each effect starts with its default parameters.
  virtual void SetEffects(int32_t channel, int32_t flags) = 0;
  // The parameters of one effect that is set, in the order of its game function.
  virtual void SetEffectParameters(int32_t channel, AudioEffect effect, std::span<const double> values) = 0;
  // Positional channels only; coordinates as DirectSound 3D takes them
  // (x right, y up, z away from the listener).
  virtual void SetPosition(int32_t channel, RAudioVector position) = 0;
  virtual void SetVelocity(int32_t channel, RAudioVector velocity) = 0;
  virtual void SetDistances(int32_t channel, double minimum, double maximum) = 0;
  virtual void SetCone(int32_t channel, RAudioVector orientation, int32_t inside_angle, int32_t outside_angle,
                       int32_t outside_hundredths_db) = 0;
  // The master volume in hundredths of a decibel above or below the start's.
  virtual void SetMasterVolume(int32_t hundredths_db) = 0;
  // The speed of every MIDI voice, now and later.
  virtual void SetTempo(double factor) = 0;
  // Loopback output: mixes `frames` frames (at kAudioRate) of game time.
  // A sound card plays on its own, and this does nothing.
  virtual void Advance(int32_t frames) = 0;
  // Held: every voice stops where it is and fades stand still (the game is
  // paused by the player); let go, each goes on from there. A voice started
  // while held waits too. Loopback output held mixes silence: the capture
  // keeps one stretch of sound per step, silent while the game waits.
  virtual void SetHeld(bool held) = 0;
  // Ends the capture of the loopback output (see OpenAudio): the WAV file
  // is completed and replaces an old one. False with `reason` set when it
  // was not written whole; true without a capture. Nothing is captured
  // afterwards.
  virtual bool FinishCapture(std::string& reason) {
    (void)reason;
    return true;
  }
};

// Output where nothing plays and nothing is playing: what the game gets
// where OpenAL cannot even mix, and a base for mixers that do only a part.
class CNullAudio : public IAudio {
 public:
  int32_t CreateChannel(AudioChannelKind) override { return -1; }
  void FreeChannel(int32_t) override {}
  void Play(int32_t, std::unique_ptr<IAudioStream>, AudioLoop) override {}
  void Stop(int32_t) override {}
  bool IsPlaying(int32_t) override { return false; }
  void SetVolume(int32_t, int32_t, int32_t) override {}
  void SetPan(int32_t, int32_t) override {}
  void SetEffects(int32_t, int32_t) override {}
  void SetEffectParameters(int32_t, AudioEffect, std::span<const double>) override {}
  void SetPosition(int32_t, RAudioVector) override {}
  void SetVelocity(int32_t, RAudioVector) override {}
  void SetDistances(int32_t, double, double) override {}
  void SetCone(int32_t, RAudioVector, int32_t, int32_t, int32_t) override {}
  void SetMasterVolume(int32_t) override {}
  void SetTempo(double) override {}
  void Advance(int32_t) override {}
  void SetHeld(bool) override {}
};

struct RAudioOpened {
  std::unique_ptr<IAudio> audio;  // never null
  std::string failure;            // why the sound card could not be used (then the output is silent)
  bool library_missing = false;   // `failure` names OpenAL Soft, which cannot be loaded: nothing mixes
  std::string capture_failure;    // why the capture file cannot be written
};

// Opens the output. A sound card that cannot be opened gives a loopback
// mixer whose output goes nowhere, so the game plays on in silence. With a
// `capture_path`, the loopback output is also written there as a 16-bit
// stereo WAV file.
RAudioOpened OpenAudio(AudioOutput output, const std::string& capture_path);

// A mixer that is opened by `open` only when the first channel is made:
// until then the master volume and tempo are kept for it, Advance() mixes
// nothing and every channel operation does nothing (there is no channel).
// A game without sounds so never loads OpenAL's mixer, whose buffers and
// thread cost some 12 MB. A failed opening goes to `report` once.
// Only for output that no one hears or records, where an empty mix is the
// same as none: the loopback device without a capture file.
std::unique_ptr<IAudio> OpenAudioOnUse(std::function<RAudioOpened()> open,
                                       std::function<void(const RAudioOpened&)> report);

enum class AudioLog { kQuiet, kVerbose };

// Quiet: ALSA, OpenAL Soft and FluidSynth write nothing to standard error
// (a log level the user set for OpenAL Soft with ALSOFT_LOGLEVEL holds).
// Verbose leaves them as they are. Call it before any sound is opened.
void QuietAudioLibraries(AudioLog log);

}  // namespace brixel::platform
