// The running game as the game language sees it.
//
// CRuntime gathers everything that executing code and built-in functions
// reach: the global store and the argument slots, the function registry, the
// constant table, the scripts, the names to compile with, the error
// reporters, and the world behind small interfaces (the instance list and
// the built-in variables). Built-in function handlers receive it in every
// call (RFunctionCall::runtime); a subsystem that later gives functions their
// behaviour (the world, graphics, sound, data structures, ...) attaches its
// state here as one more member, so no family needs global state.
//
// The world fills IInstanceList and IBuiltinVariables; the language only
// selects instances through them and never owns one.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Operator.h"
#include "code/Variable_Main.h"
#include "platform/Platform_Frame.h"

namespace brixel::world {
class CWorld;
class CRetiredResources;
class CActionState;
}

namespace brixel::extensions {
class CExternalFunctions;
}

namespace brixel::library {
class CDataStructures;
struct CPathLibrary;
class CParticles;
}

namespace brixel::system {
class CForms;
class CFiles;
class CMultiplayer;
}

namespace brixel::sound {
class CSoundLayer;
}

namespace brixel::graphics {
class C3DState;
}

namespace brixel::code {

// The instance list of the current room, as `with`, `all`, object indices
// and instance ids select from it. Positions are stable during a step:
// destroyed instances stay in the list, marked, and new ones are appended.
class IInstanceList {
 public:
  virtual ~IInstanceList() = default;
  virtual int32_t Count() const = 0;
  virtual CInstanceBase* At(int32_t position) const = 0;
  // The instances of an object and of its descendants; none for an unknown index.
  virtual int32_t ObjectCount(int32_t object_index) const = 0;
  virtual CInstanceBase* ObjectAt(int32_t object_index, int32_t position) const = 0;
  // The instance with the id, marked or not; null when there is none.
  virtual CInstanceBase* Find(int32_t id) const = 0;
};

// The built-in variables (ids below 10000) of an instance or of the game.
class IBuiltinVariables {
 public:
  // A variable whose every element is one real (x, speed, room_width...)
  // may also be read and written as a real through two plain functions,
  // with the results of Get and Set but no table search and no value in
  // between. `owner` is the IBuiltinVariables that handed them out.
  using RealGetter = double (*)(IBuiltinVariables& owner, CInstanceBase& instance);
  using RealSetter = void (*)(IBuiltinVariables& owner, CInstanceBase& instance, double value);
  struct RRealAccess {
    RealGetter get = nullptr;
    RealSetter set = nullptr;  // null: read only
  };

  virtual ~IBuiltinVariables() = default;
  virtual bool Get(CInstanceBase& instance, int32_t id, int32_t k, RValue& out) = 0;
  // False for read-only variables and rejected values.
  virtual bool Set(CInstanceBase& instance, int32_t id, int32_t k, const RValue& value) = 0;
  // An instance of the kind these variables belong to, outside any room
  // (user constants are worked out in one).
  virtual std::shared_ptr<CInstanceBase> NewInstance(int32_t id, int32_t object_index) {
    return std::make_shared<CInstanceBase>(id, object_index);
  }
  // The real access to variable `id`, or null: then Get and Set.
  const RRealAccess* RealAccess(int32_t id) const {
    const auto at = static_cast<size_t>(id);
    return at < real_access_.size() && real_access_[at].get ? &real_access_[at] : nullptr;
  }

 protected:
  std::vector<RRealAccess> real_access_;  // by id, filled by the implementation
};

// Extension functions, called with function index - 500000.
class IExtensionCalls {
 public:
  virtual ~IExtensionCalls() = default;
  // False when the call failed, its message (if any) in the runtime's recorder.
  virtual bool Call(int32_t index, CInstanceBase* self, CInstanceBase* other, const RValue* args,
                    int32_t count, RValue& result) = 0;
  // The packages' initialisation functions at game start and finalisation
  // functions at game end; false (reported) when one could not run.
  virtual bool Initialise() { return true; }
  virtual bool Finalise() { return true; }
};

// The game's scripts: names for the compiler, compiled units for calls.
class CScriptTable : public INameIndex {
 public:
  // Appends a script with the next index; an empty name leaves a gap.
  int32_t Add(std::string name, std::string_view source);
  std::optional<int32_t> Find(std::string_view name) const override;
  bool Exists(int32_t index) const { return Unit(index) != nullptr; }
  // Looked up on every script call: one bound check and one load.
  CCode* Unit(int32_t index) const {
    return static_cast<size_t>(index) < units_.size() ? units_[static_cast<size_t>(index)] : nullptr;
  }
  std::string_view Name(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(scripts_.size()); }

 private:
  struct Script {
    std::string name;
    std::unique_ptr<CCode> unit;
  };
  std::vector<Script> scripts_;
  std::vector<CCode*> units_;  // scripts_[i].unit, or null for a gap
  std::unordered_map<std::string, int32_t> index_;  // name -> first script with it
};

// Memory held back while the game plays, let go when an allocation fails so
// that "Out of memory." can still be reported and the game go on; the game
// loop takes it back after the step.
class CMemoryReserve {
 public:
  static constexpr size_t kBytes = size_t{4} << 20;
  CMemoryReserve() { Refill(); }
  void Release() { block_.reset(); }
  // Takes the memory back when it was let go and can be had again.
  void Refill();

