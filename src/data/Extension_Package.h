// Extension packages as stored: each package carries files (libraries, script
// files, action libraries, other files) that declare functions and constants.
// The files' bytes follow the declarations in one raw block, behind a seed,
// under the seeded byte substitution. Preparing packages (writing the files,
// binding functions) is the extensions module's business.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kExtensionVersion = 700;
constexpr int32_t kExtensionArgumentKinds = 17;

enum class ExtensionFileKind : int32_t { kLibrary = 1, kScriptFile = 2, kActionLibrary = 3, kOther = 4 };
constexpr int32_t kExtensionString = 1;
constexpr int32_t kExtensionReal = 2;

struct CExtensionFunction {
  std::string name;
  std::string external_name;  // empty means the same as the name
  int32_t calling_convention = 12;  // 12 = cdecl, anything else stdcall
  int32_t id = 0;
  int32_t argument_count = 0;  // -1 = variable
  std::array<int32_t, kExtensionArgumentKinds> argument_kinds;
  int32_t result_kind = kExtensionReal;
  std::string code;  // the body of a script-file function

  CExtensionFunction() { argument_kinds.fill(kExtensionReal); }

  template <class IO>
  bool Transfer(IO& io);
  bool operator==(const CExtensionFunction&) const = default;
};

struct CExtensionConstant {
  std::string name;
  std::string value;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kExtensionVersion)) return false;
    io.String(name);
    io.String(value);
    return true;
  }
  bool operator==(const CExtensionConstant&) const = default;
};

struct CExtensionFile {
  std::string file_name;
  int32_t kind = static_cast<int32_t>(ExtensionFileKind::kOther);
  std::string init_function;
  std::string final_function;
  std::vector<CExtensionFunction> functions;
  std::vector<CExtensionConstant> constants;
  std::vector<uint8_t> data;  // the file's bytes; none for action libraries

  bool HasData() const { return kind != static_cast<int32_t>(ExtensionFileKind::kActionLibrary); }

  template <class IO>
  bool Transfer(IO& io);
  bool operator==(const CExtensionFile&) const = default;
};

class CExtensionPackage {
 public:
  std::string name;
  std::string folder_name;
  std::vector<CExtensionFile> files;
  int32_t seed = 0;  // of the substitution over the file data

  template <class IO>
  bool Transfer(IO& io);
  bool operator==(const CExtensionPackage&) const = default;
};

// The file data block: the seed, then one compressed block per file that has
// data, all but the seed and the byte after it substituted under the seed.
bool ReadExtensionData(CStream& block, CExtensionPackage& package);
CStream WriteExtensionData(const CExtensionPackage& package);

// Reading a package trims function names, gives an empty external name the
// function's name, makes every argument of a function with five or more
// arguments a real, and reads any result kind but a string as a real.
void NormaliseFunction(CExtensionFunction& function);

// A record inside a package with another version cannot be skipped (its length
// is not stored), so it fails the whole package.
template <class IO>
bool CExtensionFunction::Transfer(IO& io) {
  if (!io.Version(kExtensionVersion)) return false;
  io.String(name);
  io.String(external_name);
  io.Int(calling_convention);
  io.Int(id);
  io.Int(argument_count);
  for (int32_t& kind : argument_kinds) io.Int(kind);
  io.Int(result_kind);
  if constexpr (IO::kReading) NormaliseFunction(*this);
  return true;
}

template <class IO>
bool CExtensionFile::Transfer(IO& io) {
  if (!io.Version(kExtensionVersion)) return false;
  io.String(file_name);
  io.Int(kind);
  io.String(init_function);
  io.String(final_function);
  bool ok = true;
  io.List(functions, 96, [&](auto& f, CExtensionFunction& fn) { ok = ok && fn.Transfer(f); });
  io.List(constants, 12, [&](auto& f, CExtensionConstant& c) { ok = ok && c.Transfer(f); });
  return ok;
}

template <class IO>
bool CExtensionPackage::Transfer(IO& io) {
  if (!io.Version(kExtensionVersion)) return false;
  io.String(name);
  io.String(folder_name);
  bool ok = true;
  io.List(files, 28, [&](auto& f, CExtensionFile& file) { ok = ok && file.Transfer(f); });
  if (!ok) return false;
  if constexpr (IO::kReading) {
    CStream block = io.Stream().ReadRawBlock();
    return ReadExtensionData(block, *this);
  } else {
    io.Stream().WriteRawBlock(WriteExtensionData(*this));
    return true;
  }
}

}  // namespace brixel::data
