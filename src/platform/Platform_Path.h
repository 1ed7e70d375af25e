// Game paths as the game writes them, on this system: "\" separates folders.
#pragma once

#include <filesystem>
#include <string>

namespace brixel::platform {

// Turns a game path into a native one: backslashes become slashes.
std::filesystem::path NativePath(const std::string& game_path);

// Whether the normalised, absolute `path` is `folder` or lies inside it,
// compared part by part (a sibling named "folder2" is not inside "folder").
bool IsSameOrInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// The folder that holds the running executable.
std::filesystem::path ExecutableDirectory();
std::filesystem::path ExecutablePath();

}  // namespace brixel::platform
