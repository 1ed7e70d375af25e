// Fuzz target for the settings files of a project (project/Pack_Project.h):
// the reader takes any text, giving its sections and keys or one error; and
// what the dump's writer writes reads back as exactly what it was given. The
// input's part before the first NUL byte is read as a file; the part after
// it is "section<TAB>key<TAB>value" for the writer, which either writes that
// so it reads back, or refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "project/Pack_Project.h"

using brixel::project::IniFile;
using brixel::project::IniWriter;
using brixel::project::ProjectError;

namespace {

void ReadAnyText(const std::string& text) {
  try {
    const IniFile ini = IniFile::Parse(text, "fuzz.ini");
    ini.Entries("");
    for (const std::string& section : ini.Sections()) ini.Entries(section);
    ini.CheckAllUsed();
  } catch (const ProjectError&) {
  }
}

void WriteAndReadBack(const std::string& line) {
  const size_t first = line.find('\t');
  const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
  if (second == std::string::npos) return;
  const std::string section = line.substr(0, first);
  const std::string key = line.substr(first + 1, second - first - 1);
  const std::string value = line.substr(second + 1);
  IniWriter writer;
  writer.Comment(line);  // a comment is one line, whatever it says
  try {
    writer.Section(section);
    writer.Set(key, value);
  } catch (const std::logic_error&) {
    if (brixel::project::IsIniSectionName(section) && brixel::project::IsIniEntry(key, value)) std::abort();
    return;
  }
  const IniFile back = IniFile::Parse(writer.Text(), "written.ini");
  const std::vector<std::pair<std::string, std::string>> expected = {{key, value}};
  if (back.Sections() != std::vector<std::string>{section} || back.Entries(section) != expected ||
      !back.Entries("").empty())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  ReadAnyText(input.substr(0, nul));
  if (nul != std::string::npos) WriteAndReadBack(input.substr(nul + 1));
  return 0;
}
