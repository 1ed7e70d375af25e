// CSoundLayer: the game's sounds at run time. It loads each sound resource
// into a channel of the audio layer (when the game starts, for the sounds
// marked for preloading, else on first use) and carries out what the sound
// functions ask.
//
// Kinds (the record's kind):
//   0 normal      a stereo channel; plays of one sound overlap
//   1 music       a stereo channel; playing music stops the music playing
//   2 3D          a positional channel
//   3 multimedia  the one media player: the data is written to a file in
//                 the run's temporary folder and played from there; a new
//                 play stops whatever the player was playing, and volume,
//                 pan, effects and 3D settings do not reach it
// Sounds of kinds 0-2 whose data no decoder accepts fall back to kind 3.
// Short sounds are decoded whole when loaded; music, MIDI and long sounds
// are decoded as they play.
//
// Values arrive as the game gives them and are mapped here: volume v to
// 9600·v − 9600 hundredths of a decibel, pan p to 10000·p, global volume v
// to 11000·v − 10000 (limited to −10000…1000), tempo limited to 0.01…100.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "platform/Platform_Audio.h"

namespace brixel::sound {

struct RSoundContext {
  data::ResourceTable<data::CSound>* table = nullptr;
  // A new file name in the run's temporary folder, ending in the extension;
  // empty when there is no such folder.
  std::function<std::string(const std::string& extension)> temp_file_name;
  // One-line notices: a sound that cannot be decoded, no soundfont.
  std::function<void(const std::string&)> notice;
  // The messages shown in a box.
  std::function<void(const std::string&)> show_message;
};

struct RSound3D {
  platform::RAudioVector orientation;
  double inside_angle = 360, outside_angle = 360, outside_volume = 1;
};

// The largest sound file sound_add and sound_replace read: a larger one is
// refused by its size before it is read.
inline constexpr uint64_t kLargestSoundFileBytes = uint64_t{256} << 20;

class CSoundLayer {
 public:
  CSoundLayer(RSoundContext context, std::unique_ptr<platform::IAudio> audio);
  ~CSoundLayer();
  CSoundLayer(const CSoundLayer&) = delete;
  CSoundLayer& operator=(const CSoundLayer&) = delete;

  // Loads every sound marked for preloading.
  void PrepareAll();
  bool Exists(int32_t index) const;
  // The number of sound indices, empty slots included.
  int32_t Count() const { return context_.table ? context_.table->Count() : 0; }

  void Play(int32_t index, platform::AudioLoop loop);
  void Stop(int32_t index);
  void StopAll();
  bool IsPlaying(int32_t index);
  void SetVolume(int32_t index, double volume, double fade_ms);
  void SetPan(int32_t index, double pan);
  void SetEffects(int32_t index, int32_t flags);
  void SetEffectParameters(int32_t index, platform::AudioEffect effect, std::span<const double> values);
  void SetPosition(int32_t index, platform::RAudioVector position);
  void SetVelocity(int32_t index, platform::RAudioVector velocity);
  void SetDistances(int32_t index, double minimum, double maximum);
  void SetCone(int32_t index, const RSound3D& cone);
  void SetGlobalVolume(double volume);
  // The player's volume over the game's, as gains 0-1: music for the sounds
  // of kind 1 (background music), effects for every other sound and the
  // streams of PlayStream. The media player (kind 3) takes neither.
  void SetPlayerGains(double music, double effects);
  // A stream of no sound resource (a video's sound track) on a stereo
  // channel of its own; the channel, or -1 when the mixer has no room.
  // StopStream stops it and frees the channel.
  int32_t PlayStream(std::unique_ptr<platform::IAudioStream> stream, platform::AudioLoop loop);
  void StopStream(int32_t channel);
  void SetTempo(double factor);
  // While the player holds the game (the player menu open, the window
  // without the focus): every sound, music and video sound included, stops
  // where it is until as many Release() calls as Hold() calls have come,
  // then goes on from there. Holds of different causes may overlap.
  void Hold();
  void Release();
  // Ends the capture of the mix (--audio-out); see IAudio::FinishCapture.
  bool FinishCapture(std::string& reason) { return audio_->FinishCapture(reason); }
  void SetSearchDirectory(std::string path) { search_directory_ = std::move(path); }
  const std::string& SearchDirectory() const { return search_directory_; }

  // The run-time resource functions. Add appends a sound named
  // "__newsound" + its index and returns the index, or -1 when the file
  // cannot be read (not a regular file, or larger than kLargestSoundFileBytes:
  // a sound file is kept whole in memory). Replace loads the file into the slot (a new sound when
  // it was empty); false when the file cannot be read. Discard unloads a
  // sound (it stops); Restore loads it again.
  int32_t Add(const std::string& path, int32_t kind, bool preload);
  bool Replace(int32_t index, const std::string& path, int32_t kind, bool preload);
  void Discard(int32_t index);
  void Restore(int32_t index);

  // After each step: one step of game time at `room_speed` steps a second.
  void AdvanceStep(int32_t room_speed);

 private:
  enum class Player { kNone, kMixer, kMedia };
  struct RState {
    data::CSound* sound = nullptr;  // the record this state was loaded from
    Player player = Player::kNone;
    int32_t channel = -1;                 // the mixer's channel
    int32_t kind = 0;                     // as loaded: 3 after a fallback
    platform::SoundBytes bytes;
    std::shared_ptr<const platform::RAudioClip> clip;
    std::string file;                     // the media player's file
    bool reported = false;
  };

  // The state of an existing sound, made afresh when its record changed.
  RState* State(int32_t index);
  RState* Loaded(int32_t index);
  void Load(int32_t index, RState& state);
  void LoadIntoMixer(int32_t index, RState& state, const data::CSound& sound);
  void LoadIntoMediaPlayer(RState& state, const data::CSound& sound);
  // Why MIDI music cannot sound here, as the one notice a run gives; empty when it can.
  std::string MidiSilence();
  // Why sampled sound (WAV, OGG, FLAC, MP3) cannot sound here; empty when it can.
  std::string SampleSilence();
  // Gives `silence` unless its kind (`reported`) was given already.
  void ReportSilence(const std::string& silence, bool& reported);
  void Release(RState& state);
  void ApplySettings(const RState& state, const data::CSound& sound);
  // The channel volume for a volume of the game (0-1), the player's gain added.
  int32_t ChannelVolume(int32_t kind, double volume) const;
  void PlayMedia(int32_t index, RState& state, platform::AudioLoop loop);
  std::unique_ptr<platform::IAudioStream> OpenStream(int32_t index, RState& state);
  void Notice(int32_t index, RState& state, const std::string& why);
  data::CSound* Record(int32_t index) const;
  bool ReadSoundFile(const std::string& path, int32_t kind, bool preload, data::CSound& sound);

  RSoundContext context_;
  std::unique_ptr<platform::IAudio> audio_;
  platform::CAudioDecoders decoders_;
  std::vector<RState> states_;
  int32_t media_channel_ = -1;
  std::string media_file_;          // the file the media player holds
  int32_t music_ = -1;              // the sound playing as music
  std::string search_directory_;
  int64_t frame_remainder_ = 0;     // of the samples per step
  bool midi_silence_reported_ = false;
  bool sample_silence_reported_ = false;
  double music_gain_ = 1, effects_gain_ = 1;
  std::vector<int32_t> streams_;  // the channels of PlayStream still held
  int32_t holds_ = 0;             // Hold() calls not yet released
};

}  // namespace brixel::sound
