// Saved games: the whole running game (game state, global variables, every
// live room with its instances and tiles) as one uncompressed stream of
// version 540, written by game_save and F5 and read back by game_load and F6.
//
// File layout (int32, double, bool as int32, string as length and bytes):
// 540, game id, room, transition_kind, score, lives, health, cursor_sprite,
// step counter, automatic drawing, the global store, the number of room
// slots and each slot (present, then a room record), last instance id, last
// tile id. A room record: 540, caption, width, height, speed, persistent,
// background colour, draw background colour, creation code; 8 and 8 layers;
// views enabled, 8 and 8 views; the active then the deactivated instances
// (count, records, see CInstance::Save); the tiles (count, records).
//
// Loading reads and checks the whole file into a state of its own first;
// only a file that reads to its end without fault replaces the game, so a
// damaged file changes nothing. Saving writes a temporary file beside the
// save, then renames it over the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Support_Stream.h"

namespace brixel::world {

class CWorld;

constexpr int32_t kSaveVersion = 540;
// The largest saved game game_load reads: a larger file is refused by its
// size ("Failed to load game from file NAME") before it is read.
constexpr uint64_t kLargestSavedGameBytes = uint64_t{256} << 20;

enum class LoadOutcome { kLoaded, kDamaged, kOtherVersion, kOtherGame };

// The saved-game stream of the world as it stands.
data::CStream SaveGameStream(const CWorld& world);
// Replaces the world's state with the stream's, or nothing when it is not a
// whole saved game of this game and version.
LoadOutcome LoadGameStream(CWorld& world, data::CStream& stream);

// game_save and F5: writes the saved game to the game's file `name`; a
// failure is reported as "Failed to save game to file " + name.
void SaveGameFile(CWorld& world, const std::string& name);
// A load request carried out between steps: a missing file is ignored; one
// of another version or game, or damaged, is reported and changes nothing.
void LoadGameFile(CWorld& world, const std::string& name);

// Throws data::StreamError unless the next int32 is `version`; reads nothing.
void RequireVersion(data::CStream& stream, int32_t version);

}  // namespace brixel::world
