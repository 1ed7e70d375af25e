// Decoders of the audio layer: libsndfile for sampled sound, FluidSynth for
// MIDI; see Platform_Audio.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Audio_FluidSynth.h"
#include "platform/Platform_Audio_Libraries.h"

namespace brixel::platform {

namespace {

// --- libsndfile over bytes in memory ------------------------------------------

struct MemoryFile {
  // Shared with the caller, so the bytes stay alive for as long as the decoder reads them;
  // position is a byte offset into them.
  SoundBytes bytes;
  sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// The result is clamped to [0, size]: with 100 bytes, SEEK_END plus 10 lands on 100, and a
// negative target lands on 0.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
  sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
  file->position = std::clamp<sf_count_t>(base + offset, 0, size);
  return file->position;
}

// Copies at most the bytes left after position, so a read at the end returns 0, which marks the
// end of the data.
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file->position);
  std::memcpy(out, file->bytes->data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

// Writes nothing: these files are only opened with SFM_READ.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The callbacks sf_open_virtual is given; each receives the MemoryFile as its user pointer.
SF_VIRTUAL_IO kMemoryIo = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

// Sampled sound; more than two channels play their first two.
class CSndFileStream : public IAudioStream {
 public:
  // Takes the open file; `memory` (may be null) is what its reads come from.
  CSndFileStream(const RSndFile& sf, SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory)
      : sf_(sf), file_(file), info_(info), memory_(std::move(memory)) {}
  // The file is closed in the body, before the members are destroyed, so memory_ still exists
  // while sf_close runs.
  ~CSndFileStream() override { sf_.sf_close(file_); }

  int Channels() const override { return std::min(info_.channels, 2); }
  int Rate() const override { return info_.samplerate; }
  size_t Read(int16_t* out, size_t frames) override {
    // Mono and stereo files are read straight into the caller's buffer; only wider files go
    // through wide_.
    if (info_.channels <= 2) return static_cast<size_t>(sf_.sf_readf_short(file_, out, static_cast<sf_count_t>(frames)));
    const size_t width = static_cast<size_t>(info_.channels);
    // Holds every channel of the requested frames. For 6 channels and 100 frames that is 600
    // samples, and channels 0 and 1 of each frame are copied out.
    wide_.resize(frames * width);
    const size_t got = static_cast<size_t>(sf_.sf_readf_short(file_, wide_.data(), static_cast<sf_count_t>(frames)));
    for (size_t i = 0; i < got; ++i) {
      out[i * 2] = wide_[i * width];
      out[i * 2 + 1] = wide_[i * width + 1];
    }
    return got;
  }
  // True only when libsndfile reports the seek to frame 0 succeeded.
  bool Rewind() override { return sf_.sf_seek(file_, 0, SEEK_SET) == 0; }

 private:
  const RSndFile& sf_;
  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<MemoryFile> memory_;
  std::vector<int16_t> wide_;
};

// Owns `file` from here on: it is closed on rejection or handed to the stream. A null file reports
// libsndfile's last error.
std::unique_ptr<IAudioStream> CheckedStream(const RSndFile& sf, SNDFILE* file, const SF_INFO& info,
                                            std::unique_ptr<MemoryFile> memory, std::string& error) {
  if (!file) {
    error = sf.sf_strerror(nullptr);
    return nullptr;
  }
  // Accepts only at least one channel and a rate from 1 to 384000 Hz.
  if (info.channels < 1 || info.samplerate < 1 || info.samplerate > 384000) {
    sf.sf_close(file);
    error = "the sound has no samples";
    return nullptr;
  }
  // Floating-point data is read as full-scale 16-bit samples.
  sf.sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  return std::make_unique<CSndFileStream>(sf, file, info, std::move(memory));
}

// --- FluidSynth --------------------------------------------------------------

constexpr size_t kMaxMidiTailFrames = kAudioRate * 2;  // the last notes ring out for at most this long
constexpr int16_t kSilence = 3;                         // samples this small are silence (below -80 dB)

}  // namespace

// Synthesisers with the soundfont loaded, kept for reuse: loading a
// soundfont costs far more than playing.
class CMidiSynths {
 public:
  // The soundfont is searched for once, when the pool is made.
  CMidiSynths() : soundfont_(FindSoundFont()) {}
  ~CMidiSynths() {
    // Only idle synths are deleted here. Streams hold the pool through a shared_ptr, so it
    // outlives every synth they have taken.
    for (Synth& synth : idle_) Delete(synth);
  }

  struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
  };

  const std::string& SoundFont() const { return soundfont_; }

  // Loads FluidSynth on the first call; false with `error` when it cannot.
  bool LoadLibrary(std::string& error) {
    // mutex_ guards fluid_ and idle_ across the threads that open streams.
    std::lock_guard lock(mutex_);
    if (!fluid_) fluid_ = LoadFluidSynth(error);
    return fluid_ != nullptr;
  }
  // Only reached once LoadLibrary succeeded.
  const RFluidSynth& Fluid() const { return *fluid_; }

  // The lock is released before LoadLibrary, which takes the same non-recursive mutex. A new synth
  // is built outside the lock.
  bool Take(Synth& out, std::string& error) {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        out = idle_.back();
        idle_.pop_back();
        return true;
      }
    }
    if (!LoadLibrary(error)) return false;
    if (soundfont_.empty()) {
      error = "no General MIDI soundfont was found (install fluid-soundfont-gm or timgm6mb-soundfont, or set BRIXEL_SOUNDFONT)";
      return false;
    }
    out.settings = Fluid().new_fluid_settings();
    Fluid().fluid_settings_setnum(out.settings, "synth.sample-rate", kAudioRate);
    // The player follows the samples rendered, not the wall clock, so music
    // keeps game time in a loopback mix.
    Fluid().fluid_settings_setstr(out.settings, "player.timing-source", "sample");
    Fluid().fluid_settings_setint(out.settings, "synth.threadsafe-api", 1);
    // FluidSynth's default gain (0.2) leaves music far quieter than sampled sound.
    Fluid().fluid_settings_setnum(out.settings, "synth.gain", 0.6);
    out.synth = Fluid().new_fluid_synth(out.settings);
    // A synth that cannot be made or cannot load the soundfont is freed at once, so out holds
    // nothing half built.
    if (!out.synth || Fluid().fluid_synth_sfload(out.synth, soundfont_.c_str(), 1) == FLUID_FAILED) {
      error = "the soundfont " + soundfont_ + " could not be loaded";
      Delete(out);
      return false;
    }
    return true;
  }

  // The reset runs before the synth rejoins the pool, so the next stream does not inherit notes or
  // controller state from this one.
  void Give(Synth synth) {
    Fluid().fluid_synth_system_reset(synth.synth);
    std::lock_guard lock(mutex_);
    idle_.push_back(synth);
  }

 private:
  // Frees whatever parts exist and clears both pointers, so a second call does nothing.
  void Delete(Synth& synth) {
    if (synth.synth) Fluid().delete_fluid_synth(synth.synth);
    if (synth.settings) Fluid().delete_fluid_settings(synth.settings);
    synth = {};
  }

  std::string soundfont_;
  std::mutex mutex_;
  const RFluidSynth* fluid_ = nullptr;
  std::vector<Synth> idle_;
};

namespace {

// Plays MIDI bytes through a player on one synth borrowed from the pool, giving interleaved stereo
// at kAudioRate.
class CMidiStream : public IAudioStream {
 public:
  CMidiStream(std::shared_ptr<CMidiSynths> synths, CMidiSynths::Synth synth, SoundBytes bytes)
      : synths_(std::move(synths)), synth_(synth), bytes_(std::move(bytes)) {}
  // The player is stopped before the synth goes back, so nothing drives the synth while Give
  // resets it.
  ~CMidiStream() override {
    DropPlayer();
    synths_->Give(synth_);
  }

  // Each Start makes a fresh player over the same bytes and applies tempo_ again, so a tempo set
  // before the first play or between rounds holds. It also resets the tail count.
  bool Start() {
    player_ = Fluid().new_fluid_player(synth_.synth);
    if (!player_ || Fluid().fluid_player_add_mem(player_, bytes_->data(), bytes_->size()) != FLUID_OK ||
        Fluid().fluid_player_play(player_) != FLUID_OK) {
      DropPlayer();
      return false;
    }
    Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    tail_ = 0;
    return true;
  }

