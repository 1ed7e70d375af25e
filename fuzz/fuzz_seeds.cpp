// Makes the seed corpora of the fuzz targets from packed game files: for
// fuzz_load each game's data after the mark and its unscrambled body; for
// fuzz_records and fuzz_game each game as a list of uncompressed records.
#include <cstdio>
#include <string>

#include "data/Game_Container.h"
#include "data/Game_Data.h"
#include "platform/Platform_StreamFile.h"
#include "fuzz_records.h"

int main(int argc, char** argv) {
  using namespace brixel::data;
  if (argc < 4) {
    std::fprintf(stderr, "usage: fuzz_seeds LOAD_DIR RECORDS_DIR GAME...\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string records = argv[2];
  for (int i = 3; i < argc; ++i) {
    CStream file = brixel::platform::StreamFromFile(argv[i]);
    if (!LocateGameData(file)) continue;
    const size_t after_mark = file.Position();
    CStream container(std::vector<uint8_t>{0});
    container.Seek(1);
    container.WriteBytes(file.Bytes().data() + after_mark, file.Size() - after_mark);
    brixel::platform::SaveStreamToFile(container, out + "/container_" + std::to_string(i));

    CGameData game;
    if (ReadHeaderAfterMark(file, game) != ReadOutcome::kOk) continue;
    file.ReadString();
    file.ReadCompressedBlock();
    CStream body = ReadScrambledBody(file);
    CStream seed(std::vector<uint8_t>{1});
    seed.Seek(1);
    seed.WriteBytes(body.Bytes());
    brixel::platform::SaveStreamToFile(seed, out + "/body_" + std::to_string(i));

    CStream whole = brixel::platform::StreamFromFile(argv[i]);
    CGameData loaded;
    if (ReadGameHeader(whole, loaded) != ReadOutcome::kOk || ReadGameBody(whole, loaded, nullptr) != ReadOutcome::kOk)
      continue;
    CStream list;
    brixel::fuzz::WriteRecordList(list, loaded);
    brixel::platform::SaveStreamToFile(list, records + "/records_" + std::to_string(i));
  }
  return 0;
}
