// The game language of the loaded game, as the load sequence prepares it:
// the variable names, the runtime with every built-in function and constant,
// the resource and trigger names that compile to indices, the game's scripts
// and the error reporter that uses the game's error settings.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "code/Code_Error.h"
#include "code/Code_Runtime.h"
#include "code/Variable_Main.h"
#include "data/Game_Data.h"
#include "extensions/Extension_Main.h"
#include "platform/Platform_ErrorForm.h"
#include "project/Pack_Check.h"
#include "world/Action_Prepare.h"
#include "world/Variable_BuiltIn.h"
#include "world/World_Main.h"

namespace brixel::runner {

// What a reported error does to the game: once the game runs, keys pressed
// while the form was open are forgotten and a fatal error requests the end of
// the game; before, nothing. Headless no form opens, so no key can have been
// meant for it: held keys (of an input script) stay held. The reporter calls
// ClearInputState once for every error it reports, shown or not, so the
// errors of the run are counted there (--strict).
class CGameErrorEffects : public code::IErrorEffects {
 public:
  void ClearInputState() override {
    ++errors_reported;
    if (world && !headless) world->input.ClearAll();
  }
  void EndGameAfterError() override {
    if (world) world->room_request = world::kEndAfterError;
  }
  world::CWorld* world = nullptr;
  bool headless = false;
  int64_t errors_reported = 0;
};

// Names that stand for an index, the first entry of a name winning.
class CNameIndex : public code::INameIndex {
 public:
  void Add(const std::string& name, int32_t index) { names_.emplace(name, index); }
  std::optional<int32_t> Find(std::string_view name) const override;

 private:
  std::unordered_map<std::string, int32_t> names_;
};

class CGameLanguage {
 public:
  // Error messages go to `form`; `effects` is what a reported error does to
  // the game; the error log is `log_path` (empty: none).
  CGameLanguage(const data::CGameData& game, platform::IErrorForm& form, code::IErrorEffects& effects,
                std::string log_path = "game_errors.log");

  // Where the game's code was written, so that its errors name the project
  // place; before anything is compiled.
  void SetCodeOrigins(std::shared_ptr<const data::CCodeOrigins> origins);

  // The game's constants after the built-in ones; a bad one is shown
  // through `show_message` and ends the definition with false.
  bool DefineConstants(const std::function<void(const std::string&)>& show_message);
  // Every script; the first that does not compile is reported (fatal) and
  // ends the compilation with false.
  bool CompileScripts();
  // The actions of every time line, and of every object; a compile error is
  // reported (fatal) and ends the preparation with false. An action function
  // that does not exist is shown through `show_message` and loading goes on.
  bool PrepareTriggers() { return actions_.PrepareTriggers(game_, runtime_); }
  bool PrepareTimeLines(const std::function<void(const std::string&)>& show_message);
  bool PrepareObjects(const std::function<void(const std::string&)>& show_message);

  // Extracts, defines, compiles and binds the extension packages; false
  // after a failure (reported).
  bool PrepareExtensions(const std::filesystem::path& temp_directory,
                         const std::function<void(const std::string&)>& show_message);

  code::CRuntime& Runtime() { return runtime_; }
  world::CBuiltinVariables& BuiltinVariables() { return builtins_; }
  const world::CPreparedActions& Actions() const { return actions_; }
  world::CPreparedActions& Actions() { return actions_; }

 private:
  const data::CGameData& game_;
  code::CVariableNames names_;
  // Registered first: built-in names take the ids below any user variable.
  world::CBuiltinVariables builtins_{names_};
  code::CErrorReporter reporter_;
  CNameIndex resources_;
  CNameIndex trigger_constants_;
  code::CRuntime runtime_;
  world::CPreparedActions actions_;
  std::unique_ptr<extensions::CExtensions> extensions_;
};

// The language brixel-pack's code check compiles a project with: this one,
// with its errors going only to the runtime's recorder and no error log.
std::unique_ptr<project::ICheckLanguage> MakeCheckLanguage(const data::CGameData& game);

}  // namespace brixel::runner
