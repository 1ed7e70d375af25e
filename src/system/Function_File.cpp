// Binary files, text files and the single text file of the old file
// functions; the family state. See Function_File.h.
#include "system/Function_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "code/Code_Arguments.h"
#include "code/Function_Main.h"
#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Registry.h"
#include "system/File_Ini.h"
#include "system/File_Name.h"
#include "system/Function_File_Internal.h"
#include "system/Secure_Mode.h"

namespace brixel::system {

using code::TextArgument;

// Defined here rather than in the header because CFiles holds unique_ptrs to CIniFile,
// IRegistryStore and IClipboard, which the header only forward-declares; building and destroying
// those members needs the complete types this file includes.
CFiles::CFiles() = default;

namespace {

// Closes the file; one open for writing replaces the old file now. False
// with `reason` set when that failed (the old file is then kept).
bool CloseBinary(RBinaryFile& file, std::string& reason) {
  // ok collects both steps, so a failed fclose and a failed Commit each make the result false;
  // reason holds whatever the later failing step wrote.
  bool ok = true;
  if (file.file && std::fclose(file.file) != 0) {
    ok = false;
    reason = std::strerror(errno);
    // Fail is given the errno of the failed close before Commit is called on the next line.
    if (file.replacing) file.replacing->Fail(errno);
  }
  // Commit comes first in the && so it runs even when fclose already failed; with ok first, a
  // failed close would skip Commit entirely.
  if (file.replacing) ok = file.replacing->Commit(reason) && ok;
  // Resetting the whole record clears file, so FreeSlot and Binary see the slot as closed, drops
  // the CReplacingFile, and keeps a second close of this slot from calling fclose again.
  file = {};
  return ok;
}

}  // namespace

CFiles::~CFiles() {
  std::string ignored;  // the game has ended: nobody is left to tell
  // Every slot goes through CloseBinary, so files the game left open are still committed; a closed
  // slot has no file and no replacing and is only reset.
  for (RBinaryFile& file : binary) CloseBinary(file, ignored);
}

CFiles& Files(code::CRuntime& runtime) {
  // The state is made on the first call and shared by every later call on the same runtime.
  if (!runtime.files) runtime.files = std::make_shared<CFiles>();
  return *runtime.files;
}


namespace {

using detail::RFunctionCall;

// --- Binary files ------------------------------------------------------------------------

// Opens without blocking on a FIFO and refuses anything but a regular file.
// A file opened for writing is a copy of the old one (or empty, when there
// is none), which replaces it at closing.
bool OpenBinary(const std::filesystem::path& path, int32_t mode, RBinaryFile& out) {
  // An empty path opens nothing and leaves out untouched.
  if (path.empty()) return false;
  out = {};
  // Mode 0 reads, 1 writes and 2 does both: readable for 0 and 2, writable for 1 and 2. Even mode
  // 1 starts from a copy of the old contents (kCopyOfOld); file_bin_rewrite is what empties it.
  out.readable = mode != 1;
  out.writable = mode != 0;
  if (mode != 0) {
    std::string reason;
    out.replacing = platform::CReplacingFile::Open(path, platform::ReplaceStart::kCopyOfOld, reason);
    // The stream gets a duplicate of the descriptor, so the fclose in CloseBinary closes only the
    // duplicate and the CReplacingFile keeps its own descriptor for Commit.
    const int fd = out.replacing ? ::dup(out.replacing->Descriptor()) : -1;
    // A dup shares its file offset with the original, so the offset is moved to the start; the
    // stream is always "r+b", and only the readable flag keeps mode 1 from reading.
    if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0) out.file = ::fdopen(fd, "r+b");
    if (fd >= 0 && !out.file) ::close(fd);
    // On any failure the record is reset, which also drops the CReplacingFile, so the slot stays
    // free.
    if (!out.file) out = {};
    return out.file != nullptr;
  }
  // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; O_CLOEXEC closes the
  // descriptor in any program this process executes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Testing the opened descriptor rather than the path means the file checked is the very file
  // read, even if the name changes in between; folders, FIFOs and devices are refused.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.file = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor unowned, so it is closed here.
  if (!out.file) ::close(fd);
  return out.file != nullptr;
}

// Returns the lowest free index, 0 to 31, which callers turn into the handle index + 1; with all
// 32 taken it reports once and returns -1. The predicate differs per table: a null FILE for binary
// files, kClosed for text files.
int32_t FreeSlot(const RFunctionCall& call, const auto& table, auto is_free) {
  for (int32_t i = 0; i < kMaxOpenFiles; ++i)
    if (is_free(table[static_cast<size_t>(i)])) return i;
  call.Error("Cannot open another file (maximum exceeded).");
  return -1;
}

// The open binary file of argument 0, or null after reporting `message`.
RBinaryFile* Binary(RFunctionCall& call, const char* message) {
  // Handles run from 1 to 32 and map to index handle - 1, so handle 3 is binary[2]; 0, 33 or a
  // closed slot all report message.
  const int32_t handle = call.Int(0);
  CFiles& files = Files(call.runtime);
  if (handle >= 1 && handle <= kMaxOpenFiles && files.binary[static_cast<size_t>(handle - 1)].file)
    return &files.binary[static_cast<size_t>(handle - 1)];
  call.Error(message);
  return nullptr;
}

void FileBinOpen(RFunctionCall& call) {
  // -1 remains the result on every failure path below.
  call.result = -1;
  const std::string name = TextArgument(call, 0);
  int32_t mode = call.Int(1);
  // Modes outside 0 to 2 fall back to 0, so mode 7 opens for reading only.
  if (mode < 0 || mode > 2) mode = 0;
  CFiles& files = Files(call.runtime);
  // The free slot is found before the name is checked, so a full table is reported even for a name
  // that secure mode would refuse.
  const int32_t slot = FreeSlot(call, files.binary, [](const RBinaryFile& f) { return f.file == nullptr; });
  if (slot < 0) return;
  std::filesystem::path path;
  // Reading resolves the name without the write check; writing (1) and updating (2) must pass
  // WritePath, and an empty optional from it ends the call.
  if (mode == 0) {
    path = ResolveGamePath(name);
  } else if (auto checked = WritePath(call, name, kWriteRefusal, mode == 2 ? PathUse::kUpdate : PathUse::kWrite)) {
    path = *checked;
  } else {
    return;
  }
  // A file opened only for reading must exist: reading never creates one.
  if (!OpenBinary(path, mode, files.binary[static_cast<size_t>(slot)])) {
    call.Error("Error opening binary file.");
    return;
  }
  // The handle is slot + 1, so the first slot, 0, gives handle 1.
  call.result = slot + 1;
}

void FileBinRewrite(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "Trying to rewrite unopened file.");
  if (!file) return;
  // The stream is flushed before the truncate so that buffered bytes cannot land afterwards at
  // their old offsets; the seek then puts the next access at byte 0. A file opened with mode 0 is
  // never writable and reports.
  if (!file->writable || std::fflush(file->file) != 0 || ::ftruncate(::fileno(file->file), 0) != 0 ||
      std::fseek(file->file, 0, SEEK_SET) != 0)
    call.Error("Error rewriting file.");
}

