// Finding where a project's code was written; see Pack_Origins.h.
//
// A text value is either inline, on its key's line, or "@FILE", a file of
// its own that the text fills from its first character. The arguments of
// an action's short form ("action = NAME(A, B)") lie on that line in order.
#include "project/Pack_Origins.h"

#include <functional>
#include <optional>

#include "data/Text_Utf8.h"
#include "project/Pack_Events.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

using data::CCodeOrigins;
using data::RCodeOrigin;

// An event of the packed game with the key maker of its actions' pieces.
struct REventPieces {
  // The packed event whose actions are counted; AddEvents skips a null event.
  const data::CEvent* event = nullptr;
  // Builds the origins key from the action's index and a piece: an argument index, kActionItself
  // or kActionProgram.
  std::function<std::string(int32_t action, int32_t piece)> key;
};
using EventResolver = std::function<std::optional<REventPieces>(const std::string& event_section)>;

// Records in `origins_` the file, line and column of each piece of code, with paths relative to
// the project folder. The CCodeOrigins it refers to must outlive the finder.
class COriginFinder {
 public:
  COriginFinder(const fs::path& project, data::CCodeOrigins& origins)
      : project_(project.lexically_normal()), origins_(origins) {}

  void AddFile(const std::string& key, const fs::path& file) { origins_.Add(key, {Relative(file), 1, 1}); }
  void AddValue(const std::string& key, const ProjectResource& r, const std::string& section, const std::string& key_name);
  void AddEvents(const ProjectResource& r, const EventResolver& resolve);

 private:
  std::optional<RCodeOrigin> Value(const ProjectResource& r, const std::string& section, const std::string& key);
  void AddAction(const ProjectResource& r, const std::string& section, const data::CAction& action,
                 const std::function<std::string(int32_t piece)>& key);
  void AddShortArguments(const ProjectResource& r, const std::string& section, const data::CAction& action,
                         const std::function<std::string(int32_t piece)>& key);
  std::string Relative(const fs::path& file) const;

  fs::path project_;
  data::CCodeOrigins& origins_;
};

// E.g. project "game" and file "game/scripts/a.brx" give "scripts/a.brx". When no relative path
// can be formed, the result is empty and the full path is kept. generic_string writes '/'
// separators.
std::string COriginFinder::Relative(const fs::path& file) const {
  const fs::path relative = file.lexically_normal().lexically_relative(project_);
  return (relative.empty() ? file : relative).generic_string();
}

std::optional<RCodeOrigin> COriginFinder::Value(const ProjectResource& r, const std::string& section,
                                                const std::string& key) {
  const int line = r.ini.Line(section, key);
  if (line == 0) return std::nullopt;
  const std::string text = r.ini.String(section, key);
  // "@FILE" is resolved against the resource's folder; the text fills that file from its first
  // character, so it starts at 1:1.
  if (!text.empty() && text[0] == '@') return RCodeOrigin{Relative(r.folder / text.substr(1)), 1, 1};
  return RCodeOrigin{Relative(r.ini.FileName()), line, r.ini.Column(section, key)};
}

void COriginFinder::AddValue(const std::string& key, const ProjectResource& r, const std::string& section,
                             const std::string& key_name) {
  // Absent keys add nothing.
  if (std::optional<RCodeOrigin> origin = Value(r, section, key_name)) origins_.Add(key, *origin);
}

void COriginFinder::AddShortArguments(const ProjectResource& r, const std::string& section,
                                      const data::CAction& action,
                                      const std::function<std::string(int32_t piece)>& key) {
  // Each argument's text is searched for in the action line, starting after '(' and then after the
  // previous match, so repeated text such as "move(3, 3)" maps the second 3 to its own place.
  const int line = r.ini.Line(section, "action");
  const int column = r.ini.Column(section, "action");
  const std::string value = r.ini.String(section, "action");
  size_t from = value.find('(');
  // Nothing is found when the line has no '('; at most kMaxActionArguments arguments are placed.
  for (int32_t i = 0; i < action.argument_count && i < data::kMaxActionArguments && from != std::string::npos; ++i) {
    const std::string& text = action.argument_texts[static_cast<size_t>(i)];
    const size_t at = value.find(text, from);
    // An empty or missing argument gets no origin, and the search position stays where it was for
    // the next argument.
    if (text.empty() || at == std::string::npos) continue;
    // The column moves by UTF-8 characters, not bytes, before the match.
    const auto characters = static_cast<int32_t>(data::CountCharacters(std::string_view(value).substr(0, at)));
    origins_.Add(key(i), {Relative(r.ini.FileName()), line, column + characters});
    from = at + text.size();
  }
}

