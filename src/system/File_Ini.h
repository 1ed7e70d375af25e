// INI files, read and written line by line so that everything the game
// does not change (other lines, comments, blank lines, their order and
// line ends) stays as it was.
//
// Section and key names match ignoring letter case; values are trimmed and
// lose one pair of enclosing quotes when read. Every change is written to a
// new file beside the old one and renamed over it, so a crash leaves either
// the old file or the new one, never half of it. The file is read again
// before every operation, so changes by others are seen. Only a regular
// file of at most kLargestIniFileBytes is read; when the file is something
// else or larger, reads find nothing and changes are refused, so it is never
// written over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel::system {

// The largest INI file read (it is read whole before every operation).
inline constexpr uint64_t kLargestIniFileBytes = uint64_t{16} << 20;

class CIniFile {
 public:
  explicit CIniFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& Path() const { return path_; }

  // False with `reason` set when the file exists but cannot be read as an
  // INI file ("it is a folder", "it is larger than 16 MB", ...); a missing
  // file is fine (it is made by the first write).
  bool Open(std::string& reason);

  std::optional<std::string> Read(const std::string& section, const std::string& key);
  bool SectionExists(const std::string& section);
  // False when the file could not be written.
  bool Write(const std::string& section, const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& section, const std::string& key);
  bool DeleteSection(const std::string& section);

 private:
  bool Load(std::string* reason = nullptr);
  bool Save() const;
  // The index of the section's header line, or none.
  std::optional<size_t> FindSection(const std::string& section) const;
  // The end of the section starting at `header`: the next header or the end.
  size_t SectionEnd(size_t header) const;
  std::optional<size_t> FindKey(size_t header, const std::string& key) const;

  std::filesystem::path path_;
  std::vector<std::string> lines_;
  std::string line_end_ = "\r\n";
  bool final_line_end_ = true;
};

// The INI-real rule: a mantissa with "." or "," before its fraction, an
// exponent after "E" or "e", "-" flipping the sign of the part being read;
// anything else stops.
double ParseIniReal(const std::string& text);

}  // namespace brixel::system