void FileBinClose(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "Trying to close unopened file.");
  if (!file) return;
  std::string reason;
  if (!CloseBinary(*file, reason)) call.Error("Error closing file.");
}

void FileBinSize(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "File is not opened.");
  if (!file) return;
  struct stat info {};
  // Flushing first makes bytes still held in the stdio buffer count in st_size.
  if (std::fflush(file->file) != 0 || ::fstat(::fileno(file->file), &info) != 0) {
    call.Error("Error retrieving file size.");
    return;
  }
  call.result = static_cast<double>(info.st_size);
}

void FileBinPosition(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "File is not opened.");
  if (!file) return;
  // ftell includes the buffered position, so unflushed writes are counted.
  const long position = std::ftell(file->file);
  if (position < 0) {
    call.Error("Error retrieving file size.");
    return;
  }
  call.result = static_cast<double>(position);
}

void FileBinSeek(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "File is not opened.");
  if (!file) return;
  // nearbyint rounds in the current rounding mode, by default to nearest with ties to even, so 2.5
  // seeks to 2 and 3.5 to 4.
  const double position = std::nearbyint(call.Real(1));
  // The negated range test also rejects NaN; 9.0e15 lies below 2^53, where a double still holds
  // every integer. fseek accepts positions past the end.
  if (!(position >= 0 && position <= 9.0e15) || std::fseek(file->file, static_cast<long>(position), SEEK_SET) != 0)
    call.Error("Error seeking.");
}

