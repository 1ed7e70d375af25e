// The files of a dump, checked against the folder and written; see
// Pack_DumpFiles.h.
#include "project/Pack_DumpFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "data/Text_Ascii.h"
#include "data/Text_Utf8.h"
#include "platform/Platform_WriteFile.h"
#include "project/Pack_Project.h"

namespace brixel::project {

namespace {

// A file system takes names of up to 255 bytes.
constexpr size_t kLongestFileName = 255;

std::string Shown(const fs::path& path) { return data::EscapeControlCharacters(path.string()); }

// The path as the dump keys it, after checking that it stays inside.
std::string InsidePath(const fs::path& relative) {
  const auto refuse = [&](const char* why) {
    throw std::logic_error("the dump would write " + Shown(relative) + ", " + why);
  };
  if (relative.empty() || !relative.is_relative() || relative.has_root_name()) refuse("which is not inside its folder");
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "..") refuse("which is not inside its folder");
    if (name.size() > kLongestFileName) refuse("whose name is too long for a file system");
  }
  return relative.generic_string();
}

enum class Kind { kMissing, kLink, kFolder, kFile, kOther };

Kind KindAt(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Kind::kMissing;
  if (S_ISLNK(info.st_mode)) return Kind::kLink;
  if (S_ISDIR(info.st_mode)) return Kind::kFolder;
  if (S_ISREG(info.st_mode)) return Kind::kFile;
  return Kind::kOther;
}

[[noreturn]] void RefuseLink(const fs::path& link, const fs::path& folder) {
  throw ProjectError(Shown(link) + ": is a symbolic link; a dump writes only inside " + Shown(folder) +
                     " and never through a link: remove the link, or dump into another folder");
}

// Refuses a link on the way to `relative`, a file where a folder must be,
// and at the end anything but `wanted` (or nothing).
void CheckWay(const fs::path& folder, const std::string& relative, Kind wanted) {
  fs::path path = folder;
  const fs::path parts(relative);
  for (auto part = parts.begin(); part != parts.end(); ++part) {
    path /= *part;
    const bool last = std::next(part) == parts.end();
    const Kind kind = KindAt(path);
    if (kind == Kind::kMissing) return;
    if (kind == Kind::kLink) RefuseLink(path, folder);
    if (!last && kind != Kind::kFolder)
      throw ProjectError(Shown(path) + ": is not a folder, and the dump writes into it as one; move it away, or "
                                       "dump into another folder");
    if (last && kind != wanted)
      throw ProjectError(Shown(path) + ": the dump writes a " + (wanted == Kind::kFolder ? "folder" : "file") +
                         " here, and this is not one; move it away, or dump into another folder");
  }
}

bool HasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  // Any letter case: the packer refuses a source whose extension is not in
  // lower case, so such a file stands in the way as much as another.
  const std::string extension = data::LowerAscii(fs::path(name).extension().string());
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// A sprite's frame or mask image: N.png or maskN.png.
bool IsFrameFile(const std::string& name) {
  std::string_view digits(name);
  if (!digits.ends_with(".png")) return false;
  digits.remove_suffix(4);
  if (digits.starts_with("mask")) digits.remove_prefix(4);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files in `folder`/`relative` that `is_source` takes; a link there is
// refused, since the packer would read through it.
template <class IsSource>
void ListSources(const fs::path& folder, const std::string& relative, IsSource&& is_source,
                 std::vector<std::string>& out) {
  const fs::path path = folder / relative;
  const Kind kind = KindAt(path);
  if (kind == Kind::kLink) RefuseLink(path, folder);
  if (kind != Kind::kFolder) return;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const Kind entry = KindAt(it->path());
    if (entry == Kind::kFolder || !is_source(name)) continue;
    if (entry == Kind::kLink) RefuseLink(it->path(), folder);
    out.push_back(relative + "/" + name);
  }
}

// Project files that the packer would read as part of the game, and that
// the dump does not write.
std::vector<std::string> LeftoverSources(const DumpFiles& files, const fs::path& folder) {
  std::vector<std::string> sources;
  for (const char* name : {"included.ini", "resources.ini"})
    if (KindAt(folder / name) != Kind::kMissing) sources.push_back(name);
  for (const ProjectSourceFolder& kind : ProjectSourceFolders())
    ListSources(folder, kind.name, [&](const std::string& name) { return HasExtension(name, kind.extensions); }, sources);
  // The frames and masks of each sprite the dump writes.
  for (const auto& [path, bytes] : files.Files()) {
    if (!path.starts_with("sprites/") || !path.ends_with(".ini") || path.find('/', 8) != std::string::npos) continue;
    ListSources(folder, path.substr(0, path.size() - 4), IsFrameFile, sources);
  }
  std::vector<std::string> leftovers;
  for (const std::string& source : sources)
    if (!files.Files().contains(source)) leftovers.push_back(source);
  std::sort(leftovers.begin(), leftovers.end());
  return leftovers;
}

