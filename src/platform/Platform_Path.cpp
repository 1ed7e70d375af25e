// Game paths on this system; see Platform_Path.h.
#include "platform/Platform_Path.h"

#include <algorithm>
#include <system_error>

namespace brixel::platform {

std::filesystem::path NativePath(const std::string& game_path) {
  std::string path = game_path;
  // Only backslashes change, so "music\\a.mid" becomes "music/a.mid".
  std::replace(path.begin(), path.end(), '\\', '/');
  return std::filesystem::path(path);
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  // An empty path when the link cannot be read, so ExecutableDirectory is then empty too.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

std::filesystem::path ExecutableDirectory() { return ExecutablePath().parent_path(); }

bool IsSameOrInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // "/a/b" against "/a" gives "b" and the same path gives ".", both inside; "/a2" gives "../a2";
  // an empty result means the two cannot be related.
  const std::filesystem::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace brixel::platform