void FileBinReadByte(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "File is not opened.");
  if (!file) return;
  // A file opened with mode 1 is treated as being at its end, so it reports.
  const int byte = file->readable ? std::fgetc(file->file) : EOF;
  // End of file and read errors both arrive as EOF; clearerr drops the indicators so they do not
  // linger into later calls.
  if (byte == EOF) {
    std::clearerr(file->file);
    call.Error("Error reading byte.");
    return;
  }
  call.result = byte;
}

void FileBinWriteByte(RFunctionCall& call) {
  RBinaryFile* file = Binary(call, "File is not opened.");
  if (!file) return;
  // Only the low 8 bits are written: 300 gives 44 and -1 gives 255.
  const int byte = static_cast<int>(static_cast<uint32_t>(call.Int(1)) & 0xFF);
  if (!file->writable || std::fputc(byte, file->file) == EOF) {
    // A failed write on a writable file passes errno to the replacing file's Fail; the refusal of
    // a file that is not writable touches nothing.
    if (file->writable && file->replacing) file->replacing->Fail(errno);
    std::clearerr(file->file);
    call.Error("Error writing byte.");
  }
}

// --- Text files ----------------------------------------------------------------------------

struct TextOpenKind {
  TextOpen how;
  const char* refusal;  // secure mode
  const char* failure;
  // Passed to WritePath; appending uses kUpdate, like binary mode 2.
  PathUse use;
};
// The read kind's refusal is empty because reading never goes through WritePath.
constexpr TextOpenKind kOpenRead{TextOpen::kRead, "", "Error opening file for reading.", PathUse::kRead};
constexpr TextOpenKind kOpenWrite{TextOpen::kWrite, "In secure mode you cannot write file ",
                                  "Error opening file for writing.", PathUse::kWrite};
constexpr TextOpenKind kOpenAppend{TextOpen::kAppend, "In secure mode you cannot append to file ",
                                   "Error opening file for appending.", PathUse::kUpdate};

// Opens `file` as `kind` says; false after any report.
bool OpenText(RFunctionCall& call, CTextFile& file, const TextOpenKind& kind) {
  const std::string name = TextArgument(call, 0);
  std::filesystem::path path;
  if (kind.how == TextOpen::kRead) {
    path = ResolveGamePath(name);
    std::error_code ec;
    // A missing file fails without a report, so file_text_open_read simply returns -1.
    if (path.empty() || !std::filesystem::exists(path, ec)) return false;  // missing: -1 without a word
  } else if (auto checked = WritePath(call, name, kind.refusal, kind.use)) {
    path = *checked;
  } else {
    // An empty optional from WritePath ends the open without the failure message below.
    return false;
  }
  // Only a failure of Open itself gets kind.failure.
  if (file.Open(path, kind.how)) return true;
  call.Error(kind.failure);
  return false;
}

