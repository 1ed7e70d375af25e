// Objects and time lines in a project.
//
// objects/N.ini: sprite, solid, visible, depth, persistent, parent and mask,
// then one section per event: "[create]", "[alarm 0]", "[step 1]",
// "[collision obj_wall]", "[keyboard 37]", "[trigger my_trigger]" ... (see
// Pack_Events.h for actions). timelines/N.ini: one section per moment,
// "[moment 0]", "[moment 1]" ... in play order, each with "step = STEP".
#include "project/Pack_Events.h"

#include "code/Code_Constant_Builtins.h"

namespace brixel::project {

namespace {

const std::vector<std::string> kEventKinds = {"create", "destroy", "alarm", "step", "collision", "keyboard",
                                              "mouse", "other", "draw", "keypress", "keyrelease", "trigger"};

// The number an event name stands for: keys by key name (vk_left, A), the
// other kinds by their event constant without "ev_" (game_start, user0,
// left_button, global_left_press, begin), the whole constant also.
std::optional<int32_t> EventNumberByName(int32_t kind, const std::string& name) {
  using data::EventKind;
  const auto kind_is = [&](EventKind k) { return kind == static_cast<int32_t>(k); };
  if (kind_is(EventKind::kKeyboard) || kind_is(EventKind::kKeyPress) || kind_is(EventKind::kKeyRelease))
    return code::KeyCodeByName(name);
  if (!kind_is(EventKind::kStep) && !kind_is(EventKind::kMouse) && !kind_is(EventKind::kOther)) return std::nullopt;
  const std::string full = name.rfind("ev_", 0) == 0 ? name : (kind_is(EventKind::kStep) ? "ev_step_" : "ev_") + name;
  for (const code::BuiltinConstant& constant : code::BuiltinConstants())
    if (full == constant.name) return static_cast<int32_t>(constant.value);
  return std::nullopt;
}

}  // namespace

// "KIND" or "KIND NUMBER" or "KIND NAME"; collision events name an object,
// trigger events a trigger, the others a key or an event constant.
std::pair<int32_t, int32_t> ParseEventName(const IniFile& ini, const std::string& section,
                                           const data::CGameData& game) {
  const size_t blank = section.find(' ');
  const std::string kind_name = section.substr(0, blank);
  std::string argument = blank == std::string::npos ? "" : section.substr(blank + 1);
  argument.erase(0, argument.find_first_not_of(' '));
  auto it = std::find(kEventKinds.begin(), kEventKinds.end(), kind_name);
  if (it == kEventKinds.end())
    throw ProjectError(ini.FileName() + ": [" + section + "]: unknown event kind '" + kind_name +
                       "' (create, destroy, alarm, step, collision, keyboard, mouse, other, draw, keypress, "
                       "keyrelease, trigger)");
  const auto kind = static_cast<int32_t>(it - kEventKinds.begin());
  if (argument.empty()) return {kind, 0};
  const std::vector<std::string>* names = nullptr;
  if (kind == static_cast<int32_t>(data::EventKind::kCollision)) names = &game.objects.names;
  if (kind == static_cast<int32_t>(data::EventKind::kTrigger)) names = &game.triggers.names;
  if (!names) {
    if (const std::optional<int32_t> number = EventNumberByName(kind, argument)) return {kind, *number};
  }
  static const std::vector<std::string> kNoNames;
  const std::optional<int32_t> found = FindReference(argument, names ? *names : kNoNames);
  if (!found)
    throw ProjectError(ini.FileName() + ": [" + section + "]: '" + argument + "' is not " +
                       (names ? std::string("a number or the name of an ") +
                                    (names == &game.objects.names ? "object" : "trigger")
                              : std::string("an event number or name (see docs/project-format.md)")));
  const int32_t number = *found;
  if (number < 0) throw ProjectError(ini.FileName() + ": [" + section + "]: an event number cannot be negative");
  return {kind, number};
}

namespace {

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
  for (auto& named : PackEvents(r, game)) {
    auto [kind, number] = ParseEventName(ini, named.section, game);
    if (object->events[kind].count(number))
      throw ProjectError(ini.FileName() + ": [" + named.section + "]: the event appears twice");
    *object->Event(kind, number) = std::move(named.event);
  }
  return object;
}

std::string EventName(int32_t kind, int32_t number, const data::CGameData& game) {
  std::string name = kEventKinds[kind];
  if (kind == static_cast<int32_t>(data::EventKind::kCollision)) return name + " " + ReferenceText(number, game.objects);
  if (kind == static_cast<int32_t>(data::EventKind::kTrigger)) return name + " " + ReferenceText(number, game.triggers);
  return name + " " + std::to_string(number);
}

void DumpObject(const data::CObject& object, DumpTarget& t, const data::CGameData& game) {
  t.ini.Set("sprite", ReferenceText(object.sprite, game.sprites));
  t.ini.Set("solid", object.solid);
  t.ini.Set("visible", object.visible);
  t.ini.Set("depth", object.depth);
  t.ini.Set("persistent", object.persistent);
  t.ini.Set("parent", ReferenceText(object.parent, game.objects));
  t.ini.Set("mask", ReferenceText(object.mask, game.sprites));
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind)
    for (const auto& [number, event] : object.events[kind]) DumpEvent(EventName(kind, number, game), event, t, game);
}

std::unique_ptr<data::CTimeLine> PackTimeLine(const ProjectResource& r, const data::CGameData& game) {
  auto time_line = std::make_unique<data::CTimeLine>();
  for (auto& named : PackEvents(r, game)) {
    const std::string expected = "moment " + std::to_string(time_line->moments.size());
    if (named.section != expected)
      throw ProjectError(r.ini.FileName() + ": [" + named.section + "]: expected [" + expected +
                         "] (moments are numbered in order from 0)");
    if (!r.ini.Has(named.section, "step")) r.ini.Fail(named.section, "", "the moment needs 'step = STEP'");
    time_line->moments.push_back(r.ini.Int(named.section, "step", 0));
    time_line->events.push_back(std::move(named.event));
  }
  return time_line;
}

void DumpTimeLine(const data::CTimeLine& time_line, DumpTarget& t, const data::CGameData& game) {
  for (int32_t i = 0; i < time_line.MomentCount(); ++i) {
    const std::string section = "moment " + std::to_string(i);
    DumpEvent(section, time_line.events[i], t, game, [&](IniWriter& ini) { ini.Set("step", time_line.moments[i]); });
  }
}

}  // namespace

void PackObjects(const ResourceSlots& slots, data::CGameData& game) {
  PackKind(slots, game.objects, [&](const ProjectResource& r) { return PackObject(r, game); });
}
void DumpObjects(const data::CGameData& game, const fs::path& project) {
  DumpKind(game.objects, project / "objects",
           [&](const data::CObject& o, DumpTarget& t) { DumpObject(o, t, game); });
}

void PackTimeLines(const ResourceSlots& slots, data::CGameData& game) {
  PackKind(slots, game.time_lines, [&](const ProjectResource& r) { return PackTimeLine(r, game); });
}
void DumpTimeLines(const data::CGameData& game, const fs::path& project) {
  DumpKind(game.time_lines, project / "timelines",
           [&](const data::CTimeLine& tl, DumpTarget& t) { DumpTimeLine(tl, t, game); });
}

}  // namespace brixel::project
