// Rooms in a project: rooms/N.ini with the room's settings, sections
// "[background 0]" .. "[background 7]" and "[view 0]" .. "[view 7]" for the
// layers and views that differ from the defaults, "[instances]" with lines
// "KEY = object, x, y[, id]" (and "KEY_code = ..." for creation code) and
// "[tiles]" with lines "KEY = background, x, y, left, top, width, height,
// depth[, id]". Instances and tiles without an id get the next free one.
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "data/Text_Suggest.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

// Floors for id numbering: HighestIds starts from these values, so when no room gives any ids, the
// first generated instance id is 100001 and the first generated tile id is 10000001.
constexpr int32_t kFirstInstanceId = 100000;
constexpr int32_t kFirstTileId = 10000000;
// An instance key that ends in this suffix holds the creation code of the instance whose key is
// the part before it. Such keys are never read as instances themselves.
constexpr const char* kCodeSuffix = "_code";

// The size check comes first so that the start offset of the comparison cannot wrap below zero
// when the suffix is longer than the text.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads text[0] without a check; the only caller tests `!first.empty()` before calling it.
bool LooksLikeNumber(const std::string& text) {
  return std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-';
}

// The leading reference of a list line and the numbers after it.
template <class T>
std::pair<int32_t, std::vector<double>> ReferenceAndNumbers(const IniFile& ini, const std::string& section,
                                                            const std::string& key, const data::ResourceTable<T>& table,
                                                            const std::string& kind, size_t min, size_t max) {
  // Splits the line at its first comma. For "obj_ball, 32, 64" the reference text is "obj_ball"
  // and the numbers are read from " 32, 64", giving 2 numbers.
  const std::string text = ini.String(section, key);
  const size_t comma = text.find(',');
  std::string first = text.substr(0, comma);
  // Trailing spaces and tabs are cut. A text of only blanks makes find_last_not_of return npos,
  // and npos + 1 is 0, so the whole text is erased and it then counts as empty.
  first.erase(first.find_last_not_of(" \t") + 1);
  // An empty reference text resolves to -1 (no resource), so a line such as ", 10, 20" is accepted
  // with no object.
  const std::optional<int32_t> index = FindReference(first, table.names);
  // A text that is not found and does not start like a number gets the specific message, with
  // suggestions from DidYouMean. A number-like text that is not found, or a line with no comma,
  // falls through to the general message on the next line.
  if (!index && !first.empty() && !LooksLikeNumber(first))
    ini.Fail(section, key, "there is no " + kind + " named '" + first + "'" + data::DidYouMean(first, table.names));
  if (!index || comma == std::string::npos) ini.Fail(section, key, "expected the " + kind + " (a name or a number) first, then numbers");
  return {*index, NumberListIn(text.substr(comma + 1), ini, section, key, min, max)};
}

// Booleans fall back to the layer's current values, which are those of a fresh CBack, but x, y and
// the speeds fall back to 0. DumpLayer mirrors this by comparing them with 0. An absent section
// leaves the layer unchanged apart from these fallbacks.
void PackLayer(const IniFile& ini, const std::string& s, data::CBack& b, const data::CGameData& game) {
  b.visible = ini.Bool(s, "visible", b.visible);
  b.foreground = ini.Bool(s, "foreground", b.foreground);
  b.background = Reference(ini, s, "background", game.backgrounds, "background");
  b.x = ini.Int(s, "x", 0);
  b.y = ini.Int(s, "y", 0);
  b.tile_horizontally = ini.Bool(s, "tile_h", b.tile_horizontally);
  b.tile_vertically = ini.Bool(s, "tile_v", b.tile_vertically);
  b.horizontal_speed = ini.Int(s, "hspeed", 0);
  b.vertical_speed = ini.Int(s, "vspeed", 0);
  b.stretch = ini.Bool(s, "stretch", b.stretch);
}

