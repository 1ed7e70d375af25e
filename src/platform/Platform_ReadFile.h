// Reading a whole file that the player named (a game, an input script, a
// project file). Only regular files are read: a folder, a FIFO or a device
// gives a reason instead of blocking or reading without end, and no more
// bytes are read than the file's size said at opening.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel::platform {

// The file's bytes, or nothing with `reason` set ("No such file or
// directory", "it is a folder", "it is not a regular file", ...).
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::filesystem::path& path, std::string& reason);

}  // namespace brixel::platform