void CheckFolderInUse(const DumpFiles& files, const fs::path& folder) {
  for (const std::string& path : files.Folders()) CheckWay(folder, path, Kind::kFolder);
  for (const auto& [path, bytes] : files.Files()) CheckWay(folder, path, Kind::kFile);
  const std::vector<std::string> leftovers = LeftoverSources(files, folder);
  if (leftovers.empty()) return;
  constexpr size_t kNamed = 5;
  std::string list;
  for (size_t i = 0; i < leftovers.size() && i < kNamed; ++i) list += (i ? ", " : "") + Shown(leftovers[i]);
  if (leftovers.size() > kNamed) list += " and " + std::to_string(leftovers.size() - kNamed) + " more";
  throw ProjectError(Shown(folder) + ": holds project files that are not part of this game and would be packed " +
                     "with it: " + list + "; --force replaces only the files the dump writes: move these away, or " +
                     "dump into another folder");
}

// Makes the folders of `relative` one by one, refusing a link on the way.
void MakeFolders(const fs::path& folder, const fs::path& relative) {
  fs::path path = folder;
  for (const fs::path& part : relative) {
    path /= part;
    if (::mkdir(path.c_str(), 0777) == 0) continue;
    const int error = errno;
    const Kind kind = KindAt(path);
    if (kind == Kind::kLink) RefuseLink(path, folder);
    if (kind != Kind::kFolder) throw ProjectError(Shown(path) + ": cannot make the folder: " + std::strerror(error));
  }
}

}  // namespace

void DumpFiles::Write(const fs::path& relative, std::string bytes) {
  const std::string key = InsidePath(relative);
  if (!files_.emplace(key, std::move(bytes)).second)
    throw std::logic_error("the dump would write " + Shown(relative) + " twice");
}

void DumpFiles::Folder(const fs::path& relative) { folders_.insert(InsidePath(relative)); }

void WriteDump(const DumpFiles& files, const fs::path& folder, DumpInto into) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);  // the folder the user named may be a link
  if (fs::exists(status) && !fs::is_directory(status))
    throw ProjectError(Shown(folder) + ": exists and is not a folder");
  if (fs::exists(status) && !fs::is_empty(folder, ec)) {
    if (into == DumpInto::kNewFolder)
      throw ProjectError(Shown(folder) +
                         ": the folder is not empty; dump into a new folder, or give --force to replace its project "
                         "files");
    CheckFolderInUse(files, folder);
  }
  fs::create_directories(folder, ec);
  if (ec) throw ProjectError(Shown(folder) + ": cannot make the folder: " + ec.message());
  for (const std::string& path : files.Folders()) MakeFolders(folder, path);
  for (const auto& [path, bytes] : files.Files()) {
    const fs::path relative(path);
    MakeFolders(folder, relative.parent_path());
    std::string reason;
    if (!platform::ReplaceFile(folder / relative, bytes, reason, platform::AtLink::kReplaceLink))
      throw ProjectError(Shown(folder / relative) + ": cannot write the file: " + reason);
  }
}

const std::vector<ProjectSourceFolder>& ProjectSourceFolders() {
  static const std::vector<ProjectSourceFolder> kFolders = {
      {"sprites", {".ini", ".png"}}, {"backgrounds", {".ini", ".png"}}, {"scripts", {".ini", ".brx"}},
      {"rooms", {".ini"}},           {"sounds", {".ini"}},              {"fonts", {".ini"}},
      {"paths", {".ini"}},           {"objects", {".ini"}},             {"timelines", {".ini"}},
      {"triggers", {".ini"}},        {"extensions", {".ini"}},          {"library", {".brx"}}};
  return kFolders;
}

const std::vector<std::string>& ProjectTopFiles() {
  static const std::vector<std::string> kFiles = {
      "game.ini",          "information.rtf", "information_caption.txt", "included.ini", "resources.ini",
      "loading_image.png", "back_image.png",  "front_image.png"};
  return kFiles;
}

}  // namespace brixel::project
