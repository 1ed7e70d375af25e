// Native libraries through dlopen and calls through libffi, loaded when a
// game first defines a native function (see Platform_OnDemand.h); see
// Platform_Library.h.
#include "platform/Platform_Library.h"

#include <dlfcn.h>
#include <elf.h>
#include <ffi.h>

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

// libffi's functions and the two argument types calls use.
struct RFfi {
  decltype(&::ffi_prep_cif) ffi_prep_cif = nullptr;
  decltype(&::ffi_call) ffi_call = nullptr;
  ffi_type* ffi_type_double = nullptr;
  ffi_type* ffi_type_pointer = nullptr;
};

// Filled once by LoadFfiTable under LoadFfi's once_flag and only read after that call returns.
// Once g_ffi_failure is set, it stays set for the rest of the run.
RFfi g_ffi;
std::string g_ffi_failure;  // why the library could not be loaded

// Binds every symbol even after one is missing, but g_ffi_failure keeps the first problem, so
// LoadFfi refuses the whole table and a partly filled table is never used.
void LoadFfiTable() {
  void* handle = OpenOnDemand("native call", kFfiSoname, "BRIXEL_FFI_LIBRARY", g_ffi_failure);
  if (!handle) return;
  const auto find = [handle](const char* name) {
    void* found = dlsym(handle, name);
    // The empty check keeps the earliest message, whether it came from OpenOnDemand or from the
    // first missing symbol.
    if (!found && g_ffi_failure.empty()) g_ffi_failure = std::string("the native call library lacks ") + name;
    return found;
  };
  g_ffi.ffi_prep_cif = reinterpret_cast<decltype(g_ffi.ffi_prep_cif)>(find("ffi_prep_cif"));
  g_ffi.ffi_call = reinterpret_cast<decltype(g_ffi.ffi_call)>(find("ffi_call"));
  // These two are data symbols, so dlsym gives the address of libffi's ffi_type objects
  // themselves, which is what the argument and return type arrays need.
  g_ffi.ffi_type_double = static_cast<ffi_type*>(find("ffi_type_double"));
  g_ffi.ffi_type_pointer = static_cast<ffi_type*>(find("ffi_type_pointer"));
}

// libffi, loaded the first time; null with `error` when it cannot be.
const RFfi* LoadFfi(std::string& error) {
  // call_once makes concurrent first callers wait until loading ends, so every caller sees the
  // same finished table or failure.
  static std::once_flag once;
  std::call_once(once, LoadFfiTable);
  if (g_ffi_failure.empty()) return &g_ffi;
  error = g_ffi_failure;
  return nullptr;
}

// Reads `count` bytes at `offset`; false when the file ends before.
bool ReadAt(std::ifstream& file, uint64_t offset, void* out, size_t count) {
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
  // A file shorter than offset + count yields fewer bytes than asked, and that counts as a
  // failure.
  return file.gcount() == static_cast<std::streamsize>(count);
}

template <class Header, class Segment>
std::string CheckSegments(std::ifstream& file, uint64_t size) {
  Header header{};
  // Reads from offset 0; CheckElfLibrary has already checked the magic and chosen the class that
  // matches this header layout.
  if (!ReadAt(file, 0, &header, sizeof header)) return "its header is cut off";
  // With no program headers, no part can lie past the end, so the file counts as whole.
  if (header.e_phnum == 0) return "";
  // Records are read as sizeof(Segment) bytes, so any other entry size would misread every record
  // after the first.
  if (header.e_phentsize != sizeof(Segment)) return "its program headers have an unknown size";
  // Computed in 64 bits: e_phnum is at most 65535 and an Elf64_Phdr is 56 bytes, so it cannot
  // overflow. For example, e_phoff 64 with 9 headers gives 64 + 504 = 568, which must not exceed
  // size.
  const uint64_t table_end = uint64_t{header.e_phoff} + uint64_t{header.e_phnum} * sizeof(Segment);
  if (header.e_phoff > size || table_end > size) return "its program headers are cut off";
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Segment segment{};
    if (!ReadAt(file, header.e_phoff + uint64_t{i} * sizeof(Segment), &segment, sizeof segment))
      return "its program headers are cut off";
    const uint64_t offset = segment.p_offset, length = segment.p_filesz;
    // offset ≤ size is tested first, so size - offset cannot wrap. Example: size 1000, offset 900,
    // p_filesz 200: 200 > 100, so the message reports byte 1100.
    if (offset > size || length > size - offset)
      return "it is cut off: " + std::to_string(size) + " bytes, where a part reaches to byte " +
             std::to_string(offset + length);
  }
  return "";
}

}  // namespace

