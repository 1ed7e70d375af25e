// Reading and writing a whole game file; see Game_Data.h.
#include "data/Game_Data.h"

#include <libdeflate.h>

#include <algorithm>

#include "data/Game_Container.h"

namespace brixel::data {

namespace {

// Each section starts with one of these numbers; when io.Version refuses the stored one, the
// section returns false, TransferSections stops and the read ends as kResourceError.
constexpr int32_t kSectionVersion = 800;
constexpr int32_t kExtensionSectionVersion = 700;
constexpr int32_t kLibraryCodeVersion = 500;
constexpr int32_t kRoomOrderVersion = 700;

template <class IO>
bool TransferExtensionPackages(IO& io, CGameData& game) {
  if (!io.Version(kExtensionSectionVersion)) return false;
  // Package records are stored inline, one after the other.
  bool ok = true;
  // ok keeps the first failure, and after it the && stops calling Transfer for the remaining
  // packages.
  io.List(game.extension_packages, 20, [&](auto& f, CExtensionPackage& package) { ok = ok && package.Transfer(f); });
  return ok;
}

template <class IO>
bool TransferTriggers(IO& io, CGameData& game) {
  // Like entry framing, but the record carries its own name.
  auto& table = game.triggers;
  if (!io.Version(kSectionVersion)) return false;
  int32_t count = table.Count();
  io.Count(count, 4);
  if constexpr (IO::kReading) table.Resize(count);
  for (int32_t i = 0; i < count; ++i) {
    bool ok = io.Compressed([&](auto& entry) {
      // On reading, Resize has just left every slot null, so exists starts false and entry.Bool
      // replaces it with the stored flag; on writing it reports whether the slot holds a trigger.
      bool exists = table.items[i] != nullptr;
      entry.Bool(exists);
      if (!exists) return true;
      if constexpr (IO::kReading) table.items[i] = std::make_unique<CTrigger>();
      if (!table.items[i]->Transfer(entry)) return false;
      // Unlike TransferEntries, no name string is stored here, so the table's name is copied from
      // the trigger after it is read.
      if constexpr (IO::kReading) table.names[i] = table.items[i]->name;
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

template <class IO>
bool TransferConstants(IO& io, CGameData& game) {
  if (!io.Version(kSectionVersion)) return false;
  io.List(game.constants, 8, [](auto& f, RConstant& c) {
    f.String(c.name);
    f.String(c.value);
  });
  return true;
}

template <class IO>
bool TransferIncludedFiles(IO& io, CGameData& game) {
  if (!io.Version(kSectionVersion)) return false;
  auto& files = game.included_files;
  int32_t count = static_cast<int32_t>(files.size());
  io.Count(count, 4);
  // Each file has its own compressed block; on reading, the vector is sized first and each slot
  // gets a fresh CDataFile before its Transfer.
  if constexpr (IO::kReading) files.resize(static_cast<size_t>(count));
  for (auto& file : files) {
    if constexpr (IO::kReading) file = std::make_unique<CDataFile>();
    if (!io.Compressed([&](auto& f) { return file->Transfer(f); })) return false;
  }
  return true;
}

template <class IO>
bool TransferLibraryCode(IO& io, CGameData& game) {
  if (!io.Version(kLibraryCodeVersion)) return false;
  io.List(game.library_init_code, 4, [](auto& f, std::string& code) { f.String(code); });
  return true;
}

template <class IO>
bool TransferRoomOrder(IO& io, CGameData& game) {
  if (!io.Version(kRoomOrderVersion)) return false;
  io.List(game.room_order, 4, [](auto& f, int32_t& room) { f.Int(room); });
  // A room order that reads as empty fails the section, so such a game ends as kResourceError.
  return !game.room_order.empty();
}

template <class IO>
bool TransferRooms(IO& io, CGameData& game) {
  if (!TransferEntries(io, kSectionVersion, game.rooms)) return false;
  // Stretching needs the backgrounds, which TransferSections reads before the rooms, so the
  // backgrounds section must stay ahead of this one.
  if constexpr (IO::kReading)
    for (auto& room : game.rooms.items)
      if (room) room->ApplyStretch(game.backgrounds);
  // The two id counters are stored inside the rooms section, after its last entry.
  io.Int(game.last_instance_id);
  io.Int(game.last_tile_id);
  return true;
}

// The sixteen sections in stored order, with the progress the load shows.
template <class IO>
bool TransferSections(IO& io, CGameData& game, const ProgressFn& progress) {
  // Captureless lambdas convert to this function pointer, so one static table per IO type serves
  // both reading and writing.
  struct Section {
    int percent;
    const char* text;
    bool (*transfer)(IO&, CGameData&);
  };
  static const Section kSections[] = {
      {0, "Loading extension packages", TransferExtensionPackages<IO>},
      {5, "Loading triggers", TransferTriggers<IO>},
      {6, "Loading constants", TransferConstants<IO>},
      {7, "Loading sounds", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.sounds); }},
      {10, "Loading sprites", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.sprites); }},
      {23, "Loading backgrounds",
       [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.backgrounds); }},
      {30, "Loading paths", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.paths); }},
      {32, "Loading scripts", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.scripts); }},
      {34, "Loading fonts", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.fonts); }},
      {36, "Loading time lines",
       [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.time_lines); }},
      {38, "Loading objects", [](IO& f, CGameData& g) { return TransferEntries(f, kSectionVersion, g.objects); }},
      {40, "Loading rooms", TransferRooms<IO>},
      {43, "Loading included files", TransferIncludedFiles<IO>},
      {45, "Loading help", [](IO& f, CGameData& g) { return g.information.Transfer(f); }},
      {47, "Loading library init code", TransferLibraryCode<IO>},
      {49, "Loading room order", TransferRoomOrder<IO>},
  };
  for (const Section& section : kSections) {
    // Progress is reported as each section starts, so 49 means the room order is being read;
    // writing passes no callback.
    if (progress) progress(section.percent, section.text);
    // The first failing section stops the loop, and the later sections are neither read nor
    // written.
    if (!section.transfer(io, game)) return false;
  }
  return true;
}

