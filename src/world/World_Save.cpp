// Saved games; see World_Save.h.
#include "world/World_Save.h"

#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <vector>

#include "platform/Platform_StreamFile.h"
#include "platform/Platform_WriteFile.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using data::CStream;

// The fields go out in a fixed order with no names or tags, and LoadLayer reads them back in
// exactly that order. Moving, adding or dropping a field on one side alone shifts every later
// value in the saved game.
void SaveLayer(CStream& s, const data::CBack& b) {
  s.WriteBool(b.visible);
  s.WriteBool(b.foreground);
  s.WriteInt(b.background);
  s.WriteDouble(b.x);
  s.WriteDouble(b.y);
  s.WriteBool(b.tile_horizontally);
  s.WriteBool(b.tile_vertically);
  // The four doubles go in the order x scale, y scale, horizontal speed, vertical speed.
  // LoadLayer's pointer list must keep that order.
  for (double v : {b.x_scale, b.y_scale, b.horizontal_speed, b.vertical_speed}) s.WriteDouble(v);
  s.WriteInt(b.blend_colour);
  s.WriteDouble(b.alpha);
}

void LoadLayer(CStream& s, data::CBack& b) {
  b.visible = s.ReadBool();
  b.foreground = s.ReadBool();
  b.background = s.ReadInt();
  b.x = s.ReadDouble();
  b.y = s.ReadDouble();
  b.tile_horizontally = s.ReadBool();
  b.tile_vertically = s.ReadBool();
  for (double* v : {&b.x_scale, &b.y_scale, &b.horizontal_speed, &b.vertical_speed}) *v = s.ReadDouble();
  b.blend_colour = s.ReadInt();
  b.alpha = s.ReadDouble();
}

// A view is written as its visibility, then eight ints (the view rectangle and then the port
// rectangle), then the angle, then five ints for borders, speeds and the followed object. LoadView
// mirrors this.
void SaveView(CStream& s, const data::CView& v) {
  s.WriteBool(v.visible);
  for (int32_t i : {v.view_x, v.view_y, v.view_width, v.view_height, v.port_x, v.port_y, v.port_width, v.port_height})
    s.WriteInt(i);
  s.WriteDouble(v.angle);
  for (int32_t i : {v.horizontal_border, v.vertical_border, v.horizontal_speed, v.vertical_speed, v.object_followed})
    s.WriteInt(i);
}

void LoadView(CStream& s, data::CView& v) {
  v.visible = s.ReadBool();
  for (int32_t* i : {&v.view_x, &v.view_y, &v.view_width, &v.view_height, &v.port_x, &v.port_y, &v.port_width,
                     &v.port_height})
    *i = s.ReadInt();
  v.angle = s.ReadDouble();
  for (int32_t* i : {&v.horizontal_border, &v.vertical_border, &v.horizontal_speed, &v.vertical_speed,
                     &v.object_followed})
    *i = s.ReadInt();
}

// The tile's id is saved with it, so a loaded tile keeps the id that game code knows it by.
void SaveTile(CStream& s, const data::RTile& t) {
  s.WriteDouble(t.x);
  s.WriteDouble(t.y);
  for (int32_t i : {t.background, t.left, t.top, t.width, t.height}) s.WriteInt(i);
  s.WriteDouble(t.depth);
  s.WriteInt(t.id);
  s.WriteDouble(t.x_scale);
  s.WriteDouble(t.y_scale);
  s.WriteInt(t.blend_colour);
  s.WriteDouble(t.alpha);
  s.WriteBool(t.visible);
}

data::RTile LoadTile(CStream& s) {
  data::RTile t;
  t.x = s.ReadDouble();
  t.y = s.ReadDouble();
  for (int32_t* i : {&t.background, &t.left, &t.top, &t.width, &t.height}) *i = s.ReadInt();
  t.depth = s.ReadDouble();
  t.id = s.ReadInt();
  t.x_scale = s.ReadDouble();
  t.y_scale = s.ReadDouble();
  t.blend_colour = s.ReadInt();
  t.alpha = s.ReadDouble();
  t.visible = s.ReadBool();
  return t;
}

