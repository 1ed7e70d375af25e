// The file and folder choosers as data: the filter text games give
// ("Text files|*.txt;*.log|All files|*.*"), name patterns, the entries of a
// folder as a chooser lists them, and the colour chooser's conversions.
// Drawing the choosers is the form presenter's business.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::system {

struct RFileFilter {
  std::string description;
  std::vector<std::string> patterns;  // "*.txt"; never empty ("*" at least)
  bool operator==(const RFileFilter&) const = default;
};

// The description|pattern pairs; a description without a pattern takes
// "*"; none at all gives the one filter "All files" (*).
std::vector<RFileFilter> ParseFileFilter(std::string_view filter);

// `*` any run of characters, `?` one character, letters in any case; "*.*"
// also takes names without a dot, as players expect.
bool MatchesPattern(std::string_view name, std::string_view pattern);
bool MatchesFilter(std::string_view name, const RFileFilter& filter);

struct RFolderEntry {
  std::string name;
  bool folder = false;
  bool operator==(const RFolderEntry&) const = default;
};

// Limit of entries a chooser lists, so a huge folder stays usable.
constexpr size_t kMaxFolderEntries = 5000;

// The folders (all, hidden ones too when `hidden`) then the files matching
// the filter (none when `folders_only`), each group in name order ignoring
// letter case; at most kMaxFolderEntries. A folder that cannot be read
// lists nothing.
std::vector<RFolderEntry> ListFolder(const std::filesystem::path& folder, const RFileFilter* filter,
                                     bool folders_only, bool hidden = false);

// The folder a chooser starts in: `start` (a game name, resolved) when it
// names a folder, its parent when it names a file in an existing folder,
// else the working directory; always absolute.
std::filesystem::path ChooserStartFolder(std::string_view start);

// Colours: 0xBBGGRR to red, green, blue in 0..1 and back.
void ColourToRgb(int32_t colour, float rgb[3]);
int32_t RgbToColour(const float rgb[3]);

}  // namespace brixel::system
