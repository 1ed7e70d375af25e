// Extension packages at run time; see Extension_Main.h.
#include "extensions/Extension_Main.h"

#include <fstream>

#include "code/Code_Main.h"
#include "platform/Platform_WriteFile.h"
#include "world/Instance_Class.h"

namespace brixel::extensions {

namespace {

constexpr const char* kSecureRefusal = "In secure mode you cannot use extension packages.";

// Only spaces and tabs are trimmed; an all-blank text gives "".
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// A name that stays inside the folder it is written to.
bool IsPlainFileName(std::string_view name) {
  // Rejects an empty name, "." and "..", any slash or backslash, an embedded NUL, and a drive
  // prefix such as "C:". A name that passes, joined to a folder, names an entry of that folder.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && !(name.size() >= 2 && name[1] == ':');
}

}  // namespace

CExternalFunctions& ExternalFunctions(code::CRuntime& runtime) {
  // The table is created on first use and then shared through the runtime.
  if (!runtime.external_functions) runtime.external_functions = std::make_shared<CExternalFunctions>();
  return *runtime.external_functions;
}

// Lines are cut at each '\r' and every '\n' is dropped, so "\r\n" and "\r" endings work. Text with
// only '\n' breaks forms one line. Each "#define NAME" line starts the section NAME, with the name
// trimmed, and restarts it if the name repeats. Its following lines are joined with "\r\n". Lines
// before the first #define are dropped. Trace: "#define a\r\nx\r\ny" gives {"a": "x\r\ny"}.
std::unordered_map<std::string, std::string> ScriptFileSections(std::string_view text) {
  std::unordered_map<std::string, std::string> sections;
  std::string* body = nullptr;
  bool first_line = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    for (char c : text.substr(start, end - start))
      if (c != '\n') line += c;
    start = end + 1;
    if (line.starts_with("#define")) {
      body = &sections[Trimmed(std::string_view(line).substr(7))];
      body->clear();
      first_line = true;
      continue;
    }
    if (!body) continue;
    if (!first_line) body->append("\r\n");
    body->append(line);
    first_line = false;
  }
  return sections;
}

CExtensions::CExtensions(code::CRuntime& runtime, const std::vector<data::CExtensionPackage>& packages)
    : runtime_(runtime), packages_(packages) {
  // The table is indexed by function id and sized to the highest id plus 1. With no functions,
  // highest stays -1 and the table is empty.
  int32_t highest = -1;
  for (const data::CExtensionPackage& package : packages_)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionFunction& function : file.functions) highest = std::max(highest, function.id);
  table_.resize(static_cast<size_t>(highest + 1));
  for (const data::CExtensionPackage& package : packages_) {
    for (const data::CExtensionFile& file : package.files) {
      for (const data::CExtensionFunction& function : file.functions) {
        if (function.id < 0) continue;
        RBinding& binding = table_[static_cast<size_t>(function.id)];
        // The first function seen with an id keeps the slot, and names_.emplace keeps the first id
        // for a repeated name.
        if (binding.function) continue;  // ids are unique; a damaged file keeps the first
        binding.function = &function;
        binding.file = &file;
        names_.emplace(function.name, function.id);
      }
    }
  }
}

CExtensions::RBinding* CExtensions::Binding(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(table_.size())) return nullptr;
  RBinding& binding = table_[static_cast<size_t>(id)];
  // Gives null both for ids out of range and for holes in the table that no function took.
  return binding.function ? &binding : nullptr;
}

std::optional<int32_t> CExtensions::Find(std::string_view name) const {
  auto it = names_.find(std::string(name));
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

int32_t CExtensions::ArgumentCount(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(table_.size()) || !table_[static_cast<size_t>(id)].function)
    return code::kNoSuchFunction;
  return table_[static_cast<size_t>(id)].function->argument_count;
}

std::string CExtensions::Name(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(table_.size()) || !table_[static_cast<size_t>(id)].function) return {};
  return table_[static_cast<size_t>(id)].function->name;
}

// The folder is created with its error ignored; a failed write is reported through the file loop.
// Only library and other files are written, since script files are compiled from memory. Each
// rejected name or failed write is reported and the loop goes on.
bool CExtensions::Extract(const data::CExtensionPackage& package, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const data::CExtensionFile& file : package.files) {
    const auto kind = static_cast<data::ExtensionFileKind>(file.kind);
    if (kind != data::ExtensionFileKind::kLibrary && kind != data::ExtensionFileKind::kOther) continue;
    // A stored name is written only inside the package's folder.
    if (!IsPlainFileName(file.file_name)) {
      runtime_.Report("Cannot extract the file " + file.file_name + " of extension package " + package.name +
                      ": its name is not a plain file name.");
      continue;
    }
    std::string reason;
    if (!platform::ReplaceFile(folder / file.file_name, file.data, reason))
      runtime_.Report("Cannot write the file " + file.file_name + " of extension package " + package.name);
  }
  return true;
}

