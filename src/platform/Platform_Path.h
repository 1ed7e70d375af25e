// Game paths as the game writes them, on this system: "\" separates folders.
#pragma once

#include <filesystem>
#include <string>

namespace brixel::platform {

// Turns a game path into a native one: backslashes become slashes.
std::filesystem::path NativePath(const std::string& game_path);

// The folder that holds the running executable.
std::filesystem::path ExecutableDirectory();
std::filesystem::path ExecutablePath();

}  // namespace brixel::platform