 private:
  std::unique_ptr<char[]> block_;
};

// A stored constant of the game: name text and value text.
struct RUserConstant {
  std::string name;
  std::string value;
};

class CRuntime {
 public:
  // `names` is shared with everything that compiles code for this game.
  explicit CRuntime(CVariableNames& names);
  CRuntime(const CRuntime&) = delete;
  CRuntime& operator=(const CRuntime&) = delete;

  // --- Wired by the owner ---------------------------------------------------
  CErrorReporter* reporter = nullptr;         // none: errors go nowhere
  const IActionContext* action = nullptr;     // none: no action header
  IInstanceList* instances = nullptr;         // none: no instances exist
  IBuiltinVariables* builtins = nullptr;      // none: no built-in variable exists
  IExtensionCalls* extensions = nullptr;
  const IFunctionSource* extension_names = nullptr;
  const INameIndex* resources = nullptr;
  const INameIndex* trigger_constants = nullptr;
  std::ostream* debug_output = nullptr;       // show_debug_message; none: standard output
  Uninitialised uninitialised = Uninitialised::kNotFound;
  world::CWorld* world = nullptr;             // the running game, for the world's families
  // The player's secure mode; every function that writes a file asks
  // system::MayWrite (system/Secure_Mode.h), which reads it here.
  bool secure_mode = false;
  // Where the game's code was written in its project (a project played
  // directly, or packed with debug information); none: errors name no place.
  std::shared_ptr<const data::CCodeOrigins> origins;
  // Where a function that waits (a form, sleep, keyboard_wait) hands control
  // over between its frames (platform/Platform_Frame.h); none: a host of
  // this build made on first use.
  platform::IFrameHost* frame_host = nullptr;

  // --- Owned state --------------------------------------------------------
  CVariableNames& names;
  CGlobalStore globals;
  CCodeErrorRecorder recorder;
  CFunctionRegistry functions;
  CConstantTable constants;
  CScriptTable scripts;
  COperatorRules operators;
  CMemoryReserve memory_reserve;
  CInterpreter interpreter;
  uint32_t random_seed = 0;  // the random generator of Function_Math
  // The structures of the ds_ functions, made on their first use; they last
  // as long as the runtime, through room changes and restarts.
  std::shared_ptr<library::CDataStructures> data_structures;
  // The paths (loaded with the game and added by it), the motion-planning
  // grids and the potential-field settings; made when the game is loaded.
  std::shared_ptr<library::CPathLibrary> paths;
  // Events and time lines the run-time resource functions replaced, kept
  // while code may still run through them; made on first use.
  std::shared_ptr<world::CRetiredResources> retired_resources;
  // The action functions' state (action font, particle numbers), made on
  // their first use.
  std::shared_ptr<world::CActionState> action_state;
  // The functions of native libraries that external_define and the
  // extension packages defined, made on first use.
  std::shared_ptr<extensions::CExternalFunctions> external_functions;
  // The dialogs, menus and highscore table (their look, store and presenter).
  std::shared_ptr<system::CForms> forms;
  // The particle engine of the part_ and effect_ functions, made on first
  // use (library::Particles); none: no particle exists.
  std::shared_ptr<library::CParticles> particles;
  // The open files, searches, INI file, registry and clipboard of the file
  // family (system/Function_File.h), made on their first use.
  std::shared_ptr<system::CFiles> files;
  // The game's sounds and the audio output; none: every sound is missing.
  std::shared_ptr<sound::CSoundLayer> sound;
  // The 3D functions' state (transform stack, lights, models, the primitive
  // being built), made on first use (graphics/Graphics_3D.h).
  std::shared_ptr<graphics::C3DState> d3d;
  // The multiplayer connection, session, players, messages and shared data
  // of the mplay_ functions (system/Multiplayer_Main.h), made on first use.
  std::shared_ptr<system::CMultiplayer> multiplayer;

  // Everything the compiler resolves names against.
  CompileEnvironment Environment();
  // Compiles with this runtime's names; on failure the recorder holds the message.
  bool Compile(CCode& unit) { return unit.Compile(Environment(), recorder); }
  // Compiles every script; the first failure gives
  // "COMPILATION ERROR in Script: " + name + CR + message (fatal).
  bool CompileScripts();

  // The error reporter (Report error) and the action-error reporter.
  void Report(std::string_view message, Fatality fatality = Fatality::kNotFatal);
  void ReportAction(std::string_view message, Fatality fatality = Fatality::kNotFatal);
  // An error a built-in function found: the action-error reporter, with the
  // place of the running call ("at FILE:LINE:COLUMN") as the last line when
  // it is known.
  void ReportAtCall(std::string_view message);

  // The game's constants after the built-in ones: each name trimmed and
  // checked, each value compiled as an expression and evaluated. The first
  // bad one is shown through `show_message` and ends the definition.
  bool DefineUserConstants(std::span<const RUserConstant> constants,
                           const std::function<void(const std::string&)>& show_message);

  std::ostream& DebugOutput();
  // The frame host given, or the one of this build.
  platform::IFrameHost& FrameHost();

 private:
  std::unique_ptr<platform::IFrameHost> own_frame_host_;
};

}  // namespace brixel::code
