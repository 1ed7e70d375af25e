// Makes the seed corpus of fuzz_load from packed game files: for each game,
// its data after the mark and its unscrambled body.
#include <cstdio>
#include <string>

#include "data/Game_Container.h"
#include "data/Game_Data.h"

int main(int argc, char** argv) {
  using namespace brixel::data;
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR GAME...\n");
    return 2;
  }
  const std::string out = argv[1];
  for (int i = 2; i < argc; ++i) {
    CStream file = CStream::FromFile(argv[i]);
    if (!LocateGameData(file)) continue;
    const size_t after_mark = file.Position();
    CStream container(std::vector<uint8_t>{0});
    container.Seek(1);
    container.WriteBytes(file.Bytes().data() + after_mark, file.Size() - after_mark);
    container.SaveToFile(out + "/container_" + std::to_string(i));

    CGameData game;
    if (ReadHeaderAfterMark(file, game) != ReadOutcome::kOk) continue;
    file.ReadString();
    file.ReadCompressedBlock();
    CStream body = ReadScrambledBody(file);
    CStream seed(std::vector<uint8_t>{1});
    seed.Seek(1);
    seed.WriteBytes(body.Bytes());
    seed.SaveToFile(out + "/body_" + std::to_string(i));
  }
  return 0;
}