void PackView(const IniFile& ini, const std::string& s, data::CView& v, const data::CGameData& game) {
  // Overwrites both fields only when the key is present, so absent keys keep the CView defaults.
  // The two numbers are truncated to int, so "10.9, 4" gives 10 and 4.
  auto pairs = [&](const char* key, int32_t& a, int32_t& b) {
    if (!ini.Has(s, key)) return;
    auto n = NumberList(ini, s, key, 2, 2);
    a = static_cast<int32_t>(n[0]), b = static_cast<int32_t>(n[1]);
  };
  v.visible = ini.Bool(s, "visible", v.visible);
  pairs("view_position", v.view_x, v.view_y);
  pairs("view_size", v.view_width, v.view_height);
  pairs("port_position", v.port_x, v.port_y);
  pairs("port_size", v.port_width, v.port_height);
  pairs("border", v.horizontal_border, v.vertical_border);
  pairs("speed", v.horizontal_speed, v.vertical_speed);
  // With no "follow" key the view follows -1, the default fallback of Reference.
  v.object_followed = Reference(ini, s, "follow", game.objects, "object");
}

// Works in two passes over the same entries. The first builds an instance from each non-code key,
// taking its creation code from KEY_code. The second rejects any code key whose instance key is
// absent.
void PackInstances(const ProjectResource& r, data::CRoom& room, const data::CGameData& game) {
  const auto entries = r.ini.Entries("instances");
  for (const auto& [key, text] : entries) {
    (void)text;
    if (EndsWith(key, kCodeSuffix)) continue;
    auto [object, v] = ReferenceAndNumbers(r.ini, "instances", key, game.objects, "object", 2, 3);
    data::RRoomInstance instance;
    instance.object = object;
    instance.x = static_cast<int32_t>(v[0]);
    instance.y = static_cast<int32_t>(v[1]);
    // An id of 0 means none was given; AssignIds replaces it after every room is packed.
    instance.id = v.size() > 2 ? static_cast<int32_t>(v[2]) : 0;
    instance.creation_code = ReadText(r.ini, "instances", key + kCodeSuffix, r.folder);
    room.instances.push_back(std::move(instance));
  }
  for (const auto& [key, text] : entries) {
    (void)text;
    if (!EndsWith(key, kCodeSuffix)) continue;
    // For example, "obj_ball_1_code" names the owner "obj_ball_1".
    const std::string owner = key.substr(0, key.size() - std::string(kCodeSuffix).size());
    if (!r.ini.Has("instances", owner)) r.ini.Fail("instances", key, "there is no instance '" + owner + "'");
  }
}

// Tile keys carry no meaning; only their values are read. The values are 7 or 8 numbers: x, y,
// left, top, width, height, depth and an optional id.
void PackTiles(const ProjectResource& r, data::CRoom& room, const data::CGameData& game) {
  for (const auto& [key, text] : r.ini.Entries("tiles")) {
    (void)text;
    auto [background, v] = ReferenceAndNumbers(r.ini, "tiles", key, game.backgrounds, "background", 7, 8);
    data::RTile tile;
    tile.background = background;
    // x, y and depth are truncated toward zero but keep their own field type, while the source
    // rectangle is cast to int32_t.
    tile.x = std::trunc(v[0]);
    tile.y = std::trunc(v[1]);
    tile.left = static_cast<int32_t>(v[2]);
    tile.top = static_cast<int32_t>(v[3]);
    tile.width = static_cast<int32_t>(v[4]);
    tile.height = static_cast<int32_t>(v[5]);
    tile.depth = std::trunc(v[6]);
    tile.id = v.size() > 7 ? static_cast<int32_t>(v[7]) : 0;
    room.tiles.push_back(tile);
  }
}

// Every top-level key (section "") falls back to the value of a freshly constructed CRoom. Layers,
// views, instances and tiles are filled in first, and ApplyStretch runs last so it sees the
// finished layers.
std::unique_ptr<data::CRoom> PackRoom(const ProjectResource& r, const data::CGameData& game) {
  auto room = std::make_unique<data::CRoom>();
  const IniFile& ini = r.ini;
  room->caption = ReadText(ini, "", "caption", r.folder);
  room->width = ini.Int("", "width", room->width);
  room->height = ini.Int("", "height", room->height);
  room->speed = ini.Int("", "speed", room->speed);
  room->persistent = ini.Bool("", "persistent", room->persistent);
  room->background_colour = ini.Colour("", "colour", room->background_colour);
  room->draw_background_colour = ini.Bool("", "draw_colour", room->draw_background_colour);
  room->creation_code = ReadText(ini, "", "creation_code", r.folder);
  room->views_enabled = ini.Bool("", "views_enabled", room->views_enabled);
  for (int32_t i = 0; i < data::kRoomLayers; ++i)
    PackLayer(ini, "background " + std::to_string(i), room->backgrounds[i], game);
  for (int32_t i = 0; i < data::kRoomViews; ++i) PackView(ini, "view " + std::to_string(i), room->views[i], game);
  PackInstances(r, *room, game);
  PackTiles(r, *room, game);
  room->ApplyStretch(game.backgrounds);
  return room;
}

}  // namespace

