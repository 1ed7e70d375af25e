// Events and actions in a project's settings files, shared by objects and
// time lines.
//
// An event is a section "[EVENT]"; its actions are sections "[EVENT : 0]",
// "[EVENT : 1]" ... with the action's keys. An event holding just one piece of
// code can say so in its own section: "code = ..." (inline or "@file.brx").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/Event_Class.h"
#include "data/Game_Data.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

// The events of a settings file, by the EVENT part of their section names, in
// the order they first appear. Every section of the file must be an event or
// an action.
struct NamedEvent {
  std::string section;
  data::CEvent event;
};
// Names an event for messages ("object obj_a, Create Event") from the EVENT
// part of its sections, throwing for a name that stands for no event. It is
// asked for every event before any action is read, so that a misspelt event
// name is reported as such and not as a fault in the numbering of actions.
using EventDescriber = std::function<std::string(const std::string& event)>;
// An action argument of a resource kind written as a plain name must name a
// resource of that kind (or a constant or built-in variable of the game
// language); the other arguments are left to the check of the game's code.
std::vector<NamedEvent> PackEvents(const ProjectResource& r, const data::CGameData& game,
                                   const EventDescriber& describe);

// Writes one event's sections; long texts go to `FOLDER/STEM/*.brx`.
// `own_keys` adds keys to the event's own section.
void DumpEvent(const std::string& section, const data::CEvent& event, DumpTarget& t, const data::CGameData& game,
               const std::function<void(IniWriter&)>& own_keys = {});

// The event kind and number of an object's event section name ("create",
// "keyboard 37", "collision obj_wall"); throws naming the file when there is none.
std::pair<int32_t, int32_t> ParseEventName(const IniFile& ini, const std::string& section,
                                           const data::CGameData& game);

// Every event section name an object's settings file may hold, by name where
// the event has one: "create", "alarm 0" ... "alarm 11", "step begin",
// "collision OBJECT", "keyboard vk_left", "keypress A", "mouse left_press",
// "other game_start", "trigger TRIGGER" ... for the given objects and triggers.
std::vector<std::string> EventSectionNames(const std::vector<std::string>& objects,
                                           const std::vector<std::string>& triggers);

// The game's own name of an event ("Create Event", "Keyboard Event for <Left>
// Key"), as the check of the code and the runner's errors give it.
std::string EventDescription(int32_t kind, int32_t number, const data::CGameData& game);

// The code action the "code" shortcut stands for.
data::CAction MakeCodeAction(const std::string& code);

}  // namespace brixel::project
