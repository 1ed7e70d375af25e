// Load benchmark: a generated game with 2,000 sprites of four 64 x 64 frames
// is packed into a game file; then the full load of that file is timed beside
// the time to only inflate the same compressed blocks with zlib. The load
// should cost little more than the inflating it cannot avoid.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "data/Game_Container.h"
#include "data/Game_Data.h"
#include "data/Sprite_Mask.h"

using namespace brixel::data;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSprites = 2000;
constexpr int kFrames = 4;
constexpr int kSize = 64;

// A disc on a transparent ground with some texture, like a typical sprite.
TBitmap32 Frame(int sprite, int frame, std::mt19937& random) {
  TBitmap32 image(kSize, kSize);
  const double radius = 20 + (sprite + frame) % 12;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const double dx = x - 31.5, dy = y - 31.5;
      if (dx * dx + dy * dy > radius * radius) continue;
      p[0] = static_cast<uint8_t>(x * 4 + (random() & 7));
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = static_cast<uint8_t>(sprite);
      p[3] = 255;
    }
  return image;
}

CGameData MakeGame() {
  CGameData game;
  std::mt19937 random(1);
  MaskOptions options;
  options.separate_masks = true;
  for (int s = 0; s < kSprites; ++s) {
    auto sprite = std::make_unique<CSprite>();
    sprite->x_origin = sprite->y_origin = 32;
    for (int f = 0; f < kFrames; ++f) sprite->frames.push_back(Frame(s, f, random));
    GenerateMasks(*sprite, options);
    game.sprites.Add("spr" + std::to_string(s), std::move(sprite));
  }
  game.rooms.Add("room", std::make_unique<CRoom>());
  game.room_order = {0};
  return game;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// `load_bench --write FILE` writes the generated game; `load_bench --peak
// FILE` reads it and loads it once, printing the process's memory peak
// before and after the load (a process of its own, so that generating the
// game does not set the peak).
int Peak(const char* mode, const char* path) {
  if (std::strcmp(mode, "--write") == 0) {
    CGameData game = MakeGame();
    CStream file;
    std::mt19937 random(2);
    WriteGameData(file, game, random);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Bytes().data()), static_cast<std::streamsize>(file.Size()));
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  CStream copy(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  const long before = PeakKilobytes();
  CGameData loaded;
  if (ReadGameHeader(copy, loaded) != ReadOutcome::kOk || TakeGameBody(copy, loaded, nullptr) != ReadOutcome::kOk)
    return 1;
  std::printf("memory peak: %.1f MB with the file read, %.1f MB after the load\n", before / 1024.0,
              PeakKilobytes() / 1024.0);
  return 0;
}

// The compressed block of each sprite entry, exactly as the file holds it.
std::vector<std::vector<uint8_t>> EntryBlocks(CGameData& game) {
  std::vector<std::vector<uint8_t>> blocks;
  for (int32_t i = 0; i < game.sprites.Count(); ++i) {
    CStream entry;
    RecordWriter io(entry);
    bool exists = true;
    io.Bool(exists);
    io.String(game.sprites.names[i]);
    game.sprites.items[i]->Transfer(io);
    blocks.push_back(Deflate(entry.Bytes().data(), entry.Size()));
  }
  return blocks;
}

// `prepare` runs before each timed `work`, outside the timing.
template <class P, class F>
double BestSeconds(int runs, P&& prepare, F&& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return Peak(argv[1], argv[2]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("generating %d sprites of %d frames of %dx%d...\n", kSprites, kFrames, kSize, kSize);
  CGameData game = MakeGame();
  CStream file;
  std::mt19937 random(2);
  WriteGameData(file, game, random);
  const auto blocks = EntryBlocks(game);
  size_t inflated_bytes = 0;
  for (const auto& b : blocks) inflated_bytes += Inflate(b.data(), b.size()).size();
  std::printf("game file %.1f MB; sprite entries inflate to %.1f MB\n", file.Size() / 1e6, inflated_bytes / 1e6);

  const auto nothing = [] {};
  const double inflate = BestSeconds(runs, nothing, [&] {
    size_t total = 0;
    for (const auto& b : blocks) total += Inflate(b.data(), b.size()).size();
    if (total != inflated_bytes) std::abort();
  });
  // For the record: zlib alone, every block into one buffer that is reused.
  std::vector<uint8_t> reused;
  const double inflate_reused = BestSeconds(runs, nothing, [&] {
    size_t total = 0;
    for (const auto& b : blocks) {
      InflateInto(b.data(), b.size(), reused);
      total += reused.size();
    }
    if (total != inflated_bytes) std::abort();
  });
  // The runner unscrambles the body in the memory of the file it has just
  // read, so each load starts from its own copy, made outside the timing.
  CStream copy;
  const auto fresh_copy = [&] {
    copy = CStream();
    copy = CStream(file.Bytes());
  };
  const double load = BestSeconds(runs, fresh_copy, [&] {
    CGameData loaded;
    if (ReadGameHeader(copy, loaded) != ReadOutcome::kOk || TakeGameBody(copy, loaded, nullptr) != ReadOutcome::kOk)
      std::abort();
  });
  // For the record: the part of the load that unscrambles the body.
  const double unscramble = BestSeconds(
      runs,
      [&] {
        fresh_copy();
        CGameData header;
        ReadGameHeader(copy, header);
        copy.ReadString();
        copy.ReadCompressedBlock();
      },
      [&] { TakeScrambledBody(copy); });
  std::printf("inflate only: %8.1f ms (one buffer reused: %.1f ms)\n", inflate * 1e3, inflate_reused * 1e3);
  std::printf("unscramble:   %8.1f ms (part of the load)\n", unscramble * 1e3);
  std::printf("full load:    %8.1f ms\n", load * 1e3);
  std::printf("ratio:        %8.2f  against the reused buffer (target at most 1.2); %.2f against fresh buffers\n",
              load / inflate_reused, load / inflate);
  return 0;
}