// Eight items, after their count (always 8).
template <class T, size_t N, class F>
void SaveEight(CStream& s, const std::array<T, N>& items, F save) {
  // The count comes from the array type itself, so LoadEight can reject a record whose array
  // length differs from the one this build reads into.
  s.WriteInt(static_cast<int32_t>(N));
  for (const T& item : items) save(s, item);
}

template <class T, size_t N, class F>
void LoadEight(CStream& s, std::array<T, N>& items, F load) {
  // Throwing StreamError here makes LoadGameStream return kDamaged, and the world is not touched.
  if (s.ReadInt() != static_cast<int32_t>(N)) throw data::StreamError("a room holds 8 layers and 8 views");
  for (T& item : items) load(s, item);
}

// A room record is its own version number, the settings, the eight layers, the views flag, the
// eight views, then active instances, deactivated instances and tiles, each group after its count.
// LoadRoom reads the same sequence.
void SaveRoom(CStream& s, const CLiveRoom& room) {
  const data::CRoom& r = room.settings;
  s.WriteInt(kSaveVersion);
  s.WriteString(r.caption);
  s.WriteInt(r.width);
  s.WriteInt(r.height);
  s.WriteInt(r.speed);
  s.WriteBool(r.persistent);
  s.WriteInt(r.background_colour);
  s.WriteBool(r.draw_background_colour);
  s.WriteString(r.creation_code);
  SaveEight(s, r.backgrounds, SaveLayer);
  s.WriteBool(r.views_enabled);
  SaveEight(s, r.views, SaveView);
  // Active instances are listed through At and deactivated ones through Deactivated(). They are
  // kept apart so that loading can set each instance's deactivated flag from the group it was in.
  s.WriteInt(room.instances.Count());
  for (int32_t p = 0; p < room.instances.Count(); ++p) room.instances.At(p)->Save(s);
  s.WriteInt(static_cast<int32_t>(room.instances.Deactivated().size()));
  for (const auto& instance : room.instances.Deactivated()) instance->Save(s);
  s.WriteInt(static_cast<int32_t>(r.tiles.size()));
  for (const data::RTile& tile : r.tiles) SaveTile(s, tile);
}

// The smallest instance and tile records, to check counts against what remains.
constexpr size_t kMinInstanceBytes = 200;
constexpr size_t kTileBytes = 80;

// An instance must be of an object slot the game has (a deleted object
// keeps its slot): a damaged index would otherwise make the room's object
// lists ask for billions of entries.
void RequireObjectSlot(const CInstance& instance, int32_t object_slots) {
  // object_slots is the number of object slots in the running game, passed down from
  // LoadGameStream.
  if (instance.object_index >= object_slots)
    throw data::StreamError("an instance of an object the game does not have");
}

std::unique_ptr<CLiveRoom> LoadRoom(CStream& s, int32_t index, const IInstanceResources* resources,
                                    int32_t object_slots) {
  // Each room carries its own version as well as the file header, so a mismatch is caught room by
  // room.
  if (s.ReadInt() != kSaveVersion) throw data::StreamError("room record of another version");
  data::CRoom r;
  r.caption = s.ReadString();
  r.width = s.ReadInt();
  r.height = s.ReadInt();
  r.speed = s.ReadInt();
  r.persistent = s.ReadBool();
  r.background_colour = s.ReadInt();
  r.draw_background_colour = s.ReadBool();
  r.creation_code = s.ReadString();
  LoadEight(s, r.backgrounds, LoadLayer);
  r.views_enabled = s.ReadBool();
  LoadEight(s, r.views, LoadView);
  // The room takes a copy of r. From here on, tiles are added to room->settings, because later
  // changes to r would not reach the room.
  auto room = std::make_unique<CLiveRoom>(index, r, resources);
  for (int32_t active = s.ReadCount(kMinInstanceBytes); active > 0; --active) {
    auto instance = CInstance::Load(s, resources);
    RequireObjectSlot(*instance, object_slots);
    // The flag is set from the group being read, overriding whatever the instance record itself
    // held.
    instance->deactivated = false;
    room->instances.Adopt(std::move(instance));
  }
  const int32_t deactivated = s.ReadCount(kMinInstanceBytes);
  for (int32_t i = 0; i < deactivated; ++i) {
    auto instance = CInstance::Load(s, resources);
    RequireObjectSlot(*instance, object_slots);
    instance->deactivated = true;
    room->instances.Adopt(std::move(instance));
  }
  // Deactivation is applied once, after every instance of the room has been adopted, and only when
  // the room has deactivated instances.
  if (deactivated > 0) room->instances.ApplyDeactivation();
  const int32_t tiles = s.ReadCount(kTileBytes);
  // The count was checked by ReadCount against the bytes left in the stream, so reserving that
  // many tiles is bounded by the file's size.
  room->settings.tiles.reserve(static_cast<size_t>(tiles));
  for (int32_t i = 0; i < tiles; ++i) room->settings.tiles.push_back(LoadTile(s));
  return room;
}

}  // namespace

