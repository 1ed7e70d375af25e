// Load benchmark: a generated game with 2,000 sprites of four 64 x 64 frames
// and a precise mask per frame is packed into a game file. The full load of
// that file is timed beside the yardstick, the work no load can avoid: every
// compressed block of the same file inflated with zlib into one reused buffer.
// For the record, a second yardstick inflates the same blocks with libdeflate,
// as the load itself does, into one reused buffer.
//
// Both are timed in processor time, not wall time, and interleaved over
// several rounds (the order alternating from round to round), so that other
// work on a shared machine moves both alike; the median and the best of each
// are kept. The ratio of the medians is the figure to quote.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/Game_Container.h"
#include "data/Game_Data.h"
#include "data/Sprite_Mask.h"

using namespace brixel::data;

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

CStream MakeFile() {
  CGameData game = MakeGame();
  CStream file;
  std::mt19937 random(2);
  WriteGameData(file, game, random);
  return file;
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double LoadAverage() {
  double average[1] = {0};
  return getloadavg(average, 1) == 1 ? average[0] : -1;
}

// The process's resident memory in bytes.
long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Block {
  const uint8_t* data;
  size_t size;
};

// Every compressed block of a game file: the support library's in the
// header, then those of the unscrambled body, found by walking its section
// framing. The blocks point into the unscrambled body it keeps.
class FileBlocks {
 public:
  explicit FileBlocks(const CStream& file) : header_(file.Bytes()) {
    CGameData game;
    if (ReadGameHeader(header_, game) != ReadOutcome::kOk) Fail("the file's header does not read");
    header_.ReadString();
    Add(header_);
    body_ = ReadScrambledBody(header_);
    WalkBody();
  }
  const std::vector<Block>& Blocks() const { return blocks_; }

 private:
  [[noreturn]] static void Fail(const char* why) {
    std::fprintf(stderr, "load_bench: %s\n", why);
    std::exit(2);
  }
  void Add(CStream& s) {
    const int32_t n = s.ReadInt();
    blocks_.push_back({s.Bytes().data() + s.Position(), static_cast<size_t>(n)});
    s.Skip(static_cast<size_t>(n));
  }
  int32_t Section(CStream& s) {
    s.ReadInt();  // version
    return s.ReadInt();
  }
  void Entries(CStream& s) {
    for (int32_t n = Section(s); n > 0; --n) Add(s);
  }
  void Strings(CStream& s, int per_item) {
    for (int32_t n = Section(s) * per_item; n > 0; --n) s.ReadString();
  }
  void WalkBody() {
    CStream& s = body_;
    s.Skip(static_cast<size_t>(s.ReadInt()) * 4);
    s.Skip(4 + 4 + 16);  // reserved, game id, game identifier
    if (Section(s) != 0) Fail("the walk expects no extension packages");
    Entries(s);  // triggers
    Strings(s, 2);  // constants: name and value
    for (int kind = 0; kind < 9; ++kind) Entries(s);  // sounds .. rooms
    s.Skip(8);   // last instance and tile ids
    Entries(s);  // included files
    s.ReadInt();  // game information: version, then its block
    Add(s);
    Strings(s, 1);  // library initialisation code
    s.Skip(static_cast<size_t>(Section(s)) * 4);  // room order
    if (s.Remaining() != 0) Fail("the walk did not end at the end of the body");
  }

  CStream header_;
  CStream body_;
  std::vector<Block> blocks_;
};

// The bytes made by inflating each block in turn.
template <typename InflateBlock>
size_t InflateEach(const std::vector<Block>& blocks, InflateBlock inflate) {
  size_t total = 0;
  for (const Block& b : blocks) total += inflate(b);
  return total;
}

// The yardstick: one zlib inflater, reset for each block, inflating the
// whole block at once into one buffer that is reused. Returns the bytes made.
class Yardstick {
 public:
  Yardstick() {
    if (inflateInit(&z_) != Z_OK) std::abort();
  }
  ~Yardstick() { inflateEnd(&z_); }
  size_t Run(const std::vector<Block>& blocks) {
    return InflateEach(blocks, [this](const Block& b) { return Inflate(b); });
  }

 private:
  size_t Inflate(const Block& b) {
    if (inflateReset(&z_) != Z_OK) std::abort();
    z_.next_in = const_cast<Bytef*>(b.data);
    z_.avail_in = static_cast<uInt>(b.size);
    size_t made = 0;
    for (;;) {
      z_.next_out = buffer_.data() + made;
      z_.avail_out = static_cast<uInt>(buffer_.size() - made);
      const int rc = inflate(&z_, Z_FINISH);
      made = buffer_.size() - z_.avail_out;
      if (rc == Z_STREAM_END) return made;
      if (rc != Z_BUF_ERROR || z_.avail_out != 0) std::abort();
      buffer_.resize(buffer_.size() * 2);  // grows in the first round only
    }
  }
  z_stream z_{};
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t{1} << 16);
};