std::string CheckElfLibrary(const std::filesystem::path& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // A missing or unreadable file yields the system's message for the error.
  if (error) return error.message();
  std::ifstream file(path, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!ReadAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return "it is not an ELF file";
  // EI_CLASS picks the 32- or 64-bit structures, and both are checked by the same template.
  switch (ident[EI_CLASS]) {
    case ELFCLASS64: return CheckSegments<Elf64_Ehdr, Elf64_Phdr>(file, size);
    case ELFCLASS32: return CheckSegments<Elf32_Ehdr, Elf32_Phdr>(file, size);
    default: return "its ELF class is unknown";
  }
}

std::unique_ptr<NativeLibrary> NativeLibrary::Open(const std::filesystem::path& path, std::string& error) {
  // The loader maps the file's parts without checking them against its
  // size: a cut-off file would crash the whole program when touched.
  if (const std::string problem = CheckElfLibrary(path); !problem.empty()) {
    error = "The library " + path.filename().string() + " cannot be loaded: " + problem;
    return nullptr;
  }
  // RTLD_LOCAL keeps two games' libraries (or two libraries of one game)
  // from answering each other's symbol lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    // dlerror describes the most recent dl failure; the fallback covers it returning null.
    error = reason ? reason : "the library cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(handle));
}

NativeLibrary::~NativeLibrary() { dlclose(handle_); }

void* NativeLibrary::Symbol(const std::string& name) const {
  // Clears any earlier dl error so that a later dlerror call reports only this lookup.
  dlerror();
  return dlsym(handle_, name.c_str());
}

std::string NativeCallFailure() {
  std::string why;
  if (LoadFfi(why)) return {};
  // LoadFfi failed, so why is non-empty. The first letter is raised so the message starts a
  // sentence.
  why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  return why;
}

bool CallNative(void* entry, std::span<const NativeArgument> arguments, NativeKind result, NativeResult& out) {
  // Checked before filling the fixed arrays below, which hold kMaxNativeArguments entries.
  if (!entry || arguments.size() > static_cast<size_t>(kMaxNativeArguments)) return false;
  std::string ignored;
  const RFfi* ffi = LoadFfi(ignored);
  if (!ffi) return false;
  // libffi reads only the first arguments.size() entries of types and values.
  std::array<ffi_type*, kMaxNativeArguments> types{};
  std::array<void*, kMaxNativeArguments> values{};
  std::array<double, kMaxNativeArguments> reals{};
  std::array<const char*, kMaxNativeArguments> texts{};
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].kind == NativeKind::kString) {
      // A null text is passed as an empty string, so the callee always receives a readable
      // pointer.
      texts[i] = arguments[i].text ? arguments[i].text : "";
      types[i] = ffi->ffi_type_pointer;
      // libffi's values point at where each argument is stored: for a string, at the pointer in
      // texts, not at its characters.
      values[i] = &texts[i];
    } else {
      reals[i] = arguments[i].real;
      types[i] = ffi->ffi_type_double;
      values[i] = &reals[i];
    }
  }
  ffi_cif cif;
  ffi_type* return_type = result == NativeKind::kString ? ffi->ffi_type_pointer : ffi->ffi_type_double;
  if (ffi->ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(arguments.size()), return_type, types.data()) !=
      FFI_OK)
    return false;
  if (result == NativeKind::kString) {
    const char* text = nullptr;
    // libffi stores the returned pointer in text; its bytes are copied into out.text before
    // returning.
    ffi->ffi_call(&cif, FFI_FN(entry), &text, values.data());
    out.text = text ? text : "";
  } else {
    double real = 0;
    ffi->ffi_call(&cif, FFI_FN(entry), &real, values.data());
    out.real = real;
  }
  return true;
}

LibraryFormat DetectLibraryFormat(const std::filesystem::path& path) {
  std::error_code error;
  // A directory, or a path that cannot be examined, also counts as missing.
  if (!std::filesystem::is_regular_file(path, error)) return LibraryFormat::kMissing;
  std::ifstream file(path, std::ios::binary);
  // Zeroed so bytes a short file never supplies cannot match a signature.
  char head[4] = {};
  file.read(head, sizeof head);
  // ELF needs all four magic bytes, while the Windows "MZ" test needs only two, so a two-byte file
  // can still be kWindows.
  if (file.gcount() >= 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return LibraryFormat::kElf;
  if (file.gcount() >= 2 && head[0] == 'M' && head[1] == 'Z') return LibraryFormat::kWindows;
  return LibraryFormat::kOther;
}

}  // namespace brixel::platform
