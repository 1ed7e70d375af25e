// The debug window as data; see Debug_Form.h.
#include "system/Debug_Form.h"

#include <algorithm>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "world/World_Main.h"

namespace brixel::system {

namespace {

// The built-in variables shown for every instance, before its own.
constexpr const char* kShownBuiltins[] = {
    "x",          "y",           "xprevious",   "yprevious",    "xstart",      "ystart",     "hspeed",
    "vspeed",     "direction",   "speed",       "friction",     "gravity",     "sprite_index", "image_index",
    "image_speed", "image_xscale", "image_yscale", "image_angle", "image_alpha", "depth",      "visible",
    "solid",      "persistent",  "mask_index",  "path_index",   "path_position", "timeline_index",
};

// Strings are shown in double quotes so that the string "3" can be told apart from the real 3;
// reals are written by FormatReal.
std::string ValueText(const code::RValue& value) {
  return value.IsString() ? "\"" + value.Str() + "\"" : code::FormatReal(value.Real());
}

// The value of the expression as the instance, or its first error in <>.
std::string Evaluate(code::CRuntime& runtime, world::CInstance& self, const std::string& expression) {
  // The text is compiled as a bare expression, and because && stops at the first false, Execute
  // runs only when Compile succeeded.
  code::CCode unit(expression, code::CodeSort::kExpression);
  code::RValue value;
  const bool ok = runtime.Compile(unit) && runtime.interpreter.Execute(&self, &self, unit, value);
  // The recorder is read and cleared whatever happened, so a failing watch leaves no message
  // behind for the game or for the next watch.
  std::string error = runtime.recorder.Message();
  runtime.recorder.Clear();
  if (ok) return ValueText(value);
  // Line breaks become spaces so the error fits on one row, and an error with no message still
  // shows as <error>.
  std::replace(error.begin(), error.end(), '\r', ' ');
  std::replace(error.begin(), error.end(), '\n', ' ');
  if (error.empty()) error = "error";
  error.insert(error.begin(), '<');
  error.push_back('>');
  return error;
}

// Scans the room's instances in order and skips marked ones, so an instance marked this step
// counts as gone.
world::CInstance* FindInstance(world::CLiveRoom& room, int32_t id) {
  for (int32_t p = 0; p < room.instances.Count(); ++p)
    if (world::CInstance* i = room.instances.At(p); i->id == id && !i->marked) return i;
  return nullptr;
}

std::vector<RDebugVariable> Variables(code::CRuntime& runtime, world::CInstance& instance) {
  std::vector<RDebugVariable> shown;
  // Built-ins come first, in the table's order, and each is read through Evaluate so one that
  // cannot be read shows its error instead of breaking the list.
  for (const char* name : kShownBuiltins) shown.push_back({name, Evaluate(runtime, instance, name)});
  std::vector<RDebugVariable> own;
  for (int32_t v = 0; v < instance.variables.Count(); ++v) {
    const code::RVariable& variable = instance.variables.At(v);
    std::string text = ValueText(variable.value);
    // Only the variable's single value is shown; a variable with rows gets " (array)" added after
    // it.
    if (!variable.Rows().empty()) text += " (array)";
    own.push_back({runtime.names.Name(variable.id), std::move(text)});
  }
  // Own variables are sorted by the bytes of their names, so capitals come before lower case,
  // while the built-ins keep their table order.
  std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  shown.insert(shown.end(), own.begin(), own.end());
  return shown;
}

}  // namespace

void CDebugState::AddWatch(const std::string& expression) {
  // Empty text and text of only spaces and tabs are dropped, but duplicate expressions are kept.
  if (expression.find_first_not_of(" \t") == std::string::npos) return;
  watches.push_back({expression, ""});
}

void CDebugState::RemoveWatch(size_t index) {
  // An index past the end does nothing.
  if (index < watches.size()) watches.erase(watches.begin() + static_cast<std::ptrdiff_t>(index));
}

RDebugView MakeDebugView(code::CRuntime& runtime, CDebugState& state) {
  RDebugView view;
  world::CWorld* world = runtime.world;
  world::CLiveRoom* room = world ? world->Room() : nullptr;
  // When no instance is chosen, the watches run as this instance of no object, so they still get a
  // value every step.
  world::CInstance nobody(0, -1);
  world::CInstance* chosen = nullptr;
  if (room) {
    view.room = world->game.rooms.Name(room->index);
    view.step = world->step_counter;
    view.fps = world->fps;
    for (int32_t p = 0; p < room->instances.Count(); ++p) {
      const world::CInstance& i = *room->instances.At(p);
      if (i.marked) continue;
      // The count takes every unmarked instance, while the list holds only those the filter lets
      // through, up to kMaxDebugInstances.
      ++view.instance_count;
      RDebugInstance row{i.id, world->game.objects.Name(i.object_index), i.X(), i.Y(), i.Depth()};
      // The filter is a case-sensitive substring of the object name or the decimal id, so "12"
      // lets through id 100012 and an object named obj12.
      const bool shown = state.filter.empty() || row.object.find(state.filter) != std::string::npos ||
                         std::to_string(row.id).find(state.filter) != std::string::npos;
      if (shown && view.instances.size() < kMaxDebugInstances) view.instances.push_back(std::move(row));
    }
    chosen = FindInstance(*room, state.selected);
  }
  // If the chosen instance has gone, or there is no room, the selection is cleared.
  if (!chosen) state.selected = -1;
  if (chosen) view.variables = Variables(runtime, *chosen);
  for (RDebugWatch& watch : state.watches) watch.value = Evaluate(runtime, chosen ? *chosen : nobody, watch.expression);
  return view;
}

}  // namespace brixel::system