// This only peeks at the version. It reads the int and then seeks back, so the loader that follows
// still finds its version at the current position.
void RequireVersion(CStream& stream, int32_t version) {
  const size_t at = stream.Position();
  const int32_t found = stream.ReadInt();
  stream.Seek(at);
  if (found != version) throw data::StreamError("record of another version");
}

// The version and game id come first so loading can reject another version or another game before
// reading anything else. World state, globals and room slots follow, then the id counters.
CStream SaveGameStream(const CWorld& world) {
  CStream s;
  s.WriteInt(kSaveVersion);
  s.WriteInt(world.game.game_id);
  s.WriteInt(world.RoomIndex());
  s.WriteInt(world.transition_kind);
  s.WriteInt(world.score);
  s.WriteInt(world.lives);
  s.WriteDouble(world.health);
  s.WriteInt(world.cursor_sprite);
  s.WriteInt(static_cast<int32_t>(world.step_counter));
  s.WriteBool(world.automatic_drawing);
  world.runtime.globals.Save(s);
  // Slot i is saved with a presence flag, so an empty slot is kept. After loading, room i stays at
  // position i.
  s.WriteInt(static_cast<int32_t>(world.visited_.size()));
  for (const auto& room : world.visited_) {
    s.WriteBool(room != nullptr);
    if (room) SaveRoom(s, *room);
  }
  s.WriteInt(world.last_instance_id);
  s.WriteInt(world.last_tile_id);
  return s;
}

namespace {

// Everything a saved game replaces, read before anything is.
struct RSavedGame {
  // Index of the current room. ReadSavedGame rejects it unless it names a loaded slot.
  int32_t room = -1;
  int32_t transition_kind = 0;
  int32_t score = 0;
  int32_t lives = 0;
  double health = 0;
  int32_t cursor_sprite = -1;
  int32_t step_counter = 0;
  bool automatic_drawing = true;
  code::CGlobalStore globals;
  // One entry per saved slot, null where the slot was empty.
  std::vector<std::unique_ptr<CLiveRoom>> rooms;
  int32_t last_instance_id = 0;
  int32_t last_tile_id = 0;
};

// Everything read lands in `saved` only. A throw anywhere in the middle therefore leaves the world
// as it was, because LoadGameStream copies nothing until this returns.
void ReadSavedGame(CStream& s, RSavedGame& saved, const IInstanceResources* resources, int32_t object_slots) {
  saved.room = s.ReadInt();
  saved.transition_kind = s.ReadInt();
  saved.score = s.ReadInt();
  saved.lives = s.ReadInt();
  saved.health = s.ReadDouble();
  saved.cursor_sprite = s.ReadInt();
  saved.step_counter = s.ReadInt();
  saved.automatic_drawing = s.ReadBool();
  RequireVersion(s, code::CGlobalStore::kVersion);
  saved.globals.Load(s);
  const int32_t slots = s.ReadCount(4);
  saved.rooms.resize(static_cast<size_t>(slots));
  for (int32_t i = 0; i < slots; ++i)
    if (s.ReadBool()) saved.rooms[static_cast<size_t>(i)] = LoadRoom(s, i, resources, object_slots);
  saved.last_instance_id = s.ReadInt();
  saved.last_tile_id = s.ReadInt();
  // Example: with 3 slots, a saved room of 3, or of 1 where slot 1 was empty, is refused. Without
  // this check, room_ would be set out of range or to null.
  if (saved.room < 0 || saved.room >= slots || !saved.rooms[static_cast<size_t>(saved.room)])
    throw data::StreamError("the current room is not in the saved game");
}

}  // namespace

