// INI files; see File_Ini.h.
#include "system/File_Ini.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "data/Text_Ascii.h"
#include "platform/Platform_ReadFile.h"
#include "platform/Platform_WriteFile.h"

namespace brixel::system {

namespace fs = std::filesystem;

namespace {

// Only spaces and tabs are trimmed, and an all-blank string becomes empty.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool SameName(const std::string& a, const std::string& b) { return data::SameIgnoringCase(a, b); }

// The section name of a header line, or none for other lines.
std::optional<std::string> HeaderName(const std::string& line) {
  const std::string text = Trim(line);
  // The name is the text between "[" and the first "]", trimmed, and anything after "]" is
  // ignored, so "[ Player ] ; x" gives "Player". A line without "]" is not a header.
  if (text.size() < 2 || text.front() != '[') return std::nullopt;
  const size_t close = text.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(text.substr(1, close - 1));
}

bool IsComment(const std::string& line) {
  const std::string text = Trim(line);
  // Blank lines and lines starting with ";" or "#" are never taken for keys.
  return text.empty() || text[0] == ';' || text[0] == '#';
}

}  // namespace

bool CIniFile::Load(std::string* reason) {
  // The lines are cleared first, so a failed read leaves no lines from an earlier load behind.
  lines_.clear();
  std::error_code ec;
  // Status errors other than a missing file go on to the read, which reports the reason.
  if (fs::status(path_, ec).type() == fs::file_type::not_found) return true;  // a new file
  std::string why;
  const std::optional<std::vector<uint8_t>> bytes = platform::ReadRegularFile(path_, why, kLargestIniFileBytes);
  if (!bytes) {
    if (reason) *reason = why;
    return false;
  }
  const std::string text(bytes->begin(), bytes->end());
  // CR LF is kept when the file has any CR LF, or no LF at all (an empty or one-line file); LF is
  // used only when every line end is a bare LF.
  line_end_ = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos ? "\r\n" : "\n";
  final_line_end_ = text.empty() || text.back() == '\n';
  size_t start = 0;
  // A final line end adds no empty line, because the loop stops at the end of the text:
  // "a\r\nb\r\n" gives "a" and "b". A lone CR stays inside its line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool CIniFile::Open(std::string& reason) { return Load(&reason); }

bool CIniFile::Save() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i];
    // The last line gets a line end only when the loaded file had one, so a file without a final
    // line end keeps lacking it.
    if (i + 1 < lines_.size() || final_line_end_) text += line_end_;
  }
  // A new file beside the old one, renamed over it once it is complete.
  std::string reason;
  return platform::ReplaceFile(path_, text, reason);
}

std::optional<size_t> CIniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::optional<std::string> name = HeaderName(lines_[i]);
    // The first matching header wins, so a later section of the same name is never found.
    if (name && SameName(*name, section)) return i;
  }
  return std::nullopt;
}

size_t CIniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i])) ++i;
  return i;
}

std::optional<size_t> CIniFile::FindKey(size_t header, const std::string& key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (IsComment(lines_[i])) continue;
    const size_t eq = lines_[i].find('=');
    // The key is the trimmed text before the first "=", so "Name = x" has the key "Name". Lines
    // without "=" are skipped.
    if (eq != std::string::npos && SameName(Trim(lines_[i].substr(0, eq)), Trim(key))) return i;
  }
  return std::nullopt;
}

std::optional<std::string> CIniFile::Read(const std::string& section, const std::string& key) {
  if (!Load()) return std::nullopt;
  const std::optional<size_t> header = FindSection(section);
  if (!header) return std::nullopt;
  const std::optional<size_t> line = FindKey(*header, key);
  if (!line) return std::nullopt;
  // Only the first "=" splits the line, so "a=b=c" reads "b=c".
  std::string value = Trim(lines_[*line].substr(lines_[*line].find('=') + 1));
  // One pair of matching quotes is removed: "\"x\"" reads x, while "\"x'" and a lone quote stay as
  // written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

bool CIniFile::SectionExists(const std::string& section) {
  if (!Load()) return false;
  return FindSection(section).has_value();
}

bool CIniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  if (!Load()) return false;  // never write over a file that could not be read
  // Line breaks in a name or value would make lines of their own.
  const auto one_line = [](std::string text) {
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    return text;
  };
  // The key is trimmed, but the value is written as given apart from its line breaks.
  const std::string entry = one_line(Trim(key)) + "=" + one_line(value);
  const std::optional<size_t> header = FindSection(section);
  // A missing section is appended at the end, header and entry together, and the file then ends
  // with a line end.
  if (!header) {
    if (!lines_.empty() && !final_line_end_) final_line_end_ = true;
    std::string head = "[";
    head += one_line(section);
    head += ']';
    lines_.push_back(std::move(head));
    lines_.push_back(entry);
    final_line_end_ = true;
    return Save();
  }
  if (const std::optional<size_t> line = FindKey(*header, key)) {
    const std::string& old = lines_[*line];
    // The text before "=" is kept as it stood, spacing and case included, so "Name = old" becomes
    // "Name =new".
    lines_[*line] = old.substr(0, old.find('=')) + "=" + one_line(value);
    return Save();
  }
  // After the section's last entry, before the blank lines that end it.
  size_t at = SectionEnd(*header);
  while (at > *header + 1 && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), entry);
  // An entry that became the last line makes the file end with a line end.
  if (at == lines_.size() - 1) final_line_end_ = true;
  return Save();
}

bool CIniFile::DeleteKey(const std::string& section, const std::string& key) {
  if (!Load()) return false;
  const std::optional<size_t> header = FindSection(section);
  // A missing section or key leaves nothing to delete, so the file is not written and the call
  // succeeds.
  if (!header) return true;
  const std::optional<size_t> line = FindKey(*header, key);
  if (!line) return true;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  return Save();
}

bool CIniFile::DeleteSection(const std::string& section) {
  if (!Load()) return false;
  const std::optional<size_t> header = FindSection(section);
  if (!header) return true;
  // Everything from the header up to the next header is removed, comments and blank lines
  // included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*header)));
  return Save();
}

double ParseIniReal(const std::string& text) {
  enum class Part { kWhole, kFraction, kExponent };
  Part part = Part::kWhole;
  double mantissa = 0, scale = 0.1, sign = 1;
  double exponent = 0, exponent_sign = 1;
  bool seen_exponent = false;
  // For example, "1,5e-3" gives mantissa 1.5 and exponent 3 with sign -1, so the result is 0.0015.
  // A "-" anywhere flips the sign of the current part, so "5-" is -5. A blank, a second point or a
  // second "e" stops reading.
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (part == Part::kWhole) {
        mantissa = mantissa * 10 + digit;
      } else if (part == Part::kFraction) {
        mantissa += digit * scale;
        scale /= 10;
      } else {
        exponent = exponent * 10 + digit;
      }
    } else if ((c == '.' || c == ',') && part == Part::kWhole) {
      part = Part::kFraction;
    } else if ((c == 'e' || c == 'E') && !seen_exponent) {
      seen_exponent = true;
      part = Part::kExponent;
    } else if (c == '-') {
      (part == Part::kExponent ? exponent_sign : sign) *= -1;
    } else {
      break;
    }
  }
  const double value = sign * mantissa * std::pow(10.0, exponent_sign * exponent);
  // Overflow, and zero times infinity, as in "1e400" and "0e400", yield 0 instead of an infinite
  // or NaN value.
  return std::isfinite(value) ? value : 0;
}

}  // namespace brixel::system
