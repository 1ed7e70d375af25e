// Objects and time lines in a project.
//
// objects/N.ini: sprite, solid, visible, depth, persistent, parent and mask,
// then one section per event: "[create]", "[alarm 0]", "[step begin]",
// "[collision obj_wall]", "[keyboard vk_left]", "[other game_start]",
// "[trigger my_trigger]" ... (see Pack_Events.h for actions); --dump writes
// only the keys that differ from their defaults, and names events wherever
// a name reads back as the same number. timelines/N.ini: one section per moment,
// "[moment 0]", "[moment 1]" ... in play order, each with "step = STEP".
#include "project/Pack_Events.h"

#include <array>
#include <map>
#include <set>

#include "code/Code_Constant_Builtins.h"
#include "data/Text_Suggest.h"
#include "world/Event_Lookup.h"

namespace brixel::project {

namespace {

// A name that a section header may give for an event number, paired with that number; each event
// kind gets one list of these in EventNumberNames.
struct EventNumberName {
  std::string name;
  int32_t number = 0;
};

// The position of each name is taken as its event kind number, both when ParseEventName subtracts
// begin() and when EventName indexes back, so this order must match data::EventKind.
const std::vector<std::string> kEventKinds = {"create", "destroy", "alarm", "step", "collision", "keyboard",
                                              "mouse", "other", "draw", "keypress", "keyrelease", "trigger"};

// The three key kinds share key-code numbering, so they share one name table and all resolve
// through KeyCodeByName.
bool IsKeyKind(int32_t kind) {
  using data::EventKind;
  return kind == static_cast<int32_t>(EventKind::kKeyboard) || kind == static_cast<int32_t>(EventKind::kKeyPress) ||
         kind == static_cast<int32_t>(EventKind::kKeyRelease);
}

// The names of the other events, in the order of their numbers.
std::vector<std::string> OtherEventNames() {
  // Each name is looked up as the built-in constant "ev_" + name in EventNumberNames, so a name
  // here must match its constant's spelling.
  std::vector<std::string> names = {"outside",  "boundary",      "game_start",    "game_end",    "room_start",
                                    "room_end", "no_more_lives", "animation_end", "end_of_path", "no_more_health"};
  // Adds user0 through user15, 16 names in all, before close_button.
  for (int i = 0; i < 16; ++i) names.push_back("user" + std::to_string(i));
  names.push_back("close_button");
  return names;
}

// The names an event kind's numbers go by: its event constants without the
// "ev_" prefix (without "ev_step_" for steps), and the keys' constants for
// the key kinds. A mouse event is every event constant that names no kind,
// step or other event. Keys also go by their letter (see KeyCodeByName).
const std::vector<EventNumberName>& EventNumberNames(int32_t kind) {
  // A function-local static, so the tables are built once, on the first call. `taken` gathers
  // every event constant claimed by a kind name, a step or an other event, so the ones left over
  // become mouse events.
  static const auto tables = [] {
    std::array<std::vector<EventNumberName>, data::kEventKindCount> t;
    std::set<std::string> taken;
    // Constants such as ev_create and ev_alarm name kinds, not numbers, so they must not fall into
    // the mouse table.
    for (const std::string& k : kEventKinds) taken.insert("ev_" + k);
    // A linear search of the built-in constants; a constant that is not found gives -1.
    const auto value_of = [](const std::string& constant) {
      for (const code::BuiltinConstant& c : code::BuiltinConstants())
        if (constant == c.name) return static_cast<int32_t>(c.value);
      return -1;
    };
    // Step entries keep only the part after "ev_step_", so the step table holds normal, begin and
    // end.
    for (const char* step : {"normal", "begin", "end"}) {
      t[static_cast<size_t>(data::EventKind::kStep)].push_back({step, value_of(std::string("ev_step_") + step)});
      taken.insert(std::string("ev_step_") + step);
    }
    for (const std::string& other : OtherEventNames()) {
      t[static_cast<size_t>(data::EventKind::kOther)].push_back({other, value_of("ev_" + other)});
      taken.insert("ev_" + other);
    }
    std::vector<EventNumberName> keys;
    for (const code::BuiltinConstant& c : code::BuiltinConstants()) {
      const std::string name = c.name;
      // Key names keep their full constant, e.g. vk_left, which is what KeyCodeByName and the
      // header comment use.
      if (name.starts_with("vk_")) keys.push_back({name, static_cast<int32_t>(c.value)});
      // This runs after the step and other loops have filled `taken`, so only the remaining ev_
      // constants land in the mouse table, with "ev_" stripped, e.g. ev_left_button becomes
      // left_button.
      if (name.starts_with("ev_") && !taken.count(name))
        t[static_cast<size_t>(data::EventKind::kMouse)].push_back({name.substr(3), static_cast<int32_t>(c.value)});
    }
    // Each key kind gets its own copy of the same vk_ list.
    for (data::EventKind k : {data::EventKind::kKeyboard, data::EventKind::kKeyPress, data::EventKind::kKeyRelease})
      t[static_cast<size_t>(k)] = keys;
    return t;
  }();
  // The kind is not range-checked; callers must pass a value in [0, kEventKindCount). Collision,
  // trigger and the fixed kinds get empty lists.
  return tables[static_cast<size_t>(kind)];
}

// The number an event name stands for: keys by key name (vk_left, A), the
// other kinds by their event constant without "ev_" (game_start, user0,
// left_button, global_left_press, begin), the whole constant also.
std::optional<int32_t> EventNumberByName(int32_t kind, const std::string& name) {
  // Key kinds skip the table, so a letter such as A is accepted as well as vk_ names.
  if (IsKeyKind(kind)) return code::KeyCodeByName(name);
  // Step entries are stored without "ev_step_", so both "begin" and "ev_step_begin" match; for
  // other kinds both "game_start" and "ev_game_start" match.
  const std::string prefix = kind == static_cast<int32_t>(data::EventKind::kStep) ? "ev_step_" : "ev_";
  for (const EventNumberName& entry : EventNumberNames(kind))
    if (name == entry.name || name == prefix + entry.name) return entry.number;
  return std::nullopt;
}

}  // namespace

// "KIND" or "KIND NUMBER" or "KIND NAME"; collision events name an object,
// trigger events a trigger, the others a key or an event constant.
std::pair<int32_t, int32_t> ParseEventName(const IniFile& ini, const std::string& section,
                                           const data::CGameData& game) {
  // Splits at the first blank: "collision obj_wall" gives kind "collision" and argument
  // "obj_wall"; "create" has no blank and gets an empty argument.
  const size_t blank = section.find(' ');
  const std::string kind_name = section.substr(0, blank);
  std::string argument = blank == std::string::npos ? "" : section.substr(blank + 1);
  // Drops extra blanks after the kind, so "alarm   3" still gives "3"; an argument of only blanks
  // becomes empty.
  argument.erase(0, argument.find_first_not_of(' '));
  auto it = std::find(kEventKinds.begin(), kEventKinds.end(), kind_name);
  if (it == kEventKinds.end())
    throw ProjectError(ini.FileName() + ": [" + section + "]: unknown event kind '" + kind_name +
                       "' (create, destroy, alarm, step, collision, keyboard, mouse, other, draw, keypress, "
                       "keyrelease, trigger)" + data::DidYouMean(kind_name, kEventKinds));
  const auto kind = static_cast<int32_t>(it - kEventKinds.begin());
  // A bare header is event number 0: "[create]" is create 0 and "[step]" is step 0.
  if (argument.empty()) return {kind, 0};
  const std::vector<std::string>* names = nullptr;
  if (kind == static_cast<int32_t>(data::EventKind::kCollision)) names = &game.objects.names;
  if (kind == static_cast<int32_t>(data::EventKind::kTrigger)) names = &game.triggers.names;
  // Collision and trigger arguments are looked up only among resource names; every other kind
  // tries its key or event names first.
  if (!names) {
    if (const std::optional<int32_t> number = EventNumberByName(kind, argument)) return {kind, *number};
  }
  static const std::vector<std::string> kNoNames;
  // Any other argument falls through to FindReference; for kinds other than collision and trigger
  // the list is empty, which leaves only the "KIND NUMBER" form.
  const std::optional<int32_t> found = FindReference(argument, names ? *names : kNoNames);
  if (!found) {
    // Suggestions combine the resource names with the kind's event names; for collision and
    // trigger the event table is empty, so only object or trigger names are offered.
    std::vector<std::string> known;
    if (names) known = *names;
    for (const EventNumberName& entry : EventNumberNames(kind)) known.push_back(entry.name);
    throw ProjectError(ini.FileName() + ": [" + section + "]: '" + argument + "' is not " +
                       (names ? std::string("a number or the name of an ") +
                                    (names == &game.objects.names ? "object" : "trigger")
                              : std::string(IsKeyKind(kind) ? "a key's number or name"
                                                            : "an event number or name") +
                                    " (see docs/project-format.md)") +
                       data::DidYouMean(argument, known));
  }
  const int32_t number = *found;
  // Only numbers that come through FindReference reach this check.
  if (number < 0) throw ProjectError(ini.FileName() + ": [" + section + "]: an event number cannot be negative");
  return {kind, number};
}

// Lists every event header a project may use: bare create, destroy, draw and step, alarm 0 to 11,
// one per named object or trigger, and each table name, with A to Z also for the key kinds.
std::vector<std::string> EventSectionNames(const std::vector<std::string>& objects,
                                           const std::vector<std::string>& triggers) {
  using data::EventKind;
  std::vector<std::string> sections;
  for (size_t k = 0; k < kEventKinds.size(); ++k) {
    const auto kind = static_cast<int32_t>(k);
    const std::string& name = kEventKinds[k];
    const auto kind_is = [&](EventKind e) { return kind == static_cast<int32_t>(e); };
    if (kind_is(EventKind::kCreate) || kind_is(EventKind::kDestroy) || kind_is(EventKind::kDraw) ||
        kind_is(EventKind::kStep))
      sections.push_back(name);
    if (kind_is(EventKind::kAlarm))
      for (int alarm = 0; alarm < 12; ++alarm) sections.push_back(name + " " + std::to_string(alarm));
    const std::vector<std::string>* named = kind_is(EventKind::kCollision) ? &objects
                                            : kind_is(EventKind::kTrigger) ? &triggers
                                                                           : nullptr;
    if (named) {
      for (const std::string& other : *named)
        if (!other.empty()) sections.push_back(name + " " + other);
      continue;
    }
    for (const EventNumberName& entry : EventNumberNames(kind))
      if (entry.name != "normal") sections.push_back(name + " " + entry.name);
    if (IsKeyKind(kind))
      for (char letter = 'A'; letter <= 'Z'; ++letter) sections.push_back(name + " " + letter);
  }
  return sections;
}

// Names collision events by the object's name, or by its number when that slot is empty, and
// trigger events by name, or "<Deleted>" when Get finds none.
std::string EventDescription(int32_t kind, int32_t number, const data::CGameData& game) {
  std::string text = world::EventName(
      kind, number, [&](int32_t i) { return game.objects.Exists(i) ? game.objects.names[i] : std::to_string(i); },
      [&](int32_t i) {
        const data::CTrigger* trigger = game.triggers.Get(i);
        return trigger ? trigger->name : std::string("<Deleted>");
      });
  // The step event's name starts with its (empty) prefix's blank.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

namespace {

// Reads the object's settings with their defaults. Sprite, parent and mask names resolve against
// the game's tables through Reference, then each event section is packed by PackEvents.
std::unique_ptr<data::CObject> PackObject(const ProjectResource& r, const data::CGameData& game) {
  auto object = std::make_unique<data::CObject>();
  const IniFile& ini = r.ini;
  object->sprite = Reference(ini, "", "sprite", game.sprites, "sprite");
  object->solid = ini.Bool("", "solid", false);
  object->visible = ini.Bool("", "visible", true);
  object->depth = ini.Int("", "depth", 0);
  object->persistent = ini.Bool("", "persistent", false);
  object->parent = Reference(ini, "", "parent", game.objects, "object");
  object->mask = Reference(ini, "", "mask", game.sprites, "sprite");
  // Filled by `describe` as PackEvents calls it for each section. The loop below reads the map
  // with at(), so it depends on `describe` having run for every section that PackEvents returns.
  std::map<std::string, std::pair<int32_t, int32_t>> numbers;  // by event section
  const auto describe = [&](const std::string& section) {
    // Parsing here, inside `describe`, means a bad header throws before its event is used, and the
    // result is kept for the loop.
    const auto [kind, number] = numbers[section] = ParseEventName(ini, section, game);
    return "object " + r.name + ", " + EventDescription(kind, number, game);
  };
  for (auto& named : PackEvents(r, game, describe)) {
    const auto [kind, number] = numbers.at(named.section);
    // Two different headers that parse to the same kind and number, e.g. a trigger given once by
    // name and once by its index, are rejected rather than merged.
    if (object->events[kind].count(number))
      throw ProjectError(ini.FileName() + ": [" + named.section + "]: the event appears twice");
    *object->Event(kind, number) = std::move(named.event);
  }
  return object;
}

// The section name --dump gives an event: by name wherever one reads back
// as the same number, else by number.
std::string EventName(int32_t kind, int32_t number, const data::CGameData& game) {
  using data::EventKind;
  // The kind indexes kEventKinds directly, so it must be in range.
  const std::string name = kEventKinds[kind];
  const auto kind_is = [&](EventKind k) { return kind == static_cast<int32_t>(k); };
  if (kind_is(EventKind::kCollision)) return name + " " + ReferenceText(number, game.objects);
  if (kind_is(EventKind::kTrigger)) return name + " " + ReferenceText(number, game.triggers);
  // Number 0 of these kinds is written as a bare header, which ParseEventName reads back as 0.
  if (number == 0 && (kind_is(EventKind::kCreate) || kind_is(EventKind::kDestroy) || kind_is(EventKind::kDraw) ||
                      kind_is(EventKind::kStep)))
    return name;
  // Key codes 65 to 90 are written as letters, e.g. 65 becomes "keyboard A".
  if (IsKeyKind(kind) && number >= 'A' && number <= 'Z') return name + " " + static_cast<char>(number);
  for (const EventNumberName& entry : EventNumberNames(kind))
    if (entry.number == number && EventNumberByName(kind, entry.name) == number) return name + " " + entry.name;
  return name + " " + std::to_string(number);
}

// Settings are compared with a default-constructed CObject, so only changed keys are written; the
// events then follow, kind by kind.
void DumpObject(const data::CObject& object, DumpTarget& t, const data::CGameData& game) {
  const data::CObject defaults;
  if (object.sprite != defaults.sprite) t.ini.Set("sprite", ReferenceText(object.sprite, game.sprites));
  t.ini.SetIfChanged("solid", object.solid, defaults.solid);
  t.ini.SetIfChanged("visible", object.visible, defaults.visible);
  t.ini.SetIfChanged("depth", object.depth, defaults.depth);
  t.ini.SetIfChanged("persistent", object.persistent, defaults.persistent);
  if (object.parent != defaults.parent) t.ini.Set("parent", ReferenceText(object.parent, game.objects));
  if (object.mask != defaults.mask) t.ini.Set("mask", ReferenceText(object.mask, game.sprites));
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind)
    for (const auto& [number, event] : object.events[kind]) DumpEvent(EventName(kind, number, game), event, t, game);
}

// Moments must come as "moment 0", "moment 1" and so on. Each section's step goes into `moments`
// and its event into `events` at the same index.
std::unique_ptr<data::CTimeLine> PackTimeLine(const ProjectResource& r, const data::CGameData& game) {
  auto time_line = std::make_unique<data::CTimeLine>();
  const auto describe = [&](const std::string& section) {
    // Used only for messages; it reads the step with a default of 0, even before its presence is
    // checked.
    return "time line " + r.name + ", step " + std::to_string(r.ini.Int(section, "step", 0));
  };
  for (auto& named : PackEvents(r, game, describe)) {
    // The expected header comes from the number of moments packed so far: the third section must
    // be "[moment 2]".
    const std::string expected = "moment " + std::to_string(time_line->moments.size());
    if (named.section != expected)
      throw ProjectError(r.ini.FileName() + ": [" + named.section + "]: expected [" + expected +
                         "] (moments are numbered in order from 0)");
    // A missing step is reported through Fail rather than left to the default of 0 below.
    if (!r.ini.Has(named.section, "step")) r.ini.Fail(named.section, "", "the moment needs 'step = STEP'");
    time_line->moments.push_back(r.ini.Int(named.section, "step", 0));
    time_line->events.push_back(std::move(named.event));
  }
  return time_line;
}

// Writes one section per moment, by index; the callback adds the step key to that moment's
// section.
void DumpTimeLine(const data::CTimeLine& time_line, DumpTarget& t, const data::CGameData& game) {
  for (int32_t i = 0; i < time_line.MomentCount(); ++i) {
    const std::string section = "moment " + std::to_string(i);
    DumpEvent(section, time_line.events[i], t, game, [&](IniWriter& ini) { ini.Set("step", time_line.moments[i]); });
  }
}

}  // namespace

// Objects go through the shared PackKind path, with each slot's resource handled by PackObject.
void PackObjects(const ResourceSlots& slots, data::CGameData& game) {
  PackKind(slots, game.objects, [&](const ProjectResource& r) { return PackObject(r, game); });
}
void DumpObjects(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.objects, files, "objects",
           [&](const data::CObject& o, DumpTarget& t) { DumpObject(o, t, game); });
}

// Time lines use the same path; because moments are numbered by position, a dump and a repack keep
// their order.
void PackTimeLines(const ResourceSlots& slots, data::CGameData& game) {
  PackKind(slots, game.time_lines, [&](const ProjectResource& r) { return PackTimeLine(r, game); });
}
void DumpTimeLines(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.time_lines, files, "timelines",
           [&](const data::CTimeLine& tl, DumpTarget& t) { DumpTimeLine(tl, t, game); });
}

}  // namespace brixel::project
