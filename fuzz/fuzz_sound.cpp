// Fuzz target for the sound decoders, at the point where loaded sounds reach
// them. The first byte chooses what the rest is: even, the bytes of one
// sound file; odd, an unscrambled game body (the loader's corpus), whose
// sound records are each decoded. Any input must decode or be refused
// cleanly; at most one second of each sound is decoded.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "data/Game_Data.h"
#include "platform/Platform_Audio.h"

namespace {

void Decode(brixel::platform::CAudioDecoders& decoders, std::vector<uint8_t> bytes) {
  std::string error;
  auto stream = decoders.Open(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), error);
  if (!stream) return;
  int16_t frames[2 * 4096];
  for (size_t total = 0; total < brixel::platform::kAudioRate;) {
    const size_t got = stream->Read(frames, 4096);
    if (got == 0) break;
    total += got;
  }
  stream->Rewind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel::data;
  static brixel::platform::CAudioDecoders decoders;
  if (size == 0) return 0;
  if (!(data[0] & 1)) {
    Decode(decoders, std::vector<uint8_t>(data + 1, data + size));
    return 0;
  }
  CStream stream(std::vector<uint8_t>(data + 1, data + size));
  CGameData game;
  try {
    ReadGameSections(stream, game, nullptr);
  } catch (const std::exception&) {
    // A damaged body: the sounds read before the damage are still decoded.
  }
  for (const auto& sound : game.sounds.items)
    if (sound && sound->data) Decode(decoders, *sound->data);
  return 0;
}