// The maximum is taken over every room, not per room, and it never falls below the first ids.
// Given instance ids 100005 and 7 yield 100005.
std::pair<int32_t, int32_t> HighestIds(const data::CGameData& game) {
  int32_t last_instance = kFirstInstanceId, last_tile = kFirstTileId;
  for (const auto& room : game.rooms.items) {
    if (!room) continue;
    for (const auto& i : room->instances) last_instance = std::max(last_instance, i.id);
    for (const auto& t : room->tiles) last_tile = std::max(last_tile, t.id);
  }
  return {last_instance, last_tile};
}

namespace {

// Ids given in the project are kept; the others follow the highest one.
void AssignIds(data::CGameData& game) {
  // Generated ids continue after the highest one across all rooms, so they do not collide with any
  // given id. For example, given 100002 plus two instances without ids, the two get 100003 and
  // 100004, and last_instance_id becomes 100004.
  auto [last_instance, last_tile] = HighestIds(game);
  for (auto& room : game.rooms.items) {
    // Rooms at fault leave empty slots and are skipped.
    if (!room) continue;
    for (auto& i : room->instances)
      if (i.id == 0) i.id = ++last_instance;
    for (auto& t : room->tiles)
      if (t.id == 0) t.id = ++last_tile;
  }
  // The counters are stored in the game so that later numbering continues after the ids used here.
  game.last_instance_id = last_instance;
  game.last_tile_id = last_tile;
}

// --dump writes a room's keys, and its layers' and views', only where they
// differ from the defaults.
void DumpLayer(IniWriter& ini, int32_t i, const data::CBack& b, const data::CGameData& game) {
  const data::CBack d;
  // A layer equal to the default gets no section at all, which PackLayer reads back as the same
  // defaults.
  if (b == d) return;
  ini.Section("background " + std::to_string(i));
  ini.SetIfChanged("visible", b.visible, d.visible);
  ini.SetIfChanged("foreground", b.foreground, d.foreground);
  if (b.background != d.background) ini.Set("background", ReferenceText(b.background, game.backgrounds));
  if (data::ToStoredInt(b.x) != 0) ini.Set("x", data::ToStoredInt(b.x));
  if (data::ToStoredInt(b.y) != 0) ini.Set("y", data::ToStoredInt(b.y));
  ini.SetIfChanged("tile_h", b.tile_horizontally, d.tile_horizontally);
  ini.SetIfChanged("tile_v", b.tile_vertically, d.tile_vertically);
  if (data::ToStoredInt(b.horizontal_speed) != 0) ini.Set("hspeed", data::ToStoredInt(b.horizontal_speed));
  if (data::ToStoredInt(b.vertical_speed) != 0) ini.Set("vspeed", data::ToStoredInt(b.vertical_speed));
  ini.SetIfChanged("stretch", b.stretch, d.stretch);
}

void DumpView(IniWriter& ini, int32_t i, const data::CView& v, const data::CGameData& game) {
  const data::CView d;
  if (v == d) return;
  auto pair = [&](const char* key, int32_t a, int32_t b, int32_t da, int32_t db) {
    // Both numbers are written when either one differs, because PackView requires exactly two
    // numbers for each key.
    if (a != da || b != db) ini.Set(key, JoinNumbers({double(a), double(b)}));
  };
  ini.Section("view " + std::to_string(i));
  ini.SetIfChanged("visible", v.visible, d.visible);
  pair("view_position", v.view_x, v.view_y, d.view_x, d.view_y);
  pair("view_size", v.view_width, v.view_height, d.view_width, d.view_height);
  pair("port_position", v.port_x, v.port_y, d.port_x, d.port_y);
  pair("port_size", v.port_width, v.port_height, d.port_width, d.port_height);
  pair("border", v.horizontal_border, v.vertical_border, d.horizontal_border, d.vertical_border);
  pair("speed", v.horizontal_speed, v.vertical_speed, d.horizontal_speed, d.vertical_speed);
  if (v.object_followed != d.object_followed) ini.Set("follow", ReferenceText(v.object_followed, game.objects));
}

// The keys --dump gives a room's instances: the object's name and a counter
// (obj_ball_1, obj_ball_2 ...), or "instance_N" for an object known by its
// number only. A counter never ends in "_code", which marks creation code.
class InstanceNames {
 public:
  // An object known only by its number (or -1) has a non-name reference text and gets the base
  // "instance". The counter for a base is raised until the lower-cased key is new. For objects
  // "Ball" then "ball", the results are "Ball_1" and then "ball_2", since "ball_1" is already
  // taken.
  std::string For(const std::string& object) {
    const std::string base = IsValidName(object) ? object : "instance";
    std::string key;
    do key = base + "_" + std::to_string(++counts_[base]);
    while (!used_.insert(Lower(key)).second);
    return key;
  }