// The kind is a reference template argument, so each of the three table entries is its own
// function with its settings fixed at compile time.
template <const TextOpenKind& Kind>
void FileTextOpen(RFunctionCall& call) {
  call.result = -1;
  CFiles& files = Files(call.runtime);
  const int32_t slot = FreeSlot(call, files.text, [](const CTextFile& f) { return f.Mode() == TextMode::kClosed; });
  // OpenText runs only when a slot was found, and the handle slot + 1 is set only on success.
  if (slot >= 0 && OpenText(call, files.text[static_cast<size_t>(slot)], Kind)) call.result = slot + 1;
}

// A file written to replaces the old one at closing; a failure keeps the old
// one and is reported.
void CloseText(RFunctionCall& call, CTextFile& file) {
  std::string reason;
  // Close's reason is dropped; only the generic message reaches the game.
  if (!file.Close(reason)) call.Error("Error closing file.");
}

void FileTextClose(RFunctionCall& call) {
  const int32_t handle = call.Int(0);
  // Only the range is checked here; a handle in range whose file is already closed is still passed
  // to Close.
  if (handle < 1 || handle > kMaxOpenFiles) {
    call.Error("Trying to close unexisting text file.");
    return;
  }
  CloseText(call, Files(call.runtime).text[static_cast<size_t>(handle - 1)]);
}

// The text file of a handle call (argument 0) or of an old-function call,
// open in `mode`; null after reporting otherwise.
enum class TextTarget { kHandle, kOldFile };

template <TextTarget Target>
CTextFile* TextFile(RFunctionCall& call, TextMode mode) {
  CFiles& files = Files(call.runtime);
  CTextFile* file = nullptr;
  // The old-file form ignores argument 0 and always uses old_file; the handle form maps handles 1
  // to 32 to text[handle - 1].
  if constexpr (Target == TextTarget::kOldFile) {
    file = &files.old_file;
  } else {
    const int32_t handle = call.Int(0);
    if (handle >= 1 && handle <= kMaxOpenFiles) file = &files.text[static_cast<size_t>(handle - 1)];
  }
  // The mode must match exactly: a closed file, a file open in another mode or an out-of-range
  // handle all fall through to the report.
  if (file && file->Mode() == mode) return file;
  // The two families keep their own wording of the same message.
  if constexpr (Target == TextTarget::kOldFile)
    call.Error(mode == TextMode::kRead ? "File not opened for reading." : "File not opened for writing.");
  else
    call.Error(mode == TextMode::kRead ? "File is not opened for reading." : "File is not opened for writing.");
  return nullptr;
}

// The value argument of a write: after the handle, or first for the old file.
template <TextTarget Target>
constexpr int32_t kValueArgument = Target == TextTarget::kHandle ? 1 : 0;

template <TextTarget Target>
void ReadString(RFunctionCall& call) {
  if (CTextFile* file = TextFile<Target>(call, TextMode::kRead)) call.result = code::RValue(file->ReadString());
}
template <TextTarget Target>
void ReadReal(RFunctionCall& call) {
  if (CTextFile* file = TextFile<Target>(call, TextMode::kRead)) call.result = file->ReadReal();
}
template <TextTarget Target>
void ReadLine(RFunctionCall& call) {
  if (CTextFile* file = TextFile<Target>(call, TextMode::kRead)) file->ReadLine();
}
template <TextTarget Target>
void Eof(RFunctionCall& call) {
  // Eof and Eoln start at 1, so a file that is not open for reading reads as being at its end
  // after the report.
  call.result = 1;
  if (CTextFile* file = TextFile<Target>(call, TextMode::kRead)) call.result = file->Eof() ? 1 : 0;
}
template <TextTarget Target>
void Eoln(RFunctionCall& call) {
  call.result = 1;
  if (CTextFile* file = TextFile<Target>(call, TextMode::kRead)) call.result = file->Eoln() ? 1 : 0;
}