// Loading works in two phases: read and check everything into an RSavedGame, then replace the
// world's state. A damaged count can make an allocation fail, so bad_alloc is also reported as
// kDamaged rather than propagating.
LoadOutcome LoadGameStream(CWorld& world, CStream& s) {
  RSavedGame saved;
  try {
    if (s.ReadInt() != kSaveVersion) return LoadOutcome::kOtherVersion;
    if (s.ReadInt() != world.game.game_id) return LoadOutcome::kOtherGame;
    ReadSavedGame(s, saved, &world.resources, world.game.objects.Count());
  } catch (const data::StreamError&) {
    return LoadOutcome::kDamaged;
  } catch (const std::bad_alloc&) {
    return LoadOutcome::kDamaged;
  }
  // Any pending request is dropped, so the load that was requested is not carried out again.
  world.room_request = kNoRequest;
  world.transition_kind = saved.transition_kind;
  world.score = saved.score;
  world.lives = saved.lives;
  world.health = saved.health;
  world.cursor_sprite = saved.cursor_sprite;
  world.step_counter = saved.step_counter;
  world.automatic_drawing = saved.automatic_drawing;
  world.runtime.globals = std::move(saved.globals);
  // The move assignment destroys the previously live rooms and their instances. room_ must be
  // pointed into the new rooms right after, since its old target is gone.
  world.visited_ = std::move(saved.rooms);
  world.carried_.clear();
  world.room_ = world.visited_[static_cast<size_t>(saved.room)].get();
  world.last_instance_id = saved.last_instance_id;
  world.last_tile_id = saved.last_tile_id;
  return LoadOutcome::kLoaded;
}

namespace {

// An empty path from the name mapper counts as a failure in both SaveGameFile and LoadGameFile.
std::filesystem::path FileToWrite(const CWorld& world, const std::string& name) {
  return world.file_names ? world.file_names->ForWriting(name) : std::filesystem::path(name);
}

std::filesystem::path FileToRead(const CWorld& world, const std::string& name) {
  return world.file_names ? world.file_names->ForReading(name) : std::filesystem::path(name);
}

}  // namespace

// The report names the file as the game wrote it, not the mapped path. Failure is reported rather
// than thrown, so the game continues.
void SaveGameFile(CWorld& world, const std::string& name) {
  const std::filesystem::path file = FileToWrite(world, name);
  std::string reason;
  if (file.empty() || !platform::ReplaceFile(file, SaveGameStream(world).Bytes(), reason))
    world.runtime.Report("Failed to save game to file " + name);
}

void LoadGameFile(CWorld& world, const std::string& name) {
  // The request and input are cleared even when no file is found, so a failed load still ends the
  // pending load request.
  world.room_request = kNoRequest;
  world.input.ClearAll();
  const std::filesystem::path file = FileToRead(world, name);
  std::error_code error;
  // With the error_code overload, a failing check returns false instead of throwing. A missing
  // file ends the load silently, with no report.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return;
  CStream stream;
  LoadOutcome outcome = LoadOutcome::kDamaged;
  try {
    // Reading is capped at kLargestSavedGameBytes. A StreamError while reading leaves the outcome
    // at kDamaged, which is reported below.
    stream = platform::StreamFromFile(file.string(), kLargestSavedGameBytes);
    outcome = LoadGameStream(world, stream);
  } catch (const data::StreamError&) {
  }
  // Only kLoaded changes the world. Every other outcome leaves it as it was and reports a message
  // to the player.
  switch (outcome) {
    case LoadOutcome::kLoaded: return;
    case LoadOutcome::kOtherVersion: world.runtime.Report("Cannot load game saved with other version."); return;
    case LoadOutcome::kOtherGame: world.runtime.Report("This is a save file for a different game!"); return;
    case LoadOutcome::kDamaged: world.runtime.Report("Failed to load game from file " + name); return;
  }
}


}  // namespace brixel::world