void COriginFinder::AddAction(const ProjectResource& r, const std::string& section, const data::CAction& action,
                              const std::function<std::string(int32_t piece)>& key) {
  // The action itself points at its section header, column 1.
  origins_.Add(key(data::kActionItself), {Relative(r.ini.FileName()), r.ini.SectionLine(section), 1});
  // The short form holds all arguments on one line; otherwise each argN key, and the code key, is
  // placed separately.
  if (r.ini.Line(section, "action") != 0) {
    AddShortArguments(r, section, action, key);
    return;
  }
  for (int32_t i = 0; i < data::kMaxActionArguments; ++i) AddValue(key(i), r, section, "arg" + std::to_string(i));
  // Code and variable actions run the code made of their arguments, which
  // starts with the first.
  const bool code_of_arguments = action.kind == static_cast<int32_t>(data::ActionKind::kCode) ||
                                 action.kind == static_cast<int32_t>(data::ActionKind::kVariable);
  AddValue(key(data::kActionProgram), r, section, code_of_arguments ? "arg0" : "code");
}

void COriginFinder::AddEvents(const ProjectResource& r, const EventResolver& resolve) {
  // A section is "EVENT" or "EVENT: N": "[create: 2]" is action 2 of create, and "[create]" is the
  // event's own code as action 0.
  for (const std::string& section : r.ini.Sections()) {
    const size_t colon = section.find(':');
    std::string event = section.substr(0, colon);
    // Drops trailing blanks and tabs before the colon; a name of only blanks becomes empty.
    event.erase(event.find_last_not_of(" \t") + 1);
    int32_t action = 0;
    if (colon != std::string::npos) {
      try {
        // A number that stoi cannot read skips the section.
        action = std::stoi(section.substr(colon + 1));
      } catch (const std::exception&) {
        continue;
      }
    }
    std::optional<REventPieces> pieces;
    try {
      pieces = resolve(event);
    } catch (const std::exception&) {  // a section name the packer took otherwise
      continue;
    }
    // Only sections that resolve to a packed event with that many actions are placed.
    if (!pieces || !pieces->event || action < 0 || static_cast<size_t>(action) >= pieces->event->actions.size())
      continue;
    // Fixes the action index, so later calls pass only the piece.
    const auto key = [&](int32_t piece) { return pieces->key(action, piece); };
    if (colon == std::string::npos) {
      // The event's own "code": one code action.
      if (r.ini.Line(section, "code") == 0) continue;
      origins_.Add(key(data::kActionItself), {Relative(r.ini.FileName()), r.ini.SectionLine(section), 1});
      AddValue(key(data::kActionProgram), r, section, "code");
      continue;
    }
    AddAction(r, section, pieces->event->actions[static_cast<size_t>(action)], key);
  }
}

// Resource slots and game objects share indexes; an empty slot or a missing object is skipped.
// Headers are parsed as packing parsed them, and a header that fails to parse is skipped by
// AddEvents.
void FindObjectOrigins(COriginFinder& finder, const ResourceSlots& objects, const data::CGameData& game) {
  for (size_t o = 0; o < objects.size(); ++o) {
    const data::CObject* object = game.objects.Get(static_cast<int32_t>(o));
    if (!objects[o] || !object) continue;
    finder.AddEvents(*objects[o], [&](const std::string& event) -> std::optional<REventPieces> {
      const auto [kind, number] = ParseEventName(objects[o]->ini, event, game);
      const auto& events = object->events[static_cast<size_t>(kind)];
      const auto found = events.find(number);
      if (found == events.end()) return std::nullopt;
      // The key maker outlives this call, so it copies the index, kind and number; structured
      // bindings are copied through init-captures.
      return REventPieces{&found->second, [o, kind = kind, number = number](int32_t action, int32_t piece) {
                            return CCodeOrigins::ObjectActionKey(static_cast<int32_t>(o), kind, number, action,
                                                                 piece);
                          }};
    });
  }
}

