// Files and folders, searches, attributes, file names, included files, the
// command line, the environment, disks and running programs.
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "code/Code_Arguments.h"
#include "code/Code_Runtime.h"
#include "data/Game_Data.h"
#include "platform/Platform_Program.h"
#include "platform/Platform_Stop.h"
#include "platform/Platform_WriteFile.h"
#include "system/File_Find.h"
#include "system/File_Name.h"
#include "system/Function_File.h"
#include "system/Function_File_Internal.h"
#include "system/Secure_Mode.h"
#include "world/World_Main.h"

namespace brixel::system::detail {

using code::TextArgument;

namespace {

namespace fs = std::filesystem;

// The error_code overload turns a failure into false instead of an exception, and an empty path
// never counts; links are followed, so a link to a regular file counts as a file.
bool IsFile(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

void FileExists(RFunctionCall& call) { call.result = IsFile(ResolveGamePath(TextArgument(call, 0))) ? 1 : 0; }

void DirectoryExists(RFunctionCall& call) {
  const fs::path path = ResolveGamePath(TextArgument(call, 0));
  std::error_code ec;
  // The same holds for folders: an empty path or an error gives 0.
  call.result = !path.empty() && fs::is_directory(path, ec) ? 1 : 0;
}

// Only files: a folder is never deleted this way.
void FileDelete(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  // The secure-mode check comes before the name is resolved.
  if (!MayWrite(call, "In Secure mode you cannot delete file " + name, {name})) return;
  const fs::path path = ResolveGamePath(name);
  std::error_code ec;
  // symlink_status does not follow links, so a link is removed itself rather than what it points
  // to; folders and missing paths are left alone, and errors are ignored.
  if (fs::is_regular_file(fs::symlink_status(path, ec)) || fs::is_symlink(fs::symlink_status(path, ec)))
    fs::remove(path, ec);
}

// A rename never replaces a file that is already there.
void FileRename(RFunctionCall& call) {
  const std::string from = TextArgument(call, 0), to = TextArgument(call, 1);
  const std::string refusal = "In Secure mode you cannot rename file " + from + " into " + to;
  // The source goes through MayWrite and the target through CheckedWritePath, with one refusal
  // text naming both.
  if (!MayWrite(call, refusal, {from})) return;
  const std::optional<fs::path> target = CheckedWritePath(call, refusal, to);
  const fs::path source = ResolveGamePath(from);
  // Any name that cannot be resolved ends the call silently.
  if (source.empty() || !target || target->empty()) return;
  // The result of the rename is not reported to the game.
  platform::RenameWithoutReplacing(source, *target);
}

void FileCopy(RFunctionCall& call) {
  const std::string from = TextArgument(call, 0), to = TextArgument(call, 1);
  const std::optional<fs::path> checked =
      CheckedWritePath(call, "In Secure mode you cannot copy file " + from + " to " + to, to);
  if (!checked) return;
  const fs::path source = ResolveGamePath(from), target = *checked;
  std::error_code ec;
  // Nothing happens, silently, when the source is not a regular file, the target is a folder or
  // the target already is the source file.
  if (!IsFile(source) || target.empty() || fs::is_directory(target, ec) || fs::equivalent(source, target, ec)) return;
  // The copy is complete before it replaces the target; a failed one keeps the old target.
  std::string reason;
  if (!platform::ReplaceFileWithCopy(source, target, reason))
    call.Error("Failed to copy file " + from + " to " + to + ": " + reason);
}

void DirectoryCreate(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  const std::optional<fs::path> path =
      CheckedWritePath(call, "In Secure mode you cannot create directory " + name, name);
  std::error_code ec;
  // create_directories also makes every missing parent, so a/b/c with none existing makes three
  // folders; an existing folder and any error are both silent.
  if (path && !path->empty()) fs::create_directories(*path, ec);
}

void FileFindNext(RFunctionCall& call) {
  RFileSearch& search = Files(call.runtime).search;
  // The answer is "" when no search is open or every name has already been handed out.
  call.result = code::RValue(std::string());
  // next advances by one per call: with names {a, b}, the calls give "a", then "b", then "".
  if (search.open && search.next < search.names.size()) call.result = code::RValue(search.names[search.next++]);
}

void FileFindFirst(RFunctionCall& call) {
  RFileSearch& search = Files(call.runtime).search;
  const std::string mask = TextArgument(call, 0);
  // A new search replaces any earlier one; a mask holding a NUL byte finds nothing, since a C
  // string would end at it. Argument 1 goes to FindFiles together with the mask.
  search = {true, mask.find('\0') == std::string::npos ? FindFiles(mask, call.Int(1)) : std::vector<std::string>{}, 0};
  // file_find_first answers with the first name, through the same path as file_find_next.
  FileFindNext(call);
}

// Resets the search to closed, with no names and next at 0.
void FileFindClose(RFunctionCall& call) { Files(call.runtime).search = {}; }

void FileAttributesOf(RFunctionCall& call) {
  const fs::path path = ResolveGamePath(TextArgument(call, 0));
  const std::optional<int32_t> bits = path.empty() ? std::nullopt : FileAttributes(path);
  // -1 when the name cannot be resolved or its attributes cannot be read; otherwise 1 when any bit
  // of argument 1 is set, e.g. bits 0x11 with mask 0x10 give 1 and with mask 0x04 give 0.
  call.result = !bits ? -1 : ((*bits & call.Int(1)) != 0 ? 1 : 0);
}

// The name part is chosen by a function-pointer template argument, giving one instantiation per
// filename_ entry.
template <std::string (*Part)(std::string_view)>
void FileNamePart(RFunctionCall& call) {
  call.result = code::RValue(Part(TextArgument(call, 0)));
}
void FileNameChangeExtension(RFunctionCall& call) { call.result = code::RValue(FileNameChangeExt(TextArgument(call, 0), TextArgument(call, 1))); }

// --- Included files -------------------------------------------------------------------------

// The included file of argument 0 with its bytes, or null after `missing`.
const data::CDataFile* IncludedFile(RFunctionCall& call, const char* missing) {
  const std::string name = TextArgument(call, 0);
  // Without a world there are no included files, so every name counts as missing.
  if (call.runtime.world) {
    const data::IncludedFiles& files = call.runtime.world->game.included_files;
    const int32_t index = data::FindIncludedFile(files, name);
    // FindIncludedFile gives a negative index for an unknown name.
    if (index >= 0) return files[static_cast<size_t>(index)].get();
  }
  call.Error(missing);
  return nullptr;
}

bool Exportable(CFiles& files, const data::CDataFile& file) {
  // Only a file whose bytes are stored in the game, and whose name has not been discarded, can be
  // exported; otherwise the export does nothing and reports nothing.
  return file.stored && files.discarded.count(file.file_name) == 0;
}

void WriteBytes(RFunctionCall& call, const fs::path& target, const data::CDataFile& file) {
  // An empty path, or a folder or other non-file at the target, is skipped without a report.
  if (target.empty() || IsOtherThanFile(target)) return;
  std::string reason;
  // ReplaceFile is given the whole stored byte buffer.
  if (!platform::ReplaceFile(target, file.data, reason))
    call.Error("Failed to export file " + file.file_name + ": " + reason);
}

// Where the game's settings put the file: the temporary folder, the
// working folder or the file's own folder.
void ExportIncludeFile(RFunctionCall& call) {
  const data::CDataFile* file = IncludedFile(call, "Trying to export non-existing file.");
  CFiles& files = Files(call.runtime);
  if (!file || !Exportable(files, *file)) return;
  const std::string refusal = "In secure mode you cannot export a data file to " + file->file_name;
  // The write check runs first for every export kind, with the file's own name.
  if (!MayWrite(call, refusal, {file->file_name})) return;
  fs::path target;
  switch (static_cast<data::ExportKind>(file->export_kind)) {
    case data::ExportKind::kTempDirectory:
      // Without a temporary folder for the run, nothing is exported.
      if (files.temp_directory.empty()) return;
      // Only the name part of the stored file name is joined to the folder.
      target = fs::path(files.temp_directory) / FileNameName(file->file_name);
      // In secure mode the joined path must still lie inside the temporary folder.
      if (call.runtime.secure_mode && !StaysInFolder(target, files.temp_directory)) {
        call.Error(refusal);
        return;
      }
      break;
    case data::ExportKind::kFolder:
      // Exporting to a named folder leaves the game folder, so secure mode refuses it.
      if (!MayLeaveGameFolder(call, "In secure mode you cannot export a data file to an indicated directory.")) return;
      // The folder and the name are joined with a backslash and resolved for writing like any game
      // name.
      target = ResolveGamePath(file->export_folder + "\\" + file->file_name, PathUse::kWrite);
      break;
    default:
      // Any other kind writes under the file's own name, through the secure-mode write check.
      if (const std::optional<fs::path> checked = CheckedWritePath(call, refusal, file->file_name))
        target = *checked;
      else
        return;
  }
  WriteBytes(call, target, *file);
}

void ExportIncludeFileLocation(RFunctionCall& call) {
  const data::CDataFile* file = IncludedFile(call, "Trying to export non-existing file.");
  // The secure check runs before the exportable test, so secure mode refuses even a discarded
  // file; a file that cannot be exported is then skipped silently.
  if (!file || !MayLeaveGameFolder(call, "In secure mode you cannot export a file to a location.")) return;
  if (Exportable(Files(call.runtime), *file)) WriteBytes(call, ResolveGamePath(TextArgument(call, 1), PathUse::kWrite), *file);
}

void DiscardIncludeFile(RFunctionCall& call) {
  if (const data::CDataFile* file = IncludedFile(call, "Trying to discard non-existing file."))
    Files(call.runtime).discarded.insert(file->file_name);
}

// --- Programs ------------------------------------------------------------------------------

// A command line's words: blanks separate, double quotes group.
std::vector<std::string> SplitArguments(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  // For the line a "b c" "" the words are a, b c and an empty word; quotes never end up in a word
  // and cannot be escaped, and ab"c d"e gives abc de.
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // any marks that a word has begun even while it is empty, which is how "" yields an empty
      // word.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// A program named with a folder, or found in the game's folder, runs from
// there; a bare name is looked up in PATH.
std::string ProgramPath(const std::string& name) {
  const fs::path path = ResolveGamePath(name);
  // A name with a slash or backslash, a drive letter, or one naming a file in the game's folder
  // runs that file; the "./" prefix keeps a plain relative name such as tool from being taken as a
  // bare program name.
  if (name.find_first_of("\\/") != std::string::npos || HasDriveLetter(name) || IsFile(path)) {
    const std::string native = path.string();
    return native.find('/') == std::string::npos ? "./" + native : native;
  }
  // Any other name is passed on unchanged, to be looked up in PATH.
  return name;
}

void Reap(CFiles& files) {
  // Children that are no longer running are dropped from the list.
  std::erase_if(files.children, [](int child) { return !platform::ProgramRunning(child); });
}

// Waits for the program, keeping the window answering every 50 ms. A stop
// request ends the program (and what it started) with the game.
void WaitFor(RFunctionCall& call, int process) {
  world::CWorld* world = call.runtime.world;
  while (platform::ProgramRunning(process)) {
    // 50000 is the pause in microseconds, the 50 ms above; after a stop request the program is
    // ended and the call returns at once.
    if (!platform::SleepUnlessStopped(50000)) {
      platform::EndProgram(process);
      return;
    }
    // Without a world or an input feed, the loop only sleeps.
    if (world && world->input_feed) world->input_feed->Feed(*world, world::IInputFeed::Moment::kMessages);
  }
}

// The error of a program or file that could not be started.
std::string CannotExecute(const std::string& name) {
  const std::string why = platform::ProgramStartFailure();
  // For example, "Cannot execute tool: " followed by the reason, or just "Cannot execute tool"
  // when the platform gives no reason.
  return "Cannot execute " + name + (why.empty() ? "" : ": " + why);
}

void ExecuteProgram(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  if (!MayLeaveGameFolder(call, "In Secure mode you cannot execute program " + name)) return;
  CFiles& files = Files(call.runtime);
  // Finished children are reaped before a new one can be added, so the list does not fill with
  // ended programs.
  Reap(files);
  // Argument 2 counts as true from 0.5 on, so 1 waits and 0.4 does not.
  const bool wait = call.Real(2) >= 0.5;
  // A waited-for program is tied to the runner's life; one started without waiting may outlive it
  // and is kept in children.
  const platform::ProgramLife life = wait ? platform::ProgramLife::kEndsWithRunner : platform::ProgramLife::kOutlivesRunner;
  // A NUL in the name counts as a start failure; argument 1 is split into words by SplitArguments.
  const int process = name.find('\0') == std::string::npos
                          ? platform::StartProgram(ProgramPath(name), SplitArguments(TextArgument(call, 1)), life)
                          : -1;
  if (process < 0) {
    call.Error(CannotExecute(name));
    return;
  }
  if (wait)
    WaitFor(call, process);
  else
    files.children.push_back(process);
}

// A file or address, opened as the desktop would open it.
void ExecuteShell(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  if (!MayLeaveGameFolder(call, "In Secure mode you cannot execute program " + name)) return;
  CFiles& files = Files(call.runtime);
  Reap(files);
  const fs::path path = ResolveGamePath(name);
  std::error_code ec;
  // An existing resolved path is passed on as such; otherwise the raw name, such as an address, is
  // passed unchanged.
  const std::string target = !path.empty() && fs::exists(path, ec) ? path.string() : name;
  // An empty name, or one with a NUL, is not started and is reported as a start failure.
  const int process = name.empty() || name.find('\0') != std::string::npos
                          ? -1
                          : platform::StartProgram("xdg-open", {target});
  if (process < 0) {
    call.Error(CannotExecute(name));
    return;
  }
  // Shell starts are never waited for; they join the children list.
  files.children.push_back(process);
}

// --- Command line, environment, disks -------------------------------------------------------

void ParameterCount(RFunctionCall& call) {
  const auto& parameters = Files(call.runtime).parameters;
  // parameters[0] is the game itself, so {game, -a, -b} counts 2; an empty list counts 0.
  call.result = parameters.empty() ? 0 : static_cast<double>(parameters.size() - 1);
}

void ParameterString(RFunctionCall& call) {
  const auto& parameters = Files(call.runtime).parameters;
  const int32_t n = call.Int(0);
  // Index 0 returns the game; an index out of range returns "".
  call.result = code::RValue(n >= 0 && n < static_cast<int32_t>(parameters.size()) ? parameters[static_cast<size_t>(n)]
                                                                                   : std::string());
}

void EnvironmentGetVariable(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  // getenv takes a C string, so a name with a NUL gets "", as an unset variable does.
  const char* value = name.find('\0') == std::string::npos ? std::getenv(name.c_str()) : nullptr;
  call.result = code::RValue(std::string(value ? value : ""));
}

// The folder a drive argument stands for: the working folder without one,
// else the drive's folder or, while that does not exist yet, the nearest
// folder above it.
fs::path DiskFolder(const RFunctionCall& call) {
  // Only the first character of the drive argument counts, so "C:" gives 'C'.
  const std::string drive = call.count > 0 ? TextArgument(call, 0) : std::string();
  // No argument, or an empty one, means the working folder.
  if (drive.empty()) return ".";
  const char letter = drive[0];
  // A first character that is not a letter yields an empty path, which DiskSpace answers with -1.
  if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return {};
  fs::path folder = DriveFolder(letter);
  std::error_code ec;
  // Walks up while the folder does not exist, and stops at a root, whose parent is itself, or at a
  // relative path with no parent left.
  while (!folder.empty() && !fs::exists(folder, ec) && folder.has_parent_path() && folder != folder.parent_path())
    folder = folder.parent_path();
  return folder;
}

template <bool Free>
void DiskSpace(RFunctionCall& call) {
  call.result = -1;
  const fs::path folder = DiskFolder(call);
  std::error_code ec;
  // An empty folder, like any error from space, keeps the result at -1 through the test below.
  const fs::space_info space = fs::space(folder.empty() ? fs::path("/nonexistent-drive") : folder, ec);
  // disk_free gives the bytes available to this process, and disk_size the total capacity in
  // bytes.
  if (!ec && !folder.empty()) call.result = static_cast<double>(Free ? space.available : space.capacity);
}

constexpr RFunctionHandler kFileSystem[] = {
    {"file_exists", FileExists},
    {"directory_exists", DirectoryExists},
    {"file_delete", FileDelete},
    {"file_rename", FileRename},
    {"file_copy", FileCopy},
    {"directory_create", DirectoryCreate},
    {"file_find_first", FileFindFirst},
    {"file_find_next", FileFindNext},
    {"file_find_close", FileFindClose},
    {"file_attributes", FileAttributesOf},
    {"filename_name", FileNamePart<FileNameName>},
    {"filename_path", FileNamePart<FileNamePath>},
    {"filename_dir", FileNamePart<FileNameDir>},
    {"filename_drive", FileNamePart<FileNameDrive>},
    {"filename_ext", FileNamePart<FileNameExt>},
    {"filename_change_ext", FileNameChangeExtension},
    {"export_include_file", ExportIncludeFile},
    {"export_include_file_location", ExportIncludeFileLocation},
    {"discard_include_file", DiscardIncludeFile},
    {"execute_program", ExecuteProgram},
    {"execute_shell", ExecuteShell},
    {"parameter_count", ParameterCount},
    {"parameter_string", ParameterString},
    {"environment_get_variable", EnvironmentGetVariable},
    {"disk_free", DiskSpace<true>},
    {"disk_size", DiskSpace<false>},
};

}  // namespace

std::span<const RFunctionHandler> FileSystemHandlers() { return kFileSystem; }

}  // namespace brixel::system::detail
