// The sounds at run time; see Sound_Main.h.
#include "sound/Sound_Main.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Platform_ReadFile.h"

#include "platform/Platform_WriteFile.h"

namespace brixel::sound {

namespace {

// Sounds up to this long are decoded whole when loaded.
constexpr size_t kMaxClipFrames = platform::kAudioRate * 20;
// The media player cannot open longer file names.
constexpr size_t kMaxMediaFileName = 127;

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

CSoundLayer::CSoundLayer(RSoundContext context, std::unique_ptr<platform::IAudio> audio)
    : context_(std::move(context)), audio_(std::move(audio)) {}

CSoundLayer::~CSoundLayer() {
  // Voices hold decoders: the mixer goes first.
  audio_.reset();
}

data::CSound* CSoundLayer::Record(int32_t index) const {
  // Null without a table, and null for whatever index the table's Get has no record for.
  return context_.table ? context_.table->Get(index) : nullptr;
}

bool CSoundLayer::Exists(int32_t index) const { return Record(index) != nullptr; }

// States are kept per index, and the vector grows on demand. A state is bound to a record pointer:
// when the table now holds a different record at that index, the old channel or file is released
// before the state is bound again.
CSoundLayer::RState* CSoundLayer::State(int32_t index) {
  data::CSound* sound = Record(index);
  if (!sound) {
    // A deleted sound: its channel goes with it.
    if (index >= 0 && index < static_cast<int32_t>(states_.size())) Release(states_[static_cast<size_t>(index)]);
    return nullptr;
  }
  if (static_cast<size_t>(index) >= states_.size()) states_.resize(static_cast<size_t>(index) + 1);
  RState& state = states_[static_cast<size_t>(index)];
  if (state.sound != sound) {
    Release(state);
    state.sound = sound;
  }
  return &state;
}

CSoundLayer::RState* CSoundLayer::Loaded(int32_t index) {
  RState* state = State(index);
  // Loading is lazy. A load that failed leaves the player at kNone and is tried again on each use,
  // while `reported` keeps the notice to a single message.
  if (state && state->player == Player::kNone) Load(index, *state);
  return state;
}

void CSoundLayer::PrepareAll() {
  if (!context_.table) return;
  for (int32_t i = 0; i < context_.table->Count(); ++i) {
    const data::CSound* sound = Record(i);
    // Only sounds marked preload are loaded ahead of use.
    if (sound && sound->preload) Loaded(i);
  }
}

void CSoundLayer::Notice(int32_t index, RState& state, const std::string& why) {
  // One notice per state. `reported` returns to false only when Release resets the state.
  if (state.reported || !context_.notice) return;
  state.reported = true;
  std::string reason = why;
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  context_.notice("Sound " + context_.table->Name(index) + " cannot be played: " + reason + ".");
}

void CSoundLayer::Load(int32_t index, RState& state) {
  const data::CSound& sound = *state.sound;
  state.kind = sound.kind;
  // Kinds 0 to 2 go to the mixer. When decoding fails there, the kind is set to 3, and the next
  // line, which tests state.kind, hands the sound to the media player in the same call.
  if (sound.kind >= 0 && sound.kind <= 2 && sound.data) LoadIntoMixer(index, state, sound);
  if (state.kind == 3 && sound.data) LoadIntoMediaPlayer(state, sound);
  if (state.player == Player::kNone && !sound.data) Notice(index, state, "it holds no sound data");
  ApplySettings(state, sound);
}

void CSoundLayer::LoadIntoMixer(int32_t index, RState& state, const data::CSound& sound) {
  // The bytes are copied into a shared buffer that the decoders hold for themselves, apart from
  // the table's record.
  state.bytes = std::make_shared<const std::vector<uint8_t>>(*sound.data);
  const bool midi = platform::CAudioDecoders::IsMidi(*state.bytes);
  const std::string silent = midi ? MidiSilence() : SampleSilence();
  if (!silent.empty()) {
    // MIDI without a soundfont or a synthesiser, or sampled sound without its
    // decoder: the sound is there and plays silently.
    ReportSilence(silent, midi ? midi_silence_reported_ : sample_silence_reported_);
    // A silent sound keeps no bytes but still gets a channel, so it counts as loaded and Play
    // finds no stream to start.
    state.bytes.reset();
  } else {
    std::string error;
    std::unique_ptr<platform::IAudioStream> stream = decoders_.Open(state.bytes, error);
    if (!stream) {
      Notice(index, state, error);
      state.bytes.reset();
      state.kind = 3;
      return;
    }
    // Sampled sounds other than music are decoded into a clip of at most kMaxClipFrames. Music and
    // MIDI are decoded from the bytes each time they play.
    if (!midi && sound.kind != 1) state.clip = platform::DecodeClip(*stream, kMaxClipFrames);
  }
  state.channel = audio_->CreateChannel(sound.kind == 2 ? platform::AudioChannelKind::kPositional
                                                        : platform::AudioChannelKind::kStereo);
  // A negative channel leaves the player at kNone.
  if (state.channel >= 0) state.player = Player::kMixer;
}

std::string CSoundLayer::MidiSilence() {
  std::string error;
  if (!decoders_.LoadMidiLibrary(error)) {
    // The first letter of the library's error is capitalised to begin the sentence.
    error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
    return error + ": MIDI music is silent.";
  }
  if (decoders_.SoundFont().empty())
    return "No General MIDI soundfont was found (install fluid-soundfont-gm or timgm6mb-soundfont, "
           "or set BRIXEL_SOUNDFONT): MIDI music is silent.";
  return {};
}

std::string CSoundLayer::SampleSilence() {
  std::string error;
  if (platform::CAudioDecoders::LoadSampleLibrary(error)) return {};
  error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
  return error + ": sound is silent.";
}

void CSoundLayer::ReportSilence(const std::string& silence, bool& reported) {
  // The flag belongs to the layer, not to a sound, so each kind of silence is reported once in a
  // run.
  if (!reported && context_.notice) context_.notice(silence);
  reported = true;
}

void CSoundLayer::LoadIntoMediaPlayer(RState& state, const data::CSound& sound) {
  // The sound is written to a temporary file named by the context. Without a namer, or with an
  // empty name, the sound stays unloaded.
  const std::string name = context_.temp_file_name ? context_.temp_file_name(sound.file_type) : std::string();
  if (name.empty()) return;
  std::string reason;
  if (!platform::ReplaceFile(name, *sound.data, reason)) return;
  state.file = name;
  state.player = Player::kMedia;
}

void CSoundLayer::Release(RState& state) {
  if (state.player == Player::kMixer) audio_->FreeChannel(state.channel);
  // The one media channel is stopped only when this sound's file is the one it plays.
  if (state.player == Player::kMedia && media_file_ == state.file) {
    audio_->Stop(media_channel_);
    media_file_.clear();
  }
  // The temporary file stays: the run's folder goes at the end.
  state = RState{};
}

void CSoundLayer::ApplySettings(const RState& state, const data::CSound& sound) {
  if (state.player != Player::kMixer) return;
  if (sound.effects != 0) audio_->SetEffects(state.channel, sound.effects);
  audio_->SetVolume(state.channel, ChannelVolume(state.kind, sound.volume), 0);
  // The pan is scaled by 10000, so 0.5 becomes 5000.
  audio_->SetPan(state.channel, Round(10000 * sound.pan));
}

std::unique_ptr<platform::IAudioStream> CSoundLayer::OpenStream(int32_t index, RState& state) {
  // A decoded clip is preferred. Otherwise each play opens a new decoder on the shared bytes.
  if (state.clip) return platform::OpenClip(state.clip);
  if (!state.bytes) return nullptr;
  std::string error;
  std::unique_ptr<platform::IAudioStream> stream = decoders_.Open(state.bytes, error);
  if (!stream) Notice(index, state, error);
  return stream;
}

void CSoundLayer::Play(int32_t index, platform::AudioLoop loop) {
  RState* state = Loaded(index);
  if (!state) return;
  if (state->player == Player::kMedia) return PlayMedia(index, *state, loop);
  if (state->player != Player::kMixer) return;
  if (state->kind == 1) {
    // Music is one stream: the new music replaces what plays.
    if (RState* playing = music_ >= 0 ? State(music_) : nullptr; playing && playing->player == Player::kMixer)
      audio_->Stop(playing->channel);
    music_ = index;
  }
  if (auto stream = OpenStream(index, *state)) audio_->Play(state->channel, std::move(stream), loop);
}

void CSoundLayer::PlayMedia(int32_t index, RState& state, platform::AudioLoop loop) {
  // A file name of kMaxMediaFileName characters or more is refused with a message.
  if (state.file.size() >= kMaxMediaFileName) {
    if (context_.show_message) context_.show_message("Music file name too long for player.");
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(state.file, ec)) return;
  // Media sounds share one channel. Starting one stops the one before it, and media_file_ records
  // which file now owns the channel.
  audio_->Stop(media_channel_);
  media_file_ = state.file;
  std::string error;
  std::unique_ptr<platform::IAudioStream> stream = decoders_.OpenFile(state.file, error);
  if (!stream) {
    if (const std::string silent = SampleSilence(); !silent.empty())
      return ReportSilence(silent, sample_silence_reported_);
    return Notice(index, state, error);
  }
  // Made with the first media sound: a mixer opened on use stays closed
  // in a game that plays nothing.
  if (media_channel_ < 0) media_channel_ = audio_->CreateChannel(platform::AudioChannelKind::kStereo);
  audio_->Play(media_channel_, std::move(stream), loop);
}

void CSoundLayer::Stop(int32_t index) {
  RState* state = State(index);
  if (!state) return;
  if (state->player == Player::kMixer) audio_->Stop(state->channel);
  if (state->player == Player::kMedia && media_file_ == state->file) audio_->Stop(media_channel_);
}

void CSoundLayer::StopAll() {
  // Only indices that already have a state are stopped; a sound never used has none and cannot be
  // playing.
  for (size_t i = 0; i < states_.size(); ++i) Stop(static_cast<int32_t>(i));
}

bool CSoundLayer::IsPlaying(int32_t index) {
  RState* state = State(index);
  if (!state) return false;
  if (state->player == Player::kMixer) return audio_->IsPlaying(state->channel);
  // A media sound plays only while the shared channel belongs to its file.
  if (state->player == Player::kMedia) return media_file_ == state->file && audio_->IsPlaying(media_channel_);
  return false;
}

void CSoundLayer::SetVolume(int32_t index, double volume, double fade_ms) {
  RState* state = State(index);
  if (!state) return;
  // The value is stored in the record before loading, so a first load applies it through
  // ApplySettings. The call below then sets it again with the fade.
  state->sound->volume = volume;
  state = Loaded(index);
  if (state->player == Player::kMixer)
    audio_->SetVolume(state->channel, ChannelVolume(state->kind, volume), Round(fade_ms));
}

void CSoundLayer::SetPan(int32_t index, double pan) {
  RState* state = State(index);
  if (!state) return;
  state->sound->pan = pan;
  state = Loaded(index);
  if (state->player == Player::kMixer) audio_->SetPan(state->channel, Round(10000 * pan));
}

void CSoundLayer::SetEffects(int32_t index, int32_t flags) {
  RState* state = State(index);
  if (!state) return;
  state->sound->effects = flags;
  state = Loaded(index);
  if (state->player == Player::kMixer) audio_->SetEffects(state->channel, flags);
}

void CSoundLayer::SetEffectParameters(int32_t index, platform::AudioEffect effect, std::span<const double> values) {
  RState* state = Loaded(index);
  if (state && state->player == Player::kMixer) audio_->SetEffectParameters(state->channel, effect, values);
}

void CSoundLayer::SetPosition(int32_t index, platform::RAudioVector position) {
  RState* state = Loaded(index);
  if (state && state->player == Player::kMixer) audio_->SetPosition(state->channel, position);
}

void CSoundLayer::SetVelocity(int32_t index, platform::RAudioVector velocity) {
  RState* state = Loaded(index);
  if (state && state->player == Player::kMixer) audio_->SetVelocity(state->channel, velocity);
}

void CSoundLayer::SetDistances(int32_t index, double minimum, double maximum) {
  RState* state = Loaded(index);
  if (state && state->player == Player::kMixer) audio_->SetDistances(state->channel, std::max(minimum, 0.0), maximum);
}

void CSoundLayer::SetCone(int32_t index, const RSound3D& cone) {
  RState* state = Loaded(index);
  if (state && state->player == Player::kMixer)
    audio_->SetCone(state->channel, cone.orientation, Round(cone.inside_angle), Round(cone.outside_angle),
                    Round(10000 * cone.outside_volume - 10000));
}

void CSoundLayer::SetGlobalVolume(double volume) {
  // A volume of 0 gives -10000 and a volume of 1 gives 1000, clamped to that range. With the 1000
  // offset taken off, 1 becomes 0, and 0.5 gives 5500 - 10000 - 1000 = -5500.
  const int32_t master = std::clamp(Round(11000 * volume - 10000), -10000, 1000);
  // The start's master volume (1, that is +1000) is the mix at full scale.
  audio_->SetMasterVolume(master - 1000);
}

namespace {

// A gain as hundredths of a decibel; no gain is far below hearing.
int32_t HundredthsOfGain(double gain) {
  // A gain of 0.1 gives 2000 * -1 = -2000. Gains above 1 count as 1, which gives 0, and very small
  // gains stop at -10000.
  return gain <= 0 ? -10000 : std::max(-10000, Round(2000 * std::log10(std::min(gain, 1.0))));
}

}  // namespace

int32_t CSoundLayer::ChannelVolume(int32_t kind, double volume) const {
  // A volume of 1 gives 0 and a volume of 0 gives -9600, plus the music gain for kind 1 or the
  // effects gain for every other kind.
  return Round(9600 * volume - 9600) + HundredthsOfGain(kind == 1 ? music_gain_ : effects_gain_);
}

void CSoundLayer::SetPlayerGains(double music, double effects) {
  music_gain_ = music;
  effects_gain_ = effects;
  for (const RState& state : states_)
    if (state.player == Player::kMixer && state.sound)
      audio_->SetVolume(state.channel, ChannelVolume(state.kind, state.sound->volume), 0);
  // Streams count as effects at full volume.
  for (const int32_t channel : streams_) audio_->SetVolume(channel, ChannelVolume(0, 1), 0);
}

int32_t CSoundLayer::PlayStream(std::unique_ptr<platform::IAudioStream> stream, platform::AudioLoop loop) {
  const int32_t channel = audio_->CreateChannel(platform::AudioChannelKind::kStereo);
  if (channel < 0) return channel;
  streams_.push_back(channel);
  // At an effects gain of 1, ChannelVolume(0, 1) is 0, and no volume call is made.
  if (effects_gain_ != 1) audio_->SetVolume(channel, ChannelVolume(0, 1), 0);
  audio_->Play(channel, std::move(stream), loop);
  return channel;
}

void CSoundLayer::StopStream(int32_t channel) {
  if (channel < 0) return;
  std::erase(streams_, channel);
  audio_->Stop(channel);
  audio_->FreeChannel(channel);
}

void CSoundLayer::SetTempo(double factor) {
  // The factor is held between 0.01 and 100.
  audio_->SetTempo(static_cast<float>(std::clamp(factor, 0.01, 100.0)));
}

void CSoundLayer::Hold() {
  // Holds nest. Only the first Hold and the matching last Release change the mixer's held state.
  if (holds_++ == 0) audio_->SetHeld(true);
}

void CSoundLayer::Release() {
  if (holds_ > 0 && --holds_ == 0) audio_->SetHeld(false);
}

bool CSoundLayer::ReadSoundFile(const std::string& path, int32_t kind, bool preload, data::CSound& sound) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  std::string reason;
  // The read is capped at kLargestSoundFileBytes.
  std::optional<std::vector<uint8_t>> bytes = platform::ReadRegularFile(path, reason, kLargestSoundFileBytes);
  if (!bytes) return false;
  const std::filesystem::path file(path);
  sound.kind = kind;
  // The extension keeps its dot, for example ".wav", and LoadIntoMediaPlayer passes it to
  // temp_file_name.
  sound.file_type = file.extension().string();
  sound.file_name = file.filename().string();
  sound.data = std::move(*bytes);
  sound.preload = preload;
  return true;
}

int32_t CSoundLayer::Add(const std::string& path, int32_t kind, bool preload) {
  if (!context_.table) return -1;
  auto sound = std::make_unique<data::CSound>();
  if (!ReadSoundFile(path, kind, preload, *sound)) return -1;
  const int32_t index = context_.table->Count();
  // The new index is the count before adding, so a table of 5 sounds adds "__newsound5" at index
  // 5.
  context_.table->Add("__newsound" + std::to_string(index), std::move(sound));
  if (preload) Loaded(index);
  return index;
}

bool CSoundLayer::Replace(int32_t index, const std::string& path, int32_t kind, bool preload) {
  if (!context_.table || index < 0 || index >= context_.table->Count()) return false;
  auto& slot = context_.table->items[static_cast<size_t>(index)];
  // The existing record is copied, so the fields ReadSoundFile does not set, such as volume, pan
  // and effects, carry over.
  data::CSound replacement = slot ? *slot : data::CSound{};
  if (!ReadSoundFile(path, kind, preload, replacement)) return false;
  if (index < static_cast<int32_t>(states_.size())) Release(states_[static_cast<size_t>(index)]);
  slot = std::make_unique<data::CSound>(std::move(replacement));
  if (preload) Loaded(index);
  return true;
}

void CSoundLayer::Discard(int32_t index) {
  if (RState* state = State(index)) {
    data::CSound* sound = state->sound;
    // The channel and file are freed but the record stays bound, so State does not take it for a
    // changed sound, and the next use loads it again.
    Release(*state);
    state->sound = sound;
  }
}

void CSoundLayer::Restore(int32_t index) { Loaded(index); }

void CSoundLayer::AdvanceStep(int32_t room_speed) {
  const int64_t speed = std::max(room_speed, 1);
  // With rate R and speed s, each step advances floor(R/s) frames and carries the remainder
  // forward, so s steps advance exactly R frames. A speed below 1 counts as 1.
  frame_remainder_ += platform::kAudioRate;
  const int64_t frames = frame_remainder_ / speed;
  frame_remainder_ %= speed;
  audio_->Advance(static_cast<int32_t>(frames));
}

}  // namespace brixel::sound