  int Channels() const override { return 2; }
  int Rate() const override { return kAudioRate; }
  size_t Read(int16_t* out, size_t frames) override {
    if (!player_) return 0;
    // The player reports the end late; the last tick tells it at once.
    const int total = Fluid().fluid_player_get_total_ticks(player_);
    const bool done = Fluid().fluid_player_get_status(player_) == FLUID_PLAYER_DONE ||
                      (total > 0 && Fluid().fluid_player_get_current_tick(player_) >= total);
    if (done && looping_) return 0;  // straight round again
    if (done) {
      // The notes still sounding ring out until they fall silent, then the stream ends.
      if (Fluid().fluid_synth_get_active_voice_count(synth_.synth) == 0 || tail_ >= kMaxMidiTailFrames) return 0;
      // Caps the ring-out. With tail_ at 88000 of the 88200-frame limit, a request for 1024 frames
      // renders only 200.
      frames = std::min(frames, kMaxMidiTailFrames - tail_);
      tail_ += frames;
    }
    // Left samples go to out from offset 0 and right samples from offset 1, each with a stride of
    // 2, which gives interleaved stereo frames.
    Fluid().fluid_synth_write_s16(synth_.synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    // The ring-out ends as soon as a whole block stays within the silence threshold. That block is
    // dropped, since the return is 0.
    if (done && std::all_of(out, out + frames * 2, [](int16_t v) { return v >= -kSilence && v <= kSilence; }))
      return 0;
    return frames;
  }
  // Notes still ringing at the end ring on into the next time round.
  bool Rewind() override {
    DropPlayer();
    return Start();
  }
  void SetLooping(bool looping) override { looping_ = looping; }
  // Stored so the next Start, after a Rewind, keeps the speed.
  void SetTempo(double factor) override {
    tempo_ = factor;
    if (player_) Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, factor);
  }

 private:
  const RFluidSynth& Fluid() const { return synths_->Fluid(); }
  // Join waits for the player to finish after the stop, so it can be deleted without being in use.
  void DropPlayer() {
    if (!player_) return;
    Fluid().fluid_player_stop(player_);
    Fluid().fluid_player_join(player_);
    Fluid().delete_fluid_player(player_);
    player_ = nullptr;
  }

  std::shared_ptr<CMidiSynths> synths_;
  CMidiSynths::Synth synth_;
  SoundBytes bytes_;
  fluid_player_t* player_ = nullptr;
  double tempo_ = 1;
  // Frames rendered after the end was detected; reset by Start.
  size_t tail_ = 0;
  bool looping_ = false;
};

// A MIDI file whose chunks are whole: the header chunk of at least six
// bytes, then chunks that each fit in what is left. FluidSynth can hang on
// a chunk that claims more bytes than the file has, so such data never
// reaches it.
bool WholeMidiChunks(std::span<const uint8_t> bytes) {
  // Reads the big-endian 32-bit chunk length at `at`.
  const auto length_at = [&](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
  };
  // 14 bytes are the header chunk's 8-byte tag and length plus its 6 required bytes.
  if (bytes.size() < 14 || length_at(4) < 6) return false;
  size_t at = 0;
  // Walks the chunks, each an 8-byte header plus its length. Fewer than 8 trailing bytes end the
  // walk without failing. A 14-byte file with a header length of 6 passes, at 0 to 14.
  while (bytes.size() - at >= 8) {
    const uint32_t length = length_at(at + 4);
    // Comparing with the bytes left, rather than adding at + 8 + length, cannot overflow for a
    // huge claimed length.
    if (length > bytes.size() - at - 8) return false;
    at += 8 + length;
  }
  return true;
}

}  // namespace

CAudioDecoders::CAudioDecoders() : synths_(std::make_shared<CMidiSynths>()) {}
CAudioDecoders::~CAudioDecoders() = default;

const std::string& CAudioDecoders::SoundFont() const { return synths_->SoundFont(); }

