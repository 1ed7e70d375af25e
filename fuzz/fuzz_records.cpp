// Fuzz target for the record readers: the input is a list of uncompressed
// records (fuzz_records.h), so mutations reach the values inside them. The
// game they make is written as a game file and read back by the loader. Any
// input must end in a clean refusal or a loaded game.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>

#include "fuzz_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel;
  data::CGameData game;
  fuzz::ReadRecordList(data, size, game);
  try {
    data::CStream file;
    std::mt19937 random(1);
    data::WriteGameData(file, game, random);
    data::CGameData loaded;
    if (data::ReadGameHeader(file, loaded) == data::ReadOutcome::kOk) data::ReadGameBody(file, loaded, nullptr);
  } catch (const std::exception&) {
    // What the runner reports as a corrupted file.
  }
  return 0;
}