// The second yardstick: one libdeflate decompressor inflating each whole
// block into one buffer that is reused, made larger when a block needs it.
class LibdeflateYardstick {
 public:
  LibdeflateYardstick() : decompressor_(libdeflate_alloc_decompressor()) {
    if (!decompressor_) std::abort();
  }
  ~LibdeflateYardstick() { libdeflate_free_decompressor(decompressor_); }
  size_t Run(const std::vector<Block>& blocks) {
    return InflateEach(blocks, [this](const Block& b) { return Inflate(b); });
  }

 private:
  size_t Inflate(const Block& b) {
    for (;;) {
      size_t made = 0;
      const libdeflate_result result =
          libdeflate_zlib_decompress(decompressor_, b.data, b.size, buffer_.data(), buffer_.size(), &made);
      if (result == LIBDEFLATE_SUCCESS) return made;
      if (result != LIBDEFLATE_INSUFFICIENT_SPACE) std::abort();
      buffer_.resize(buffer_.size() * 2);  // grows in the first round only
    }
  }
  libdeflate_decompressor* decompressor_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t{1} << 16);
};

// Both yardsticks, and their processor times over the rounds.
struct Yardsticks {
  Yardstick zlib;
  LibdeflateYardstick libdeflate;
  std::vector<double> zlib_times, libdeflate_times;
  void ClearTimes() {
    zlib_times.clear();
    libdeflate_times.clear();
  }
};

// The load as the runner does it: header, then the body unscrambled in the
// memory of the file just read. Each load takes its own copy of the file,
// made (and the previous game freed) outside the timing.
class Load {
 public:
  explicit Load(const CStream& file) : file_(file) {}
  // The memory of the previous load goes back to the system, so that each
  // load fills memory new to the process, as a runner's one load does.
  void Prepare() {
    game_.reset();
    copy_ = CStream();
    malloc_trim(0);
    copy_ = CStream(file_.Bytes());
  }
  // The previous game's memory stays with the allocator instead, so that
  // the load fills memory the process already holds (see WarmRounds).
  void PrepareKeepingMemory() {
    game_.reset();
    copy_ = CStream(file_.Bytes());
  }
  void Run() {
    game_ = std::make_unique<CGameData>();
    if (ReadGameHeader(copy_, *game_) != ReadOutcome::kOk ||
        TakeGameBody(copy_, *game_, nullptr) != ReadOutcome::kOk)
      std::abort();
  }
  // For the record: the part of the load that unscrambles the body.
  double UnscrambleSeconds() {
    Prepare();
    CGameData header;
    ReadGameHeader(copy_, header);
    copy_.ReadString();
    copy_.ReadCompressedBlock();
    const double start = ProcessSeconds();
    const CStream body = TakeScrambledBody(copy_);
    return ProcessSeconds() - start;
  }

 private:
  const CStream& file_;
  CStream copy_;
  std::unique_ptr<CGameData> game_;
};

// For the record: the processor time of only mapping `bytes` of memory new to
// the process, one write to each page, as the load's decoded resources are.
double NewMemorySeconds(long new_bytes) {
  const size_t bytes = static_cast<size_t>(std::max(new_bytes, 4096L));
  const double start = ProcessSeconds();
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) std::abort();
  auto* bytes_at = static_cast<volatile uint8_t*>(memory);
  for (size_t i = 0; i < bytes; i += 4096) bytes_at[i] = 1;
  const double seconds = ProcessSeconds() - start;
  munmap(memory, bytes);
  return seconds;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// For the record: the first write to `bytes` of memory new to a fresh
