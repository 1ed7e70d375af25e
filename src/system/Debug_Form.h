// The debug window, for games whose settings ask for debug mode (or played
// with --debug): the Pause key opens it between two steps, with the game
// paused. It shows the room, the step, the frame rate and the instances
// (searchable by object name or id) with the variables of the one chosen,
// and a watch list of expressions the player adds and removes, evaluated
// afresh whenever the window opens. Continue closes it; Step runs one step
// and opens it again; End game ends the game.
//
// Everything here is plain data over the runtime; drawing it is the form
// presenter's business (Support_Forms.h). Watch expressions run as the
// chosen instance (or one of no object) and their errors become the value
// shown, never an error message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brixel::code {
class CRuntime;
}

namespace brixel::system {

enum class DebugAction { kContinue = 0, kStep = 1, kEndGame = 2 };

struct RDebugInstance {
  int32_t id = 0;
  std::string object;
  double x = 0, y = 0, depth = 0;
  bool operator==(const RDebugInstance&) const = default;
};

struct RDebugVariable {
  std::string name;
  std::string value;
  bool operator==(const RDebugVariable&) const = default;
};

struct RDebugWatch {
  std::string expression;
  std::string value;
};

// What the window keeps while the game runs.
struct CDebugState {
  std::vector<RDebugWatch> watches;
  std::string filter;        // shows instances whose object name or id holds it
  int32_t selected = -1;     // the chosen instance's id
  bool stepping = false;     // open again after the next step
  // Adds a watch; blank expressions are ignored.
  void AddWatch(const std::string& expression);
  void RemoveWatch(size_t index);
};

// Limit of instances the window lists (the count shown is the whole).
constexpr size_t kMaxDebugInstances = 2000;

struct RDebugView {
  std::string room;
  int64_t step = 0;
  int32_t fps = 0;
  int32_t instance_count = 0;
  std::vector<RDebugInstance> instances;  // those the filter lets through
  std::vector<RDebugVariable> variables;  // of the chosen instance, by name
};

// Reads the world and evaluates the watches into `state`.
RDebugView MakeDebugView(code::CRuntime& runtime, CDebugState& state);

}  // namespace brixel::system