// Only "moment N" sections resolve. An N that stoi rejects throws, and AddEvents skips that
// section; an N outside the packed moments gives nullopt.
void FindTimeLineOrigins(COriginFinder& finder, const ResourceSlots& time_lines, const data::CGameData& game) {
  for (size_t t = 0; t < time_lines.size(); ++t) {
    const data::CTimeLine* line = game.time_lines.Get(static_cast<int32_t>(t));
    if (!time_lines[t] || !line) continue;
    finder.AddEvents(*time_lines[t], [&](const std::string& event) -> std::optional<REventPieces> {
      const std::string prefix = "moment ";
      if (event.rfind(prefix, 0) != 0) return std::nullopt;
      const int32_t moment = std::stoi(event.substr(prefix.size()));
      if (moment < 0 || moment >= static_cast<int32_t>(line->events.size())) return std::nullopt;
      return REventPieces{&line->events[static_cast<size_t>(moment)], [t, moment](int32_t action, int32_t piece) {
                            return CCodeOrigins::MomentActionKey(static_cast<int32_t>(t), moment, action, piece);
                          }};
    });
  }
}

// The room's creation code is placed first. Instance code keys are paired with the packed
// instances by the order in which the instance keys appear.
void FindRoomOrigins(COriginFinder& finder, const ResourceSlots& rooms, const data::CGameData& game) {
  for (size_t r = 0; r < rooms.size(); ++r) {
    const data::CRoom* room = game.rooms.Get(static_cast<int32_t>(r));
    if (!rooms[r] || !room) continue;
    const auto index = static_cast<int32_t>(r);
    finder.AddValue(CCodeOrigins::RoomKey(index), *rooms[r], "", "creation_code");
    // The room's instances are its "instances" keys in order, each with an
    // optional KEY_code.
    size_t placed = 0;
    for (const auto& [key, text] : rooms[r]->ini.Entries("instances")) {
      (void)text;
      // Keys ending in "_code" hold the code of the instance before them and are not instances; a
      // key named exactly "_code" still counts as one.
      if (key.size() > 5 && key.ends_with("_code")) continue;
      // Keys beyond the packed instances are ignored.
      if (placed >= room->instances.size()) break;
      finder.AddValue(CCodeOrigins::InstanceKey(index, room->instances[placed++].id), *rooms[r], "instances",
                      key + "_code");
    }
  }
}

}  // namespace

// Script code lives in each script's .brx companion file, and a trigger's code in its condition
// key. Objects, time lines and rooms follow.
data::CCodeOrigins FindCodeOrigins(const fs::path& project, const data::CGameData& game,
                                   const RCodeResources& listed) {
  data::CCodeOrigins origins;
  COriginFinder finder(project, origins);
  const ResourceSlots& scripts = listed.scripts;
  for (size_t s = 0; s < scripts.size(); ++s)
    if (scripts[s]) finder.AddFile(CCodeOrigins::ScriptKey(static_cast<int32_t>(s)), scripts[s]->Companion(".brx"));
  const ResourceSlots& triggers = listed.triggers;
  for (size_t t = 0; t < triggers.size(); ++t)
    if (triggers[t]) finder.AddValue(CCodeOrigins::TriggerKey(static_cast<int32_t>(t)), *triggers[t], "", "condition");
  FindObjectOrigins(finder, listed.objects, game);
  FindTimeLineOrigins(finder, listed.time_lines, game);
  FindRoomOrigins(finder, listed.rooms, game);
  return origins;
}

}  // namespace brixel::project