void WriteText(RFunctionCall& call, CTextFile* file, const std::string& text) {
  // A null file has already been reported by TextFile, so it is skipped here without a second
  // message.
  if (file && !file->Write(text)) call.Error("Error writing to file.");
}
template <TextTarget Target>
void WriteString(RFunctionCall& call) {
  WriteText(call, TextFile<Target>(call, TextMode::kWrite), TextArgument(call, kValueArgument<Target>));
}
template <TextTarget Target>
void WriteReal(RFunctionCall& call) {
  WriteText(call, TextFile<Target>(call, TextMode::kWrite), TextReal(call.Real(kValueArgument<Target>)));
}
template <TextTarget Target>
void WriteLine(RFunctionCall& call) {
  // Line ends are always written as CR LF.
  WriteText(call, TextFile<Target>(call, TextMode::kWrite), "\r\n");
}

// The old functions first close their one file.
template <const TextOpenKind& Kind>
void FileOpen(RFunctionCall& call) {
  CTextFile& file = Files(call.runtime).old_file;
  // Closing first frees the single old file for the new open, so any earlier old file is closed by
  // every open.
  CloseText(call, file);
  // The old open functions give no result, so the return value of OpenText is not used.
  OpenText(call, file, Kind);
}
void FileClose(RFunctionCall& call) { CloseText(call, Files(call.runtime).old_file); }

// Short names for the template arguments in the table below.
constexpr auto kHandle = TextTarget::kHandle;
constexpr auto kOld = TextTarget::kOldFile;

// Each script function name with its handler; the handle forms take the handle as argument 0,
// while the old forms act on old_file and take none.
constexpr code::RFunctionHandler kFiles[] = {
    {"file_bin_open", FileBinOpen},
    {"file_bin_rewrite", FileBinRewrite},
    {"file_bin_close", FileBinClose},
    {"file_bin_size", FileBinSize},
    {"file_bin_position", FileBinPosition},
    {"file_bin_seek", FileBinSeek},
    {"file_bin_read_byte", FileBinReadByte},
    {"file_bin_write_byte", FileBinWriteByte},
    {"file_text_open_read", FileTextOpen<kOpenRead>},
    {"file_text_open_write", FileTextOpen<kOpenWrite>},
    {"file_text_open_append", FileTextOpen<kOpenAppend>},
    {"file_text_close", FileTextClose},
    {"file_text_read_string", ReadString<kHandle>},
    {"file_text_read_real", ReadReal<kHandle>},
    {"file_text_readln", ReadLine<kHandle>},
    {"file_text_eof", Eof<kHandle>},
    {"file_text_eoln", Eoln<kHandle>},
    {"file_text_write_string", WriteString<kHandle>},
    {"file_text_write_real", WriteReal<kHandle>},
    {"file_text_writeln", WriteLine<kHandle>},
    {"file_open_read", FileOpen<kOpenRead>},
    {"file_open_write", FileOpen<kOpenWrite>},
    {"file_open_append", FileOpen<kOpenAppend>},
    {"file_close", FileClose},
    {"file_read_string", ReadString<kOld>},
    {"file_read_real", ReadReal<kOld>},
    {"file_readln", ReadLine<kOld>},
    {"file_eof", Eof<kOld>},
    {"file_eoln", Eoln<kOld>},
    {"file_write_string", WriteString<kOld>},
    {"file_write_real", WriteReal<kOld>},
    {"file_writeln", WriteLine<kOld>},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {

// The file family's units together.
std::span<const RFunctionHandler> FileHandlers() {
  // The static is built once, on the first call, and the language makes that initialisation
  // thread-safe.
  static const std::vector<RFunctionHandler> handlers = [] {
    // This unit's handlers come first, then the file-system, INI and registry tables in that
    // order.
    std::vector<RFunctionHandler> all(std::begin(system::kFiles), std::end(system::kFiles));
    for (auto table : {system::detail::FileSystemHandlers(), system::detail::IniHandlers(),
                       system::detail::RegistryHandlers()})
      all.insert(all.end(), table.begin(), table.end());
    return all;
  }();
  // The span views the static vector, so it stays valid for the rest of the program.
  return handlers;
}

}  // namespace brixel::code