 private:
  // Lower case: the keys also name creation code files, on file systems
  // that may ignore case.
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  // Counts are kept per exact base, while used_ holds the lower-cased keys already given.
  std::map<std::string, int32_t> counts_;
  std::set<std::string> used_;
};

void DumpRoom(const data::CRoom& room, DumpTarget& t, const data::CGameData& game) {
  IniWriter& ini = t.ini;
  const data::CRoom d;
  // Long or multi-line texts may go to companion files under the stem's folder instead of staying
  // inline, as WriteText decides.
  if (!room.caption.empty()) t.Text("caption", room.caption, t.stem + "/caption.txt");
  ini.SetIfChanged("width", room.width, d.width);
  ini.SetIfChanged("height", room.height, d.height);
  ini.SetIfChanged("speed", room.speed, d.speed);
  ini.SetIfChanged("persistent", room.persistent, d.persistent);
  if (room.background_colour != d.background_colour) ini.SetColour("colour", room.background_colour);
  ini.SetIfChanged("draw_colour", room.draw_background_colour, d.draw_background_colour);
  if (!room.creation_code.empty())
    t.Text("creation_code", room.creation_code, t.stem + "/creation_code.brx");
  ini.SetIfChanged("views_enabled", room.views_enabled, d.views_enabled);
  for (int32_t i = 0; i < data::kRoomLayers; ++i) DumpLayer(ini, i, room.backgrounds[i], game);
  for (int32_t i = 0; i < data::kRoomViews; ++i) DumpView(ini, i, room.views[i], game);
  if (!room.instances.empty()) ini.Section("instances");
  InstanceNames names;
  for (size_t i = 0; i < room.instances.size(); ++i) {
    const auto& in = room.instances[i];
    // The instance key also names its creation code file, STEM/KEY.brx. Because keys are unique
    // ignoring case, these files cannot clash.
    const std::string key = names.For(ReferenceText(in.object, game.objects));
    // The id is always written, so packed ids read back unchanged instead of being numbered again.
    ini.Set(key, ReferenceText(in.object, game.objects) + ", " + JoinNumbers({double(in.x), double(in.y), double(in.id)}));
    if (!in.creation_code.empty())
      t.Text(key + kCodeSuffix, in.creation_code, t.stem + "/" + key + ".brx");
  }
  if (!room.tiles.empty()) ini.Section("tiles");
  for (size_t i = 0; i < room.tiles.size(); ++i) {
    const auto& tile = room.tiles[i];
    // Tiles are keyed by their position in the room, "0", "1" and so on. This is safe because
    // PackTiles ignores tile keys.
    ini.Set(std::to_string(i),
            ReferenceText(tile.background, game.backgrounds) + ", " +
                JoinNumbers({double(data::ToStoredInt(tile.x)), double(data::ToStoredInt(tile.y)), double(tile.left),
                             double(tile.top), double(tile.width), double(tile.height),
                             double(data::ToStoredInt(tile.depth)), double(tile.id)}));
  }
}

}  // namespace

void PackRooms(const ResourceSlots& slots, data::CGameData& game) {
  // Each room is read as a separate resource through PackKind. AssignIds must come afterwards,
  // once every room's given ids are known.
  PackKind(slots, game.rooms, [&](const ProjectResource& r) { return PackRoom(r, game); });
  AssignIds(game);
}
void DumpRooms(const data::CGameData& game, DumpFiles& files) {
  // Rooms go to the "rooms" folder of the dump, one STEM.ini per existing room, as DumpKind does
  // for every kind.
  DumpKind(game.rooms, files, "rooms", [&](const data::CRoom& room, DumpTarget& t) { DumpRoom(room, t, game); });
}

}  // namespace brixel::project
