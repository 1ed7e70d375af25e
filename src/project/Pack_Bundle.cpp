// A game to share: the folder, its libraries, the launcher and the archive;
// see Pack_Bundle.h.
#include "project/Pack_Bundle.h"

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>

#include "platform/Platform_Command.h"
#include "platform/Platform_OnDemand.h"
#include "platform/Platform_StreamFile.h"
#include "project/Pack_Folder.h"
#include "project/Pack_Project.h"

namespace brixel::project {

namespace {

// The base system, by the soname's stem (before ".so"); a final '*' matches
// any rest. Kept in step with docs/sharing.md.
constexpr std::string_view kBaseStems[] = {
    // The C library and its loader.
    "ld-linux*", "libc", "libm", "libdl", "libpthread", "librt", "libresolv", "libutil", "libanl", "libmvec",
    // The C++ runtime: the host's GPU driver is C++ too and shares it.
    "libstdc++", "libgcc_s",
    // OpenGL and the GPU.
    "libGL", "libGLX", "libGLdispatch", "libOpenGL", "libEGL", "libGLESv2", "libgbm", "libdrm*", "libvulkan",
    // X11 and Wayland clients.
    "libX*", "libxcb*", "libxkbcommon*", "libwayland-*", "libdecor-*",
    // Sound: ALSA and PulseAudio clients.
    "libasound", "libpulse*",
    // The session.
    "libdbus-1", "libsystemd", "libudev"};

std::string_view Stem(std::string_view soname) {
  const size_t at = soname.find(".so");
  return at == std::string_view::npos ? soname : soname.substr(0, at);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(" \t\r");
    lines.push_back(line.substr(first, last - first + 1));
  }
  return lines;
}

// Runs a helper; its output, or ProjectError with what it said.
std::string Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& purpose) {
  platform::RCommandResult result = platform::RunCommand(program, arguments);
  if (result.status == -1 && result.output.empty())
    throw ProjectError("--bundle needs " + program + " to " + purpose + ", and it cannot be started" +
                       (program == "patchelf" ? " (install the package patchelf)" : ""));
  if (result.status != 0) {
    std::vector<std::string> lines = Lines(result.output);
    throw ProjectError(program + " failed to " + purpose + (lines.empty() ? "" : ": " + lines.front()));
  }
  return result.output;
}

std::vector<std::string> NeededLibraries(const fs::path& file) {
  return Lines(Run("patchelf", {"--print-needed", file.string()}, "read the libraries " + file.string() + " needs"));
}

void MergeListing(RLddListing& into, const fs::path& file) {
  RLddListing listing = ParseLddOutput(Run("ldd", {file.string()}, "list the libraries of " + file.string()));
  into.found.merge(listing.found);
  into.missing.insert(into.missing.end(), listing.missing.begin(), listing.missing.end());
}

void MakeWritable(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// Copies every library the runner reaches through libraries outside the base
// system into `lib`, each with a RUNPATH of its own folder. Returns the sonames.
std::vector<std::string> CopyLibraries(const fs::path& runner, const fs::path& lib) {
  RLddListing listing;
  MergeListing(listing, runner);
  std::deque<std::string> wanted;
  for (const std::string& soname : NeededLibraries(runner)) wanted.push_back(soname);
  // Some libraries are loaded when a game first needs them (a video, MIDI, a window).
  for (const std::string& soname : platform::OnDemandLibraryNames()) {
    const std::string path = platform::LoadedLibraryPath(soname);
    if (path.empty()) throw ProjectError("the library " + soname + " is not found here; it must go into the bundle");
    listing.found[soname] = path;
    MergeListing(listing, path);
    wanted.push_back(soname);
  }
  std::set<std::string> seen;
  std::vector<std::string> copied;
  while (!wanted.empty()) {
    const std::string soname = wanted.front();
    wanted.pop_front();
    if (!seen.insert(soname).second || IsBaseLibrary(soname)) continue;
    auto found = listing.found.find(soname);
    if (found == listing.found.end())
      throw ProjectError("the runner needs " + soname + ", which is not found on this machine");
    const fs::path copy = lib / soname;
    fs::copy_file(found->second, copy);  // follows the symbolic link to the library itself
    MakeWritable(copy);
    Run("patchelf", {"--set-rpath", "$ORIGIN", copy.string()}, "set the RUNPATH of " + soname);
    copied.push_back(soname);
    for (const std::string& next : NeededLibraries(copy)) wanted.push_back(next);
  }
  std::sort(copied.begin(), copied.end());
  return copied;
}

std::string ProjectName(const std::string& project) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(project), ec);
  if (!path.has_filename()) path = path.parent_path();
  const std::string name = path.filename().string();
  if (name.empty()) return "game";
  return name == "lib" ? "lib-game" : name;  // lib/ holds the libraries
}

