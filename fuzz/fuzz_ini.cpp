// Fuzz target for INI files: the input's first line names a section and a
// key ("section<TAB>key"), the rest is the file. Reading, writing, deleting
// and the INI-real rule must take any file; a value written to a plain
// section and key must read back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "system/File_Ini.h"

namespace {

std::filesystem::path g_file;

// Names the file format can hold: no line breaks, brackets, "=" or
// surrounding blanks, and not read as a comment.
bool Plain(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
    return false;
  if (name.front() == ';' || name.front() == '#') return false;
  return name.find_first_of("\r\n[]=") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path folder =
      (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
      ("fuzz_ini_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  g_file = folder / "game.ini";
  std::atexit([] { std::error_code ignored; std::filesystem::remove_all(g_file.parent_path(), ignored); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brixel::system::CIniFile;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  const std::string_view names = input.substr(0, line_end == std::string_view::npos ? 0 : line_end);
  const std::string_view text = line_end == std::string_view::npos ? input : input.substr(line_end + 1);
  const size_t tab = names.find('\t');
  const std::string section(names.substr(0, tab));
  const std::string key(tab == std::string_view::npos ? std::string_view() : names.substr(tab + 1));

  {
    std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  brixel::system::ParseIniReal(std::string(text.substr(0, 64)));
  CIniFile ini(g_file);
  ini.Read(section, key);
  ini.SectionExists(section);
  if (ini.Write(section, key, "fuzz value") && Plain(section) && Plain(key)) {
    const auto back = ini.Read(section, key);
    if (!back || *back != "fuzz value") std::abort();
  }
  ini.DeleteKey(section, key);
  ini.DeleteSection(section);
  return 0;
}
