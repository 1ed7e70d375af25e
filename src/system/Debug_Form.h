// The debug window, for games whose settings ask for debug mode (or played
// with --debug): an overlay over the running game (F12 shows and hides it)
// that shows the room, the step, the frame rate and the instances
// (searchable by object name or id) with the variables of the one chosen,
// and a watch list of expressions the player adds and removes, evaluated
// every step. Pause (the key or the button) holds the game and its sounds
// and Continue lets them go on; Step (or F10) runs one step of the held game
// (with its sounds); End game ends it.
// Headless, the Pause key opens it as a scripted form between two steps
// (Support_Forms.h).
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
  bool stepping = false;     // open again after the next step (scripted)
  // The overlay's state, for the game loop and the overlay.
  bool shown = false;            // drawn over the game
  bool paused = false;           // the game is held
  bool pause_requested = false;  // held once the next frame was drawn
  bool step_once = false;        // one step of the held game
  bool end_game = false;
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