void CExtensions::Bind(const data::CExtensionFile& file, const std::filesystem::path& folder) {
  // FindLibrary runs once per file, and its error is the starting reason for every function of
  // that file.
  CExternalFunctions& externals = ExternalFunctions(runtime_);
  std::string error;
  const std::filesystem::path library = FindLibrary(file.file_name, folder, error);
  for (const data::CExtensionFunction& function : file.functions) {
    RBinding* binding = Binding(function.id);
    // Only the function that owns its id's slot is defined, so a duplicate id is not defined
    // twice.
    if (!binding || binding->function != &function) continue;
    // The argument count is clamped to 0..kMaxExternalArguments, and a flag per argument tells
    // which take strings. A calling_convention of 12 selects kCdecl; any other value selects
    // kStdcall.
    const int32_t count = std::clamp(function.argument_count, 0, kMaxExternalArguments);
    bool string_arguments[kMaxExternalArguments] = {};
    for (int32_t i = 0; i < count; ++i)
      string_arguments[i] = function.argument_kinds[static_cast<size_t>(i)] == data::kExtensionString;
    std::string reason = error;
    binding->external =
        library.empty() ? -1
                        : externals.Define((folder / file.file_name).string(), library, function.external_name,
                                           function.calling_convention == 12 ? kCdecl : kStdcall,
                                           std::span<const bool>(string_arguments, static_cast<size_t>(count)),
                                           function.result_kind == data::kExtensionString, reason);
    // Without a library, or when Define fails, the function stays unbound with external -1, and
    // Call then falls through to compiled code or a 0 result.
    if (binding->external < 0) {
      if (!reason.empty()) runtime_.Report(reason);
      runtime_.Report("Error defining an external function.");
    }
  }
}

bool CExtensions::Prepare(const std::filesystem::path& temp_directory,
                          const std::function<void(const std::string&)>& show_message) {
  // Constants of every package are defined before any package is prepared; if that fails, nothing
  // else is done.
  std::vector<code::RUserConstant> constants;
  for (const data::CExtensionPackage& package : packages_)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionConstant& constant : file.constants) constants.push_back({constant.name, constant.value});
  if (!runtime_.DefineUserConstants(constants, show_message)) return false;

  for (const data::CExtensionPackage& package : packages_) {
    if (!IsPlainFileName(package.folder_name)) {
      runtime_.Report("Cannot prepare extension package " + package.name + ": its folder name " +
                      package.folder_name + " is not a plain file name.");
      continue;
    }
    // Without a temporary directory nothing is written: libraries stay unbound.
    const bool extract = !temp_directory.empty();
    const std::filesystem::path folder = temp_directory / package.folder_name;
    if (extract) Extract(package, folder);
    for (const data::CExtensionFile& file : package.files) {
      const auto kind = static_cast<data::ExtensionFileKind>(file.kind);
      if (kind == data::ExtensionFileKind::kLibrary) {
        if (!extract) continue;
        Bind(file, folder);
        continue;
      }
      if (kind != data::ExtensionFileKind::kScriptFile) continue;
      // Each function of a script file is compiled from the section named by its external name. A
      // function without a section keeps no code and returns 0 when called.
      const std::unordered_map<std::string, std::string> sections =
          ScriptFileSections(std::string_view(reinterpret_cast<const char*>(file.data.data()), file.data.size()));
      for (const data::CExtensionFunction& function : file.functions) {
        RBinding* binding = Binding(function.id);
        auto section = sections.find(function.external_name);
        if (!binding || binding->function != &function || section == sections.end()) continue;
        auto unit = std::make_unique<code::CCode>(section->second, code::CodeSort::kProgram);
        // The recorder is cleared before compiling, so its message holds only this unit's errors.
        // The first failing unit is reported as fatal and ends Prepare with false.
        runtime_.recorder.Clear();
        if (!runtime_.Compile(*unit)) {
          runtime_.Report("COMPILATION ERROR in extension package " + package.name + "\r" + runtime_.recorder.Message(),
                          code::Fatality::kFatal);
          runtime_.recorder.Clear();
          return false;
        }
        binding->code = std::move(unit);
      }
    }
  }
  return true;
}

bool CExtensions::Call(int32_t id, code::CInstanceBase* self, code::CInstanceBase* other, const code::RValue* args,
                       int32_t count, code::RValue& result) {
  RBinding* binding = Binding(id);
  if (!binding) return false;
  // An unknown id fails silently. A known one in secure mode records the refusal for the caller to
  // report.
  if (runtime_.secure_mode) {
    runtime_.recorder.RecordText(kSecureRefusal);
    return false;
  }
  // Starts as 0.0, so a function with neither an external binding nor code returns 0 and succeeds.
  result = code::RValue(0.0);
  if (binding->external >= 0) {
    ExternalFunctions(runtime_).Call(binding->external, args, count, result);
    return true;
  }
  if (!binding->code) return true;
  // The scope makes `args` the interpreter's arguments until Call returns. A failed run gets the
  // function's name as a prefix to its message.
  code::CInterpreter::ArgumentScope arguments(runtime_.interpreter, args, count);
  if (runtime_.interpreter.Execute(self, other, *binding->code, result)) return true;
  runtime_.recorder.Prefix("In extension function " + binding->function->name);
  return false;
}

bool CExtensions::RunEndFunctions(bool initialise) {
  // `initialise` picks each file's initialization or finalization function. Secure mode refuses
  // only when some file names one.
  for (const data::CExtensionPackage& package : packages_) {
    for (const data::CExtensionFile& file : package.files) {
      const std::string& name = initialise ? file.init_function : file.final_function;
      if (name.empty()) continue;
      if (runtime_.secure_mode) {
        runtime_.Report(kSecureRefusal);
        return false;
      }
      const data::CExtensionFunction* found = nullptr;
      for (const data::CExtensionFunction& function : file.functions)
        if (function.name == name) found = found ? found : &function;
      if (!found) {
        runtime_.Report(std::string(initialise ? "Could not locate initialization function "
                                               : "Could not locate finalization function ") +
                        name);
        return false;
      }
      // The function runs with a new instance as both self and other and no arguments. The first
      // failure is reported and ends the run with false.
      world::CInstance fresh(0, -1);
      code::RValue result;
      runtime_.recorder.Clear();
      if (!Call(found->id, &fresh, &fresh, nullptr, 0, result)) {
        runtime_.Report(runtime_.recorder.Message());
        runtime_.recorder.Clear();
        return false;
      }
    }
  }
  return true;
}

}  // namespace brixel::extensions