bool CAudioDecoders::LoadMidiLibrary(std::string& error) { return synths_->LoadLibrary(error); }

bool CAudioDecoders::LoadSampleLibrary(std::string& error) { return LoadSndFile(error) != nullptr; }

bool CAudioDecoders::IsMidi(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

std::unique_ptr<IAudioStream> CAudioDecoders::Open(SoundBytes bytes, std::string& error) {
  if (!bytes || bytes->empty()) {
    error = "the sound has no data";
    return nullptr;
  }
  // Damaged data is rejected before a synth is taken, so no synth leaves the pool for it.
  if (IsMidi(*bytes)) {
    CMidiSynths::Synth synth;
    if (!WholeMidiChunks(*bytes)) {
      error = "the MIDI data is damaged";
      return nullptr;
    }
    if (!synths_->Take(synth, error)) return nullptr;
    auto stream = std::make_unique<CMidiStream>(synths_, synth, bytes);
    // When Start fails, the stream is destroyed here, and its destructor gives the synth back to
    // the pool.
    if (!stream->Start()) {
      error = "the MIDI data is damaged";
      return nullptr;
    }
    return stream;
  }
  const RSndFile* sf = LoadSndFile(error);
  if (!sf) return nullptr;
  auto memory = std::make_unique<MemoryFile>();
  memory->bytes = std::move(bytes);
  SF_INFO info{};
  SNDFILE* file = sf->sf_open_virtual(&kMemoryIo, SFM_READ, &info, memory.get());
  return CheckedStream(*sf, file, info, std::move(memory), error);
}

std::unique_ptr<IAudioStream> CAudioDecoders::OpenFile(const std::string& path, std::string& error) {
  // Reads only the first four bytes, to choose between MIDI and libsndfile.
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) {
    error = "the file " + path + " cannot be read";
    return nullptr;
  }
  char head[4] = {};
  const bool midi = std::fread(head, 1, 4, probe) == 4 && std::memcmp(head, "MThd", 4) == 0;
  std::fclose(probe);
  if (midi) {
    // MIDI files are small: play them from memory.
    std::error_code ec;
    // If the size cannot be read, the buffer stays empty and Open reports no data. A short read
    // shrinks the buffer to what was read.
    const auto size = std::filesystem::file_size(path, ec);
    auto bytes = std::make_shared<std::vector<uint8_t>>(ec ? 0 : size);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
      bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
      std::fclose(file);
    }
    return Open(std::move(bytes), error);
  }
  const RSndFile* sf = LoadSndFile(error);
  if (!sf) return nullptr;
  SF_INFO info{};
  // Other sounds are decoded from the file on disk, with no copy in memory.
  SNDFILE* file = sf->sf_open(path.c_str(), SFM_READ, &info);
  return CheckedStream(*sf, file, info, nullptr, error);
}

std::string FindSoundFont() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A non-empty BRIXEL_SOUNDFONT is returned without checking that the file exists.
  if (const char* chosen = std::getenv("BRIXEL_SOUNDFONT"); chosen && *chosen) return chosen;
  static constexpr const char* kFolders[] = {"/usr/share/sounds/sf2", "/usr/share/soundfonts",
                                             "/usr/local/share/soundfonts", "/usr/share/sounds/sf3"};
  static constexpr const char* kPreferred[] = {"FluidR3_GM.sf2", "TimGM6mb.sf2", "default-GM.sf2", "default.sf2"};
  // Each folder is tried with every preferred name before the next folder is searched.
  for (const char* folder : kFolders)
    for (const char* name : kPreferred)
      if (fs::is_regular_file(fs::path(folder) / name, ec)) return (fs::path(folder) / name).string();
  for (const char* folder : kFolders) {
    std::vector<fs::path> found;
    // An error, such as a missing folder, ends that folder's listing and the search moves on.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string extension = it->path().extension().string();
      if (extension == ".sf2" || extension == ".sf3") found.push_back(it->path());
    }
    // Sorted so the choice does not depend on the order the directory lists its files.
    std::sort(found.begin(), found.end());
    if (!found.empty()) return found.front().string();
  }
  return {};
}

}  // namespace brixel::platform
