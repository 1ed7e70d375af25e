// File names as the file-name functions take them apart, file searches
// with masks, and the attribute bits of files on this system.
//
// The attribute bits are those games know (fa_readonly 1, fa_hidden 2,
// fa_sysfile 4, fa_volumeid 8, fa_directory 16, fa_archive 32), mapped onto
// this system: read-only is a file without write permission for the user,
// hidden a name that starts with a dot, directory a folder, archive a
// regular file. No file has the system or volume bit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::system {

enum FileAttribute : int32_t {
  kReadOnly = 1,
  kHidden = 2,
  kSystemFile = 4,
  kVolumeId = 8,
  kDirectory = 16,
  kArchive = 32,
};

// The attribute bits of a file; none when it does not exist.
std::optional<int32_t> FileAttributes(const std::filesystem::path& path);

// The names a search finds, in byte order: the entries of the mask's folder
// whose names match its last part ("*" any run, "?" any one character,
// letter case ignored; "*.*" matches every name). Folders, hidden files
// (and system files) are found only when `attributes` asks for them, as
// plain files always are. "." and ".." are never found.
std::vector<std::string> FindFiles(std::string_view mask, int32_t attributes);
bool MaskMatches(std::string_view mask, std::string_view name);

// The parts of a game file name; "\" and "/" both separate, a drive is
// "C:" or "\\server\share".
std::string FileNameName(std::string_view name);   // after the last separator or drive
std::string FileNamePath(std::string_view name);   // up to and with the last separator
std::string FileNameDir(std::string_view name);    // the path without its trailing separator
std::string FileNameDrive(std::string_view name);
std::string FileNameExt(std::string_view name);    // ".txt", or ""
std::string FileNameChangeExt(std::string_view name, std::string_view ext);

}  // namespace brixel::system
