// Fuzz target for the game loader. The first byte chooses what the rest is:
// even, the game data that follows the mark (header, settings, scrambled
// body); odd, an unscrambled body, so that mutations reach the sections
// directly. Any input must end in a clean failure or a loaded game. The
// whole input is also read as a game file that may end in a table of code
// places (--debug-info).
#include <cstddef>
#include <cstdint>
#include <exception>

#include "data/Code_Origins.h"
#include "data/Game_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel::data;
  if (size == 0) return 0;
  CCodeOrigins::ReadTrailer(CStream(std::vector<uint8_t>(data, data + size)));
  CStream stream(std::vector<uint8_t>(data + 1, data + size));
  CGameData game;
  try {
    if (data[0] & 1) {
      ReadGameSections(stream, game, nullptr);
    } else if (ReadHeaderAfterMark(stream, game) == ReadOutcome::kOk) {
      ReadGameBody(stream, game, nullptr);
    }
  } catch (const std::exception&) {
    // What the runner reports as a corrupted file.
  }
  return 0;
}