template <class IO>
void TransferBodyHeader(IO& io, CGameData& game) {
  int32_t skip = 0;
  if constexpr (IO::kReading) {
    // The stored count gives how many 4-byte words to jump over: a count of 3 moves the position
    // 12 bytes on. Writing stores 0 and no words.
    io.Count(skip, 4);
    io.Stream().Seek(io.Stream().Position() + static_cast<size_t>(skip) * 4);
  } else {
    io.Int(skip);
  }
  io.Bool(game.reserved);
  if constexpr (IO::kReading) {
    io.Int(game.game_id);
  } else {
    // A derived id is written back as 0, so the next read finds 0 again and derives the same id
    // from the same bytes.
    int32_t stored = game.game_id_derived ? 0 : game.game_id;
    io.Int(stored);
  }
  io.Bytes(game.game_identifier.data(), game.game_identifier.size());
}

}  // namespace

ReadOutcome ReadGameHeader(CStream& file, CGameData& game) {
  if (!LocateGameData(file)) return ReadOutcome::kNotAGame;
  // A mark followed by the header version wins over a chance one before it;
  // without such a mark the first one stands (and its version is wrong).
  const size_t first = file.Position();
  if (!LocateGameDataWithVersion(file, kHeaderVersion)) file.Seek(first);
  return ReadHeaderAfterMark(file, game);
}

ReadOutcome ReadHeaderAfterMark(CStream& file, CGameData& game) {
  // The stream must sit just after the mark; ReadSettings resets the settings to their defaults
  // before reading.
  if (file.ReadInt() != kHeaderVersion) return ReadOutcome::kWrongVersion;
  game.debug = file.ReadBool();
  if (!ReadSettings(file, game.settings)) return ReadOutcome::kResourceError;
  return ReadOutcome::kOk;
}

ReadOutcome ReadGameBody(CStream& file, CGameData& game, const ProgressFn& progress) {
  // This continues from where ReadGameHeader stopped, just after the settings, so the two must run
  // in that order on the same stream.
  game.support_library_name = file.ReadString();
  game.support_library = file.ReadCompressedBlock().Bytes();
  CStream body = ReadScrambledBody(file);
  return ReadGameSections(body, game, progress);
}

ReadOutcome TakeGameBody(CStream& file, CGameData& game, const ProgressFn& progress) {
  game.support_library_name = file.ReadString();
  game.support_library = file.ReadCompressedBlock().Bytes();
  CStream body = TakeScrambledBody(file);
  return ReadGameSections(body, game, progress);
}

ReadOutcome ReadGameSections(CStream& body, CGameData& game, const ProgressFn& progress) {
  RecordReader io(body);
  TransferBodyHeader(io, game);
  if (game.game_id == 0) {
    // The reserved flag (4 bytes), the id (4) and the identifier (16) lie just behind.
    constexpr size_t kHeaderTail = 4 + 4 + 16;
    const std::vector<uint8_t>& bytes = body.Bytes();
    // Going back over those 24 bytes finds the reserved flag: with a skip count of 0, the count
    // fills bytes 0..3, the flag 4..7, the id 8..11 and the identifier 12..27, so position 28
    // gives from = 4 and the checksum covers byte 4 to the body's end.
    const size_t from = body.Position() >= kHeaderTail ? body.Position() - kHeaderTail : 0;
    // The id comes from the raw bytes before any section is parsed; min keeps from within the
    // body.
    game.game_id = DerivedGameId(std::span<const uint8_t>(bytes).subspan(std::min(from, bytes.size())));
    game.game_id_derived = true;
  }
  return TransferSections(io, game, progress) ? ReadOutcome::kOk : ReadOutcome::kResourceError;
}

int32_t DerivedGameId(std::span<const uint8_t> contents) {
  const uint32_t sum = libdeflate_crc32(0, contents.data(), contents.size());
  // Clearing the top bit keeps the id positive, and 0 becomes 1 because 0 means no id: a CRC of
  // 0x80000000 becomes 0 and then 1.
  const int32_t id = static_cast<int32_t>(sum & 0x7FFFFFFFu);
  return id == 0 ? 1 : id;
}

void WriteGameData(CStream& out, CGameData& game, std::mt19937& random) {
  // Everything is appended: the stream is padded with zeros up to the first candidate offset not
  // before its current end, and the mark goes there.
  out.Seek(out.Size());
  const size_t mark_at = MarkOffsetAfter(out.Size());
  out.Bytes().resize(mark_at, 0);
  out.Seek(mark_at);
  out.WriteInt(kGameDataMark);
  // The header version directly after the mark is what LocateGameDataWithVersion tests, so readers
  // can pass over a chance mark earlier in the runner.
  out.WriteInt(kHeaderVersion);
  out.WriteBool(game.debug);
  WriteRecord(out, game.settings);
  out.WriteString(game.support_library_name);
  out.WriteCompressedBlock(CStream(game.support_library));

  // The body is built whole in its own stream because it is scrambled as one piece; no progress is
  // shown while writing.
  CStream body;
  RecordWriter io(body);
  TransferBodyHeader(io, game);
  TransferSections(io, game, nullptr);
  WriteScrambledBody(out, body, random);
}

}  // namespace brixel::data