// The launcher says in plain words what the machine lacks before the
// loader's own message would; with all there it only starts the game.
std::string Launcher(const std::string& name) {
  return "#!/bin/sh\n"
         "# Plays " + name + ". The libraries in lib/ come with the game; the\n"
         "# rest is this machine's own (README.txt says which).\n"
         "here=$(dirname \"$(readlink -f \"$0\")\")\n"
         "if command -v ldd >/dev/null 2>&1; then\n"
         "  missing=$(ldd \"$here/" + name + "\" 2>/dev/null | sed -n 's/^[[:space:]]*\\([^ ]*\\) => not found$/\\1/p')\n"
         "  if [ -n \"$missing\" ]; then\n"
         "    echo \"" + name + ": this machine lacks system libraries the game needs:\" $missing >&2\n"
         "    echo \"See $here/README.txt for what a machine needs to play.\" >&2\n"
         "    exit 1\n"
         "  fi\n"
         "fi\n"
         "exec \"$here/" + name + "\" \"$@\"\n";
}

std::string Readme(const std::string& name) {
  return name + "\n" + std::string(name.size(), '=') + "\n\n"
         "Start the game with ./" + name + ".sh (or ./" + name + " itself).\n\n"
         "The libraries in lib/ come with the game. The game uses this machine's\n"
         "own base system, which every Linux desktop (x86-64) has:\n"
         "- the GNU C library (glibc) and the C++ runtime (libstdc++, libgcc_s),\n"
         "  as new as those of the machine the game was made on or newer;\n"
         "- OpenGL (libGL/libEGL/libOpenGL through libglvnd) and a GPU driver;\n"
         "- the X11 or Wayland client libraries;\n"
         "- ALSA (libasound) and the PulseAudio client (libpulse);\n"
         "- libdbus-1, libsystemd and libudev.\n"
         "When one is missing, " + name + ".sh says which.\n";
}

void Archive(const fs::path& folder, const fs::path& archive) {
  const fs::path absolute = fs::absolute(folder).lexically_normal();
  fs::path parent = absolute.parent_path(), name = absolute.filename();
  if (name.empty()) {  // "OUT/"
    name = parent.filename();
    parent = parent.parent_path();
  }
  Run("tar", {"-czf", archive.string(), "-C", parent.string(), name.string()}, "write " + archive.string());
}

// The folder's contents: lib/, the game with the runner in front, the
// launcher and the README.
RBundleSummary WriteBundleFolder(const RBundleRequest& request, const std::string& name) {
  const fs::path folder(request.folder);
  fs::create_directories(folder / "lib");
  RBundleSummary summary;
  summary.libraries = CopyLibraries(request.runner, folder / "lib");

  // The runner's RUNPATH is set before the game data goes behind it.
  const fs::path game = folder / name;
  fs::copy_file(request.runner, game);
  MakeWritable(game);
  Run("patchelf", {"--set-rpath", "$ORIGIN/lib", game.string()}, "set the runner's RUNPATH");
  data::CStream file = PackGameFile(request.project, request.options, platform::StreamFromFile(game.string()));
  platform::SaveStreamToFile(file, game.string());
  const fs::perms executable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(game, executable, fs::perm_options::add);
  summary.game = game.string();

  const fs::path launcher = folder / (name + ".sh");
  WriteTextFile(launcher, Launcher(name));
  fs::permissions(launcher, executable, fs::perm_options::add);
  WriteTextFile(folder / "README.txt", Readme(name));
  return summary;
}

}  // namespace

bool IsBaseLibrary(std::string_view soname) {
  const std::string_view stem = Stem(soname);
  return std::any_of(std::begin(kBaseStems), std::end(kBaseStems), [stem](std::string_view base) {
    if (base.ends_with('*')) return stem.starts_with(base.substr(0, base.size() - 1));
    return stem == base;
  });
}

RLddListing ParseLddOutput(const std::string& text) {
  RLddListing listing;
  for (const std::string& line : Lines(text)) {
    const size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;  // the vDSO and the loader itself
    const std::string soname = line.substr(0, arrow);
    std::string path = line.substr(arrow + 4);
    if (path.starts_with("not found")) {
      listing.missing.push_back(soname);
      continue;
    }
    const size_t address = path.rfind(" (0x");
    if (address != std::string::npos) path.resize(address);
    if (!path.empty()) listing.found[soname] = path;
  }
  return listing;
}

RBundleSummary WriteBundle(const RBundleRequest& request) {
  const fs::path folder(request.folder);
  std::error_code ec;
  CheckNewOrEmptyFolder(request.folder);
  fs::path archive_name = folder.lexically_normal();
  if (!archive_name.has_filename()) archive_name = archive_name.parent_path();
  const fs::path archive = archive_name.string() + ".tar.gz";
  if (fs::exists(archive, ec) || fs::is_symlink(archive, ec))
    throw ProjectError(archive.string() + ": already exists; remove it or choose another folder");
  if (!fs::is_regular_file(request.runner, ec))
    throw ProjectError(request.runner + ": no runner there (give --runner PATH)");

  const std::string name = ProjectName(request.project);
  RBundleSummary summary;
  try {
    WriteNewOrEmptyFolder(folder, [&] {
      summary = WriteBundleFolder(request, name);
      Archive(folder, archive);
    });
  } catch (...) {
    fs::remove(archive, ec);
    throw;
  }
  summary.archive = archive.string();
  return summary;
}

}  // namespace brixel::project