// process, with 4 KB pages or asking for transparent huge pages; prints the
// processor and wall time. Which one a load could use depends on how the
// second behaves on first use, so it is timed in processes of its own.
int FirstWrite(bool huge, size_t bytes) {
  constexpr size_t kHuge = size_t{2} << 20;
  bytes = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* mapped = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return 1;
  auto* memory = reinterpret_cast<volatile uint8_t*>((reinterpret_cast<uintptr_t>(mapped) + kHuge - 1) & ~(kHuge - 1));
  timespec wall_start{}, wall_end{};
  clock_gettime(CLOCK_MONOTONIC, &wall_start);
  const double start = ProcessSeconds();
  if (huge && madvise(const_cast<uint8_t*>(memory), bytes, MADV_HUGEPAGE) != 0) return 1;
  for (size_t i = 0; i < bytes; i += 4096) memory[i] = 1;
  const double seconds = ProcessSeconds() - start;
  clock_gettime(CLOCK_MONOTONIC, &wall_end);
  const double wall = static_cast<double>(wall_end.tv_sec - wall_start.tv_sec) +
                      static_cast<double>(wall_end.tv_nsec - wall_start.tv_nsec) * 1e-9;
  std::printf("%s %.0f/%.0f ms", huge ? "huge" : "4 KB", seconds * 1e3, wall * 1e3);
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs one round of a load and both yardsticks, each yardstick's time added
// to its list; the order turns with the round, so that none always meets the
// caches another left.
void InterleavedRound(int round, const std::function<void()>& time_load, Yardsticks& yardsticks,
                      const FileBlocks& blocks, size_t inflated) {
  const auto timed = [&](auto& inflater, std::vector<double>& times) {
    const double start = ProcessSeconds();
    if (inflater.Run(blocks.Blocks()) != inflated) std::abort();
    times.push_back(ProcessSeconds() - start);
  };
  const std::function<void()> steps[] = {
      time_load,
      [&] { timed(yardsticks.zlib, yardsticks.zlib_times); },
      [&] { timed(yardsticks.libdeflate, yardsticks.libdeflate_times); },
  };
  for (int i = 0; i < 3; ++i) steps[(round + i) % 3]();
}

// For the record, after the rounds above: the same load into memory the
// process already holds (the allocator keeps what the previous game freed),
// interleaved with the yardstick as above. Its ratio is the load's own work;
// the rest of the full load's ratio is the cost of memory new to the process.
void WarmRounds(Load& load, Yardsticks& yardsticks, const FileBlocks& blocks, size_t inflated, int rounds) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);  // freeing a game no longer gives its memory back
  load.PrepareKeepingMemory();
  load.Run();  // the memory the next loads reuse
  yardsticks.ClearTimes();
  std::vector<double> load_times;
  long faults = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto time_load = [&] {
      load.PrepareKeepingMemory();
      const long before = MinorFaults();
      const double start = ProcessSeconds();
      load.Run();
      load_times.push_back(ProcessSeconds() - start);
      faults = MinorFaults() - before;
    };
    InterleavedRound(round, time_load, yardsticks, blocks, inflated);
  }
  const double load_median = Median(load_times);
  std::printf("for the record: the load into memory the process already holds (%ld page faults): median %.1f ms,\n"
              "zlib yardstick median %.1f ms, ratio %.3f; libdeflate yardstick median %.1f ms, ratio %.3f\n",
              faults, load_median * 1e3, Median(yardsticks.zlib_times) * 1e3,
              load_median / Median(yardsticks.zlib_times), Median(yardsticks.libdeflate_times) * 1e3,
              load_median / Median(yardsticks.libdeflate_times));
}

