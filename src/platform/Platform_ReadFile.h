// Reading a whole file that the player or the game named (a game, an input
// script, a project file, an image, a saved game, a text or INI file). Only
// regular files are read: a folder, a FIFO or a device gives a reason
// instead of blocking or reading without end, no more bytes are read than
// the file's size said at opening, and a file larger than the caller's
// limit is refused by its size before anything is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel::platform {

// No limit on the size of the file.
inline constexpr uint64_t kAnyFileSize = UINT64_MAX;

// The file's bytes, or nothing with `reason` set ("No such file or
// directory", "it is a folder", "it is not a regular file", "it is larger
// than 256 MB", ...).
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::filesystem::path& path, std::string& reason,
                                                    uint64_t most_bytes = kAnyFileSize);

// "it is larger than 256 MB" for a limit of 256 MB (whole megabytes when
// the limit is one, else bytes).
std::string TooLargeReason(uint64_t most_bytes);

}  // namespace brixel::platform
