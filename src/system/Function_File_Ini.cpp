// The INI-file functions: one open INI file in the game's folder.
#include <cstdio>

#include "code/Code_Arguments.h"
#include "code/Function_Main.h"
#include "system/File_Ini.h"
#include "system/File_Name.h"
#include "system/Function_File.h"
#include "system/Function_File_Internal.h"
#include "system/Secure_Mode.h"

namespace brixel::system::detail {

using code::TextArgument;

namespace {

constexpr const char* kReadUndefined = "Trying to read from undefined INI file";
constexpr const char* kWriteUndefined = "Trying to write to undefined INI file";
constexpr const char* kChangeUndefined = "Trying to change undefined INI file";

// The open INI file, or null after reporting `message`.
CIniFile* Ini(RFunctionCall& call, const char* message) {
  CIniFile* ini = Files(call.runtime).ini.get();
  if (!ini) call.Error(message);
  return ini;
}

// Only a file of the game's own folder, in every mode (the same rule as
// secure mode's). A folder, a device or a file too large to read is not
// opened: later INI calls report that no INI file is open.
void IniOpen(RFunctionCall& call) {
  const std::string name = TextArgument(call, 0);
  CFiles& files = Files(call.runtime);
  files.ini.reset();
  if (!InGameFolder(name)) {
    call.Error("INI files must be located in the same directory as the program");
    return;
  }
  // Written where it stands, so secure mode looks where it leads.
  const std::optional<std::filesystem::path> path = WritePath(call, name, kWriteRefusal, PathUse::kUpdate);
  if (!path || path->empty()) return;
  auto ini = std::make_unique<CIniFile>(*path);
  std::string reason;
  if (!ini->Open(reason)) {
    call.Error("Cannot open INI file " + name + ": " + reason + ".");
    return;
  }
  files.ini = std::move(ini);
}

void IniClose(RFunctionCall& call) { Files(call.runtime).ini.reset(); }

void IniReadString(RFunctionCall& call) {
  call.result = code::RValue(TextArgument(call, 2));
  if (CIniFile* ini = Ini(call, kReadUndefined))
    if (auto value = ini->Read(TextArgument(call, 0), TextArgument(call, 1))) call.result = code::RValue(*value);
}

void IniReadReal(RFunctionCall& call) {
  call.result = call.Real(2);
  if (CIniFile* ini = Ini(call, kReadUndefined))
    if (auto value = ini->Read(TextArgument(call, 0), TextArgument(call, 1))) call.result = ParseIniReal(*value);
}

void WriteIni(RFunctionCall& call, const std::string& value) {
  CIniFile* ini = Ini(call, kWriteUndefined);
  if (ini && !ini->Write(TextArgument(call, 0), TextArgument(call, 1), value))
    call.Error("Cannot write INI file " + ini->Path().string());
}
void IniWriteString(RFunctionCall& call) { WriteIni(call, TextArgument(call, 2)); }
// Fifteen significant digits, in a form the INI-real rule reads back.
void IniWriteReal(RFunctionCall& call) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", call.Real(2));
  std::string value = text;
  if (const size_t plus = value.find('+'); plus != std::string::npos) value.erase(plus, 1);
  WriteIni(call, value);
}

void IniKeyExists(RFunctionCall& call) {
  if (CIniFile* ini = Ini(call, kReadUndefined)) call.result = ini->Read(TextArgument(call, 0), TextArgument(call, 1)) ? 1 : 0;
}
void IniSectionExists(RFunctionCall& call) {
  if (CIniFile* ini = Ini(call, kReadUndefined)) call.result = ini->SectionExists(TextArgument(call, 0)) ? 1 : 0;
}
void IniKeyDelete(RFunctionCall& call) {
  CIniFile* ini = Ini(call, kChangeUndefined);
  if (ini && !ini->DeleteKey(TextArgument(call, 0), TextArgument(call, 1))) call.Error("Cannot write INI file " + ini->Path().string());
}
void IniSectionDelete(RFunctionCall& call) {
  CIniFile* ini = Ini(call, kChangeUndefined);
  if (ini && !ini->DeleteSection(TextArgument(call, 0))) call.Error("Cannot write INI file " + ini->Path().string());
}

constexpr RFunctionHandler kIni[] = {
    {"ini_open", IniOpen},
    {"ini_close", IniClose},
    {"ini_read_string", IniReadString},
    {"ini_read_real", IniReadReal},
    {"ini_write_string", IniWriteString},
    {"ini_write_real", IniWriteReal},
    {"ini_key_exists", IniKeyExists},
    {"ini_section_exists", IniSectionExists},
    {"ini_key_delete", IniKeyDelete},
    {"ini_section_delete", IniSectionDelete},
};

}  // namespace

std::span<const RFunctionHandler> IniHandlers() { return kIni; }

}  // namespace brixel::system::detail
