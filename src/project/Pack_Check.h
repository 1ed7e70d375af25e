// The pack-time check of a project's code: every piece (scripts, object and
// time-line actions and their arguments, triggers, room and instance
// creation code, library code, constants) is compiled with the runner's own
// compiler, so that a fault shows when packing and not only when the game
// reaches it. Each error names the project file, line and column.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Runtime.h"
#include "data/Game_Data.h"
#include "project/Pack_Project.h"

namespace brixel::project {

// Thrown with one line per error: "FILE:LINE:COLUMN: message (where)".
class CodeCheckError : public ProjectError {
 public:
  using ProjectError::ProjectError;
};

// The game language the check compiles with. It must be the one the runner
// prepares for a loaded game (runner/Runner_Language.h, MakeCheckLanguage),
// so that the check accepts exactly what the game will compile; the runner
// and brixel-pack's command line, which sit above this library, supply it.
class ICheckLanguage {
 public:
  virtual ~ICheckLanguage() = default;
  // The runtime with the game's names, functions and constants, whose
  // errors go only to its recorder.
  virtual code::CRuntime& Runtime() = 0;
};
using CheckLanguageMaker = std::function<std::unique_ptr<ICheckLanguage>(const data::CGameData&)>;

// Throws CodeCheckError when any piece of the game's code does not compile.
void CheckProjectCode(const std::filesystem::path& project, const data::CGameData& game,
                      const CheckLanguageMaker& make_language);

class CCodeChecker;

// The same check piece by piece, for an editor that reads one resource again
// and checks only its code. Each error is one line "FILE:LINE:COLUMN: message
// (where)". `game` is read as it is when a check runs; its names must stay
// those the check was made with.
class CCodeCheck {
 public:
  CCodeCheck(const std::filesystem::path& project, const data::CGameData& game,
             const CheckLanguageMaker& make_language);
  ~CCodeCheck();

  // Every piece of the game's code, constants first.
  std::vector<std::string> CheckAll();
  // The code that belongs to no resource: the constants (which the code of
  // the resources may use, so they go first) and the library code.
  std::vector<std::string> CheckGame();
  // The code of one resource of a kind folder ("scripts", "objects",
  // "timelines", "triggers" or "rooms"; nothing for the others).
  std::vector<std::string> CheckResource(std::string_view kind_folder, int32_t index);

 private:
  std::unique_ptr<CCodeChecker> checker_;
};

}  // namespace brixel::project
