// Sound in a browser: not played yet. The decoders and the mixer of the
// native build (libsndfile, FluidSynth, OpenAL Soft's loopback mixer and
// effects) are not part of the browser build; here every sound fails to
// open with a message that says so, once, and the game plays on in
// silence, with every sound function answering as for a silent machine.
#include <memory>
#include <span>
#include <string>

#include "platform/Platform_Audio.h"

namespace brixel::platform {

namespace {

constexpr const char* kNoSound = "sound is not played in a browser yet: the game plays in silence";

}  // namespace

CAudioDecoders::CAudioDecoders() = default;
CAudioDecoders::~CAudioDecoders() = default;

const std::string& CAudioDecoders::SoundFont() const {
  static const std::string none;
  return none;
}

bool CAudioDecoders::LoadMidiLibrary(std::string& error) {
  error = kNoSound;
  return false;
}

bool CAudioDecoders::LoadSampleLibrary(std::string& error) {
  error = kNoSound;
  return false;
}

bool CAudioDecoders::IsMidi(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'T' && bytes[2] == 'h' && bytes[3] == 'd';
}

std::unique_ptr<IAudioStream> CAudioDecoders::Open(SoundBytes, std::string& error) {
  error = kNoSound;
  return nullptr;
}

std::unique_ptr<IAudioStream> CAudioDecoders::OpenFile(const std::string&, std::string& error) {
  error = kNoSound;
  return nullptr;
}

std::string FindSoundFont() { return {}; }

RAudioOpened OpenAudio(AudioOutput, const std::string& capture_path) {
  RAudioOpened opened;
  opened.audio = std::make_unique<CNullAudio>();
  opened.failure = kNoSound;
  opened.library_missing = true;
  if (!capture_path.empty()) opened.capture_failure = kNoSound;
  return opened;
}

void QuietAudioLibraries(AudioLog) {}

}  // namespace brixel::platform
