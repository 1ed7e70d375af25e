// The game language of the loaded game; see Runner_Language.h.
#include "runner/Runner_Language.h"

#include <vector>

#include "code/Function_Main.h"
#include "library/Path_Library.h"

namespace brixel::runner {

namespace {

// Adds each slot that exists, skipping empty ones, so every name keeps its own table index.
// CNameIndex::Add uses emplace, so a name already present keeps its first index. The order of the
// AddNames calls in the constructor therefore sets precedence: if an object and a sprite are both
// named "ball", "ball" finds the object's index.
template <class T>
void AddNames(CNameIndex& index, const data::ResourceTable<T>& table) {
  for (int32_t i = 0; i < table.Count(); ++i) {
    if (table.Exists(i)) index.Add(table.names[i], i);
  }
}

}  // namespace

// The key is copied into a std::string because the map is keyed by std::string and is searched
// with that type. An unknown name gives nothing rather than an index.
std::optional<int32_t> CNameIndex::Find(std::string_view name) const {
  auto it = names_.find(std::string(name));
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

// The members are built in their declaration order, so names_, builtins_ and reporter_ already
// exist when runtime_ is built on names_ and is then wired to them below.
CGameLanguage::CGameLanguage(const data::CGameData& game, platform::IErrorForm& form,
                             code::IErrorEffects& effects, std::string log_path)
    : game_(game),
      reporter_(code::ErrorSettingsFrom(game.settings), form, effects, std::move(log_path)),
      runtime_(names_) {
  // Resource names in their order of precedence: objects, sprites, sounds,
  // backgrounds, paths, fonts, time lines, scripts, rooms.
  AddNames(resources_, game.objects);
  AddNames(resources_, game.sprites);
  AddNames(resources_, game.sounds);
  AddNames(resources_, game.backgrounds);
  AddNames(resources_, game.paths);
  AddNames(resources_, game.fonts);
  AddNames(resources_, game.time_lines);
  AddNames(resources_, game.scripts);
  AddNames(resources_, game.rooms);
  // Only triggers that exist and have a constant name get one, bound to the trigger's table index.
  // A later trigger with the same constant name loses to the first.
  for (int32_t i = 0; i < game.triggers.Count(); ++i) {
    const data::CTrigger* trigger = game.triggers.Get(i);
    if (trigger && !trigger->constant_name.empty()) trigger_constants_.Add(trigger->constant_name, i);
  }
  runtime_.reporter = &reporter_;
  runtime_.paths = std::make_shared<library::CPathLibrary>(game.paths);
  runtime_.builtins = &builtins_;
  runtime_.resources = &resources_;
  runtime_.trigger_constants = &trigger_constants_;
  // The game setting picks whether reading an unset variable gives zero or a not-found error.
  runtime_.uninitialised =
      game.settings.uninitialised_as_zero ? code::Uninitialised::kAsZero : code::Uninitialised::kNotFound;
  code::RegisterBuiltinFunctions(runtime_.functions);
  runtime_.constants.AddBuiltins();
  // There is one entry for each table slot, and a missing script becomes an empty name and source.
  // This keeps the runtime's script positions in step with the table, which SetCodeOrigins relies
  // on when it looks up ScriptKey(i).
  for (int32_t i = 0; i < game.scripts.Count(); ++i) {
    const data::CScript* script = game.scripts.Get(i);
    runtime_.scripts.Add(script ? game.scripts.names[i] : std::string(), script ? script->source : std::string());
  }
  // Package functions are known by name before anything compiles.
  extensions_ = std::make_unique<extensions::CExtensions>(runtime_, game.extension_packages);
  // The same extensions object answers both the calls and the name lookups of package functions.
  runtime_.extensions = extensions_.get();
  runtime_.extension_names = extensions_.get();
}

bool CGameLanguage::PrepareExtensions(const std::filesystem::path& temp_directory,
                                      const std::function<void(const std::string&)>& show_message) {
  return extensions_->Prepare(temp_directory, show_message);
}

bool CGameLanguage::DefineConstants(const std::function<void(const std::string&)>& show_message) {
  std::vector<code::RUserConstant> constants;
  // The game's constants are handed over in their stored order, as name and value pairs.
  for (const data::RConstant& constant : game_.constants) constants.push_back({constant.name, constant.value});
  return runtime_.DefineUserConstants(constants, show_message);
}

bool CGameLanguage::CompileScripts() { return runtime_.CompileScripts(); }

void CGameLanguage::SetCodeOrigins(std::shared_ptr<const data::CCodeOrigins> origins) {
  runtime_.origins = std::move(origins);
  // With no origins the pointer is cleared and no unit is touched. Scripts whose Unit(i) is null
  // are skipped below.
  if (!runtime_.origins) return;
  for (int32_t i = 0; i < runtime_.scripts.Count(); ++i)
    if (code::CCode* unit = runtime_.scripts.Unit(i))
      unit->SetOrigin(runtime_.origins->Find(data::CCodeOrigins::ScriptKey(i)));
}

bool CGameLanguage::PrepareTimeLines(const std::function<void(const std::string&)>& show_message) {
  // Wraps the caller's message so that each missing action function is shown with a fixed prefix.
  return actions_.PrepareTimeLines(game_, runtime_, [&](const std::string& name) {
    show_message("Failed to locate action function " + name);
  });
}

bool CGameLanguage::PrepareObjects(const std::function<void(const std::string&)>& show_message) {
  return actions_.PrepareObjects(game_, runtime_, [&](const std::string& name) {
    show_message("Failed to locate action function " + name);
  });
}

namespace {

// Errors of the check go nowhere: each is read from the recorder instead.
class CSilentForm : public platform::IErrorForm {
 public:
  // Every error is answered with Ignore, so a check never stops to wait on a form.
  platform::ErrorFormResult Show(std::string_view, platform::IgnoreButton) override {
    return platform::ErrorFormResult::kIgnore;
  }
};

class CCheckLanguage final : public project::ICheckLanguage {
 public:
  // form_ and effects_ are declared before language_, so they exist when language_ takes
  // references to them. The empty log path means no error log is written.
  explicit CCheckLanguage(const data::CGameData& game) : language_(game, form_, effects_, "") {}
  code::CRuntime& Runtime() override { return language_.Runtime(); }

 private:
  CSilentForm form_;
  CGameErrorEffects effects_;
  CGameLanguage language_;
};

}  // namespace

std::unique_ptr<project::ICheckLanguage> MakeCheckLanguage(const data::CGameData& game) {
  return std::make_unique<CCheckLanguage>(game);
}

}  // namespace brixel::runner
