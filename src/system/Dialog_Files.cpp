// The choosers as data; see Dialog_Files.h.
#include "system/Dialog_Files.h"

#include <algorithm>
#include <cmath>

#include "system/File_Find.h"
#include "system/File_Name.h"

namespace brixel::system {

namespace {

// Only ASCII letters are lowered; every other byte, UTF-8 bytes included, compares unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only spaces are trimmed, not tabs.
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Always gives at least one part: "" gives one empty part and "a|" gives "a" and "", so an empty
// field keeps its place in the pairs.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool NameLess(const RFolderEntry& a, const RFolderEntry& b) {
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

}  // namespace

std::vector<RFileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<RFileFilter> filters;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // Parts pair up as a description then its patterns, so "Text files|*.txt;*.log|All files|*.*"
  // gives two filters, the first with *.txt and *.log.
  for (size_t i = 0; i < parts.size(); i += 2) {
    RFileFilter f{Trim(parts[i]), {}};
    if (i + 1 < parts.size())
      for (std::string_view pattern : Split(parts[i + 1], ';'))
        if (std::string p = Trim(pattern); !p.empty()) f.patterns.push_back(p);
    // A pair blank on both sides, as in "||", adds nothing.
    if (f.description.empty() && f.patterns.empty()) continue;
    if (f.patterns.empty()) f.patterns.push_back("*");
    // Getting here with no description means patterns were found, so parts[i + 1] exists; its
    // untrimmed text becomes the description, and "|*.png" is described as *.png.
    if (f.description.empty()) f.description = parts[i + 1].empty() ? "*" : std::string(parts[i + 1]);
    filters.push_back(std::move(f));
  }
  if (filters.empty()) filters.push_back({"All files", {"*"}});
  return filters;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) { return MaskMatches(pattern, name); }

bool MatchesFilter(std::string_view name, const RFileFilter& filter) {
  return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                     [name](const std::string& pattern) { return MatchesPattern(name, pattern); });
}

std::vector<RFolderEntry> ListFolder(const std::filesystem::path& folder, const RFileFilter* filter,
                                     bool folders_only, bool hidden) {
  std::vector<RFolderEntry> folders, files;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
  // An error opening or advancing the iterator ends the listing with what was already gathered.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    // The limit counts only kept entries and is checked before sorting, so in a larger folder
    // which entries are kept depends on the order the directory gives them.
    if (folders.size() + files.size() >= kMaxFolderEntries) break;
    std::string name = it->path().filename().string();
    if (!hidden && name.starts_with(".")) continue;
    std::error_code kind_error;
    // When the kind cannot be read, is_directory gives false and the entry is treated as a file.
    if (it->is_directory(kind_error)) {
      folders.push_back({std::move(name), true});
    } else if (!folders_only && (!filter || MatchesFilter(name, *filter))) {
      files.push_back({std::move(name), false});
    }
  }
  std::sort(folders.begin(), folders.end(), NameLess);
  std::sort(files.begin(), files.end(), NameLess);
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

std::filesystem::path ChooserStartFolder(std::string_view start) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const std::filesystem::path path = start.empty() ? std::filesystem::path() : ResolveGamePath(start);
  if (!path.empty()) {
    // absolute reuses `error`, so if it fails both checks below are skipped and the working
    // directory is returned.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::error_code ignored;
    if (!error && std::filesystem::is_directory(absolute, ignored)) return absolute.lexically_normal();
    const std::filesystem::path parent = absolute.parent_path();
    if (!error && !parent.empty() && std::filesystem::is_directory(parent, ignored)) return parent.lexically_normal();
  }
  return here;
}

void ColourToRgb(int32_t colour, float rgb[3]) {
  // Byte i from the bottom is channel i, so 0x0080FF gives red 1, green 128/255 and blue 0.
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
}

int32_t RgbToColour(const float rgb[3]) {
  int32_t colour = 0;
  for (int i = 0; i < 3; ++i)
    colour |= static_cast<int32_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f)) << (8 * i);
  return colour;
}

}  // namespace brixel::system
