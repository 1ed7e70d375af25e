// Reading game controller mappings; see Platform_ControllerMappings.h.
#include "platform/Platform_ControllerMappings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/Platform_ReadFile.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

constexpr std::string_view kPlatformKey = "platform:";
constexpr std::string_view kThisPlatform = "Linux";
// Lines between two looks at the stop request.
constexpr size_t kLinesBetweenStopChecks = 4096;

// Strips spaces, tabs and carriage returns from both ends, so "  ab\r" becomes "ab"; a line of
// only those gives empty.
std::string_view Trimmed(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  return line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
}

// The GUID of a mapping line in lower case, or empty when the line is none.
std::string GuidOf(std::string_view line) {
  const size_t comma = line.find(',');
  // A GUID is exactly 32 characters before the first comma, all hex digits; it is lowered so that
  // keys match whatever case a file wrote.
  if (comma != 32) return {};
  std::string guid(line.substr(0, comma));
  for (char& c : guid) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return guid;
}

// Whether a mapping without a platform, or for this one.
bool ForThisPlatform(std::string_view line) {
  // Only the value after the first "platform:" is compared, up to the next comma:
  // "platform:Linux," matches, "platform:Windows," does not.
  const size_t at = line.find(kPlatformKey);
  if (at == std::string_view::npos) return true;
  std::string_view platform = line.substr(at + kPlatformKey.size());
  platform = platform.substr(0, platform.find(','));
  return platform == kThisPlatform;
}

}  // namespace

MappingsRead AddControllerMappings(std::string_view text, const std::string& name, RControllerMappings& into,
                                   std::string& warning) {
  size_t left_out = 0, lines = 0;
  // A last line without a newline is still read; start then passes the end and the loop stops.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    // Blank, comment and rejected lines count too; on a stop, the mappings added so far stay in
    // `into`.
    if (++lines % kLinesBetweenStopChecks == 0 && StopRequested()) return MappingsRead::kStopped;
    if (line.empty() || line[0] == '#' || !ForThisPlatform(line)) continue;
    const std::string guid = GuidOf(line);
    if (guid.empty()) continue;
    const auto found = into.by_guid.find(guid);
    // A GUID already held takes the later line, even at the limit; only new GUIDs past it are
    // counted as left out.
    if (found != into.by_guid.end()) {
      found->second = std::string(line);
    } else if (into.by_guid.size() < kMostControllerMappings) {
      into.by_guid.emplace(guid, std::string(line));
    } else {
      ++left_out;
    }
  }
  // The warning is written only when lines were left out; otherwise it is not touched.
  if (left_out > 0)
    warning = name + ": " + std::to_string(left_out) + " game controller mappings left out; at most " +
              std::to_string(kMostControllerMappings) + " are read";
  return MappingsRead::kRead;
}

MappingsRead ReadControllerMappings(const std::filesystem::path& path, RControllerMappings& into,
                                    std::string& warning) {
  std::string reason;
  const auto bytes = ReadRegularFile(path, reason, kLargestMappingFileBytes);
  // An unreadable file gives a warning but still counts as read, unless a stop was asked for.
  if (!bytes) {
    warning = "cannot read the game controller mappings in " + path.string() + ": " + reason;
    return StopRequested() ? MappingsRead::kStopped : MappingsRead::kRead;
  }
  // The path doubles as the name that warnings begin with.
  return AddControllerMappings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                               path.string(), into, warning);
}

}  // namespace brixel::platform