// `load_bench --first-write plain|huge` times the first write to as much
// new memory as the decoded frames take (see FirstWrite).
// `load_bench --write FILE` writes the generated game; `load_bench --peak
// FILE` reads it and loads it once, printing the process's memory peak
// before and after the load (a process of its own, so that generating the
// game does not set the peak). `load_bench --profile FILE` only loads it ten
// times, and `--profile-yardstick FILE` only inflates its blocks ten times.
int Tool(const char* mode, const char* argument) {
  if (std::strcmp(mode, "--first-write") == 0) {
    const size_t bytes = static_cast<size_t>(kSprites) * kFrames * kSize * kSize * 4;
    return FirstWrite(std::strcmp(argument, "huge") == 0, bytes);
  }
  if (std::strcmp(mode, "--write") == 0) {
    const CStream file = MakeFile();
    std::ofstream(argument, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Bytes().data()), static_cast<std::streamsize>(file.Size()));
    return 0;
  }
  std::ifstream in(argument, std::ios::binary);
  CStream copy(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  if (std::strcmp(mode, "--profile-yardstick") == 0) {
    const FileBlocks blocks(copy);
    Yardstick yardstick;
    for (int i = 0; i < 10; ++i) {
      const double start = ProcessSeconds();
      const size_t made = yardstick.Run(blocks.Blocks());
      std::printf("yardstick %.1f ms, %zu bytes\n", (ProcessSeconds() - start) * 1e3, made);
    }
    return 0;
  }
  if (std::strcmp(mode, "--profile") == 0) {
    Load load(copy);
    for (int i = 0; i < 10; ++i) {
      load.Prepare();
      rusage a{}, b{};
      getrusage(RUSAGE_SELF, &a);
      const double start = ProcessSeconds();
      load.Run();
      const double t = ProcessSeconds() - start;
      getrusage(RUSAGE_SELF, &b);
      std::printf("load %.1f ms, %ld page faults, user %.1f ms sys %.1f ms\n", t * 1e3, b.ru_minflt - a.ru_minflt,
                  (b.ru_utime.tv_sec - a.ru_utime.tv_sec) * 1e3 + (b.ru_utime.tv_usec - a.ru_utime.tv_usec) / 1e3,
                  (b.ru_stime.tv_sec - a.ru_stime.tv_sec) * 1e3 + (b.ru_stime.tv_usec - a.ru_stime.tv_usec) / 1e3);
    }
    return 0;
  }
  const long before = PeakKilobytes();
  CGameData loaded;
  if (ReadGameHeader(copy, loaded) != ReadOutcome::kOk || TakeGameBody(copy, loaded, nullptr) != ReadOutcome::kOk)
    return 1;
  std::printf("memory peak: %.1f MB with the file read, %.1f MB after the load\n", before / 1024.0,
              PeakKilobytes() / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return Tool(argv[1], argv[2]);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("generating %d sprites of %d frames of %dx%d, each frame with its own precise mask...\n", kSprites,
              kFrames, kSize, kSize);
  const CStream file = MakeFile();
  const FileBlocks blocks(file);
  Yardsticks yardsticks;
  const size_t inflated = yardsticks.zlib.Run(blocks.Blocks());  // also grows its buffer
  if (yardsticks.libdeflate.Run(blocks.Blocks()) != inflated) std::abort();
  std::printf("game file %.1f MB: %zu compressed blocks inflating to %.1f MB\n", file.Size() / 1e6,
              blocks.Blocks().size(), inflated / 1e6);

  const double load_before = LoadAverage();
  Load load(file);
  std::vector<double> load_times, memory_times, unscramble_times, ratios, libdeflate_ratios;
  long load_bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto time_load = [&] {
      load.Prepare();
      const long resident = ResidentBytes();
      const double start = ProcessSeconds();
      load.Run();
      load_times.push_back(ProcessSeconds() - start);
      load_bytes = ResidentBytes() - resident;
    };
    InterleavedRound(round, time_load, yardsticks, blocks, inflated);
    memory_times.push_back(NewMemorySeconds(load_bytes));
    unscramble_times.push_back(load.UnscrambleSeconds());
    ratios.push_back(load_times.back() / yardsticks.zlib_times.back());
    libdeflate_ratios.push_back(load_times.back() / yardsticks.libdeflate_times.back());
  }
  const std::vector<double>& inflate_times = yardsticks.zlib_times;
  const std::vector<double>& libdeflate_times = yardsticks.libdeflate_times;
  const double load_median = Median(load_times), inflate_median = Median(inflate_times);
  const double libdeflate_median = Median(libdeflate_times);
  const double load_best = *std::min_element(load_times.begin(), load_times.end());
  const double inflate_best = *std::min_element(inflate_times.begin(), inflate_times.end());
  const double libdeflate_best = *std::min_element(libdeflate_times.begin(), libdeflate_times.end());
  std::printf("%d rounds, processor time; load average %.2f before, %.2f after\n", rounds, load_before,
              LoadAverage());
  std::printf("yardstick (zlib, one reused buffer): median %7.1f ms, best %7.1f ms\n", inflate_median * 1e3,
              inflate_best * 1e3);
  std::printf("full load:                           median %7.1f ms, best %7.1f ms\n", load_median * 1e3,
              load_best * 1e3);
  std::printf("ratio: %.3f (medians; target at most 1.1), %.3f (bests), %.3f (median of the rounds' ratios)\n",
              load_median / inflate_median, load_best / inflate_best, Median(ratios));
  std::printf("for the record: yardstick 2 (libdeflate, one reused buffer): median %.1f ms, best %.1f ms;\n"
              "the load against it: %.3f (medians), %.3f (bests), %.3f (median of the rounds' ratios)\n",
              libdeflate_median * 1e3, libdeflate_best * 1e3, load_median / libdeflate_median,
              load_best / libdeflate_best, Median(libdeflate_ratios));
  // Memory new to the process is a cost the reused buffer never pays.
  const double memory_median = Median(memory_times);
  std::printf("for the record: the load leaves %.1f MB more resident; mapping that much new memory alone takes\n"
              "median %.1f ms; the load less that, against the yardstick: %.3f\n",
              load_bytes / 1e6, memory_median * 1e3, (load_median - memory_median) / inflate_median);
  std::printf("for the record: unscrambling the body, part of the load, median %.1f ms\n",
              Median(unscramble_times) * 1e3);
  WarmRounds(load, yardsticks, blocks, inflated, rounds);
  return 0;
}
