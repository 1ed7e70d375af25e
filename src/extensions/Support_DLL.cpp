// External functions; see Support_DLL.h.
#include "extensions/Support_DLL.h"

#include <algorithm>

#include "data/Text_Ascii.h"
#include "system/File_Name.h"

namespace brixel::extensions {

namespace {

using data::SameIgnoringCase;

// The entry of `folder` named `name` in any letter case (the exact name first).
std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
  // Both filesystem calls take `error`, so a missing or unreadable folder gives no match instead
  // of throwing. The exact name is tried first, so on a case-sensitive system the literal spelling
  // wins over other spellings of it.
  std::error_code error;
  const std::filesystem::path exact = folder / name;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  std::vector<std::filesystem::path> matches;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (SameIgnoringCase(entry.path().filename().string(), name)) matches.push_back(entry.path());
  }
  // Sorting makes the choice among several spellings that differ only in case independent of
  // directory order: the lexically smallest path is returned. For example, "Ext.so" is returned
  // before "ext.so".
  std::sort(matches.begin(), matches.end());
  return matches.empty() ? std::filesystem::path() : matches.front();
}

}  // namespace

std::filesystem::path FindLibrary(std::string_view name, const std::filesystem::path& folder, std::string& error) {
  // The name's folders, resolved the way every game file name is.
  std::string relative(name);
  // Backslashes become slashes so that a name written as "plugins\ext.dll" splits into the folder
  // "plugins" and the file "ext.dll" here.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::filesystem::path named = relative;
  std::filesystem::path where = folder;
  // A bare file name is looked up in `folder` itself. An absolute name, or one with a drive
  // letter, has its folder resolved on its own; any other folder part is resolved relative to
  // `folder`.
  if (named.has_parent_path()) {
    where = named.is_absolute() || system::HasDriveLetter(name)
                ? system::ResolveGamePath(named.parent_path().string())
                : system::ResolveGamePath((folder / named.parent_path()).string());
  }
  const std::string file = named.filename().string();
  std::string stem = named.stem().string();
  // Only a ".dll" extension, in any case, is stripped. "Ext.DLL" gives the candidates "Ext.so",
  // "libExt.so" and "Ext.DLL". "ext.bin" keeps its whole name and gives "ext.bin.so",
  // "libext.bin.so" and "ext.bin".
  if (!SameIgnoringCase(named.extension().string(), ".dll")) stem = file;
  const std::string linux_name = stem + ".so";
  bool windows_build = false;
  // Candidates are tried in order and the first ELF file is returned. A Windows file only marks
  // that the wrong build is present, for the message, and the loop goes on in case a later
  // candidate is ELF.
  for (const std::string& candidate : {linux_name, "lib" + linux_name, file}) {
    const std::filesystem::path path = FindIgnoringCase(where, candidate);
    if (path.empty()) continue;
    switch (platform::DetectLibraryFormat(path)) {
      case platform::LibraryFormat::kElf: return path;
      case platform::LibraryFormat::kWindows: windows_build = true; break;
      default: break;
    }
  }
  error = windows_build ? file + " is a Windows library; a Linux build of it (" + linux_name + ") is needed"
                        : "Cannot find the library " + file + " (looked for " + linux_name + ")";
  return {};
}

// Libraries are shared by the game's name, not by file. The first record of that name (any case)
// that still holds a handle supplies the loaded library, so a second definition does not open it
// again. Freed records hold no handle and are skipped.
std::shared_ptr<platform::NativeLibrary> CExternalFunctions::LoadedLibrary(std::string_view library) const {
  for (const RFunction& f : functions_)
    if (f.handle && SameIgnoringCase(f.library, library)) return f.handle;
  return nullptr;
}

int32_t CExternalFunctions::Define(const std::string& library, const std::filesystem::path& file,
                                   const std::string& name, int32_t convention,
                                   std::span<const bool> string_arguments, bool string_result, std::string& error) {
  if (string_arguments.size() > static_cast<size_t>(kMaxExternalArguments)) {
    error = "DLL functions can have at most 16 arguments";
    return -1;
  }
  // A non-empty message from the native-call layer refuses every definition before any library is
  // opened, and the message becomes `error`.
  if (error = platform::NativeCallFailure(); !error.empty()) return -1;
  std::shared_ptr<platform::NativeLibrary> handle = LoadedLibrary(library);
  if (!handle) {
    // With no file, only a library already loaded under this name can be used.
    if (file.empty()) return -1;
    std::unique_ptr<platform::NativeLibrary> opened = platform::NativeLibrary::Open(file, error);
    if (!opened) return -1;
    handle = std::move(opened);
  }
  void* entry = handle->Symbol(name);
  if (!entry) {
    error = "The library " + library + " has no function " + name;
    return -1;
  }
  // The record keeps its own share of the handle, so the library stays open until Free has reset
  // every record of that name.
  RFunction function{.library = library,
                     .handle = handle,
                     .name = name,
                     .entry = entry,
                     .convention = convention,
                     .argument_count = static_cast<int32_t>(string_arguments.size()),
                     .string_result = string_result};
  std::copy(string_arguments.begin(), string_arguments.end(), function.string_arguments.begin());
  functions_.push_back(std::move(function));
  // The index is the record's position. The table only grows, so an index once given keeps naming
  // the same record.
  return static_cast<int32_t>(functions_.size() - 1);
}

const RFunction* CExternalFunctions::Get(int32_t index) const {
  return index >= 0 && index < Count() ? &functions_[static_cast<size_t>(index)] : nullptr;
}

bool CExternalFunctions::Call(int32_t index, const code::RValue* args, int32_t count, code::RValue& result) const {
  const RFunction* f = Get(index);
  // An unknown index, a freed library or a wrong argument count fails before any native code runs,
  // and `result` keeps its value.
  if (!f || !f->handle || f->argument_count != count) return false;
  // The strings stay alive in `texts` for the length of the call.
  std::array<std::string, kMaxExternalArguments> texts;
  std::array<platform::NativeArgument, kMaxExternalArguments> arguments;
  for (int32_t i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (f->string_arguments[k]) {
      // A value that is not a string, passed where a string is declared, is sent as the empty
      // string, not as text made from the number.
      texts[k] = args[i].IsString() ? args[i].Str() : std::string();
      arguments[k] = {.kind = platform::NativeKind::kString, .text = texts[k].c_str()};
    } else {
      arguments[k] = {.kind = platform::NativeKind::kReal, .real = args[i].Real()};
    }
  }
  platform::NativeResult out;
  const platform::NativeKind kind = f->string_result ? platform::NativeKind::kString : platform::NativeKind::kReal;
  // When the native call fails, `result` is left untouched, as it is for the checks above.
  if (!platform::CallNative(f->entry, std::span(arguments.data(), static_cast<size_t>(count)), kind, out))
    return false;
  result = f->string_result ? code::RValue(std::move(out.text)) : code::RValue(out.real);
  return true;
}

// Records are reset but never removed, so the indexes of other functions keep their meaning, and
// calls through these records now fail.
void CExternalFunctions::Free(std::string_view library) {
  for (RFunction& f : functions_)
    if (SameIgnoringCase(f.library, library)) f.handle.reset();
}

}  // namespace brixel::extensions
