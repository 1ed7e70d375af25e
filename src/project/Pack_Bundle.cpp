// A game to share: the folder, its libraries, the launcher and the archive;
// see Pack_Bundle.h.
#include "project/Pack_Bundle.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <sstream>
#include <unordered_set>

#include "platform/Platform_Audio.h"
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

// The packages of the base libraries a bundle may need, by stem; those of
// the X11 protocol's extensions (libxcb-NAME) follow a rule of their own.
struct RBasePackageEntry {
  // The stem is compared whole with what Stem returns. The two package texts are printed as they
  // stand in the launcher's message, so one can hold more than one name ("libasound2 or
  // libasound2t64").
  std::string_view stem, debian, fedora;
};
// BaseLibraryPackages looks an entry up here by exact stem, and BundleLauncher turns each entry
// into a case pattern. A row added here therefore reaches both the C++ lookup and the shell
// script.
constexpr RBasePackageEntry kBasePackages[] = {
    {"ld-linux-x86-64", "libc6", "glibc"}, {"libc", "libc6", "glibc"}, {"libm", "libc6", "glibc"},
    {"libdl", "libc6", "glibc"}, {"libpthread", "libc6", "glibc"}, {"librt", "libc6", "glibc"},
    {"libresolv", "libc6", "glibc"}, {"libutil", "libc6", "glibc"}, {"libanl", "libc6", "glibc"},
    {"libmvec", "libc6", "glibc"},
    {"libstdc++", "libstdc++6", "libstdc++"}, {"libgcc_s", "libgcc-s1", "libgcc"},
    {"libOpenGL", "libopengl0", "libglvnd-opengl"}, {"libGL", "libgl1", "libglvnd-glx"},
    {"libGLX", "libglx0", "libglvnd-glx"}, {"libEGL", "libegl1", "libglvnd-egl"},
    {"libGLdispatch", "libglvnd0", "libglvnd"}, {"libGLESv2", "libgles2", "libglvnd-gles"},
    {"libgbm", "libgbm1", "mesa-libgbm"}, {"libdrm", "libdrm2", "libdrm"},
    {"libvulkan", "libvulkan1", "vulkan-loader"},
    {"libX11", "libx11-6", "libX11"}, {"libX11-xcb", "libx11-xcb1", "libX11-xcb"},
    {"libXext", "libxext6", "libXext"}, {"libXcursor", "libxcursor1", "libXcursor"},
    {"libXi", "libxi6", "libXi"}, {"libXfixes", "libxfixes3", "libXfixes"},
    {"libXrandr", "libxrandr2", "libXrandr"}, {"libXrender", "libxrender1", "libXrender"},
    {"libXss", "libxss1", "libXScrnSaver"}, {"libXinerama", "libxinerama1", "libXinerama"},
    {"libXxf86vm", "libxxf86vm1", "libXxf86vm"}, {"libXau", "libxau6", "libXau"},
    {"libXdmcp", "libxdmcp6", "libXdmcp"}, {"libxcb", "libxcb1", "libxcb"},
    {"libxkbcommon", "libxkbcommon0", "libxkbcommon"}, {"libxkbcommon-x11", "libxkbcommon-x11-0", "libxkbcommon-x11"},
    {"libwayland-client", "libwayland-client0", "libwayland-client"},
    {"libwayland-cursor", "libwayland-cursor0", "libwayland-cursor"},
    {"libwayland-egl", "libwayland-egl1", "libwayland-egl"}, {"libdecor-0", "libdecor-0-0", "libdecor"},
    {"libasound", "libasound2 or libasound2t64", "alsa-lib"}, {"libpulse", "libpulse0", "pulseaudio-libs"},
    {"libpulse-simple", "libpulse0", "pulseaudio-libs"}, {"libdbus-1", "libdbus-1-3", "dbus-libs"},
    {"libsystemd", "libsystemd0", "systemd-libs"}, {"libudev", "libudev1", "systemd-libs"}};

// Names that need a library loaded on demand, by what needs it; a name
// ending in '*' stands for every name it begins.
struct RReachName {
  // Matched with NameMatches: exact, or a prefix when it ends in '*' ("mplay_*" takes
  // "mplay_connect_status").
  std::string_view name;
  // The flag of RGameReach that GameReach sets through reach.*need when a name of the game
  // matches.
  bool RGameReach::*need;
};
// A game mentioning "highscore_show" gets registry from "highscore_*". A game mentioning
// "sound_add" gets midi even with no MIDI sound among its resources.
constexpr RReachName kReachNames[] = {
    {"splash_show_video", &RGameReach::video}, {"show_video", &RGameReach::video},
    {"action_splash_video", &RGameReach::video}, {"action_show_video", &RGameReach::video},
    {"sound_add", &RGameReach::midi}, {"sound_replace", &RGameReach::midi},
    {"mplay_*", &RGameReach::network},
    {"registry_*", &RGameReach::registry}, {"highscore_*", &RGameReach::registry},
    {"action_highscore*", &RGameReach::registry},
    {"external_define", &RGameReach::native}, {"external_call", &RGameReach::native}};
// Names that run code made while the game plays.
constexpr std::string_view kCodeMadeWhilePlaying[] = {"execute_string", "execute_file", "object_event_add",
                                                      "timeline_moment_add", "room_set_code"};

// A trailing '*' leaves the part before it as a prefix: "registry_*" matches "registry_write_real"
// but not "registry". A lone "*" would match every name, because its prefix is empty.
bool NameMatches(std::string_view pattern, std::string_view name) {
  if (pattern.ends_with('*')) return name.starts_with(pattern.substr(0, pattern.size() - 1));
  return name == pattern;
}

// Every name (a letter or '_', then letters, digits and '_') in a text.
void AddNames(std::string_view text, std::unordered_set<std::string>& names) {
  // The casts to unsigned char keep bytes of 0x80 and above, such as UTF-8 letters, out of the
  // negative range the <cctype> functions do not accept. Such bytes neither start nor continue a
  // name, so they split one.
  const auto starts = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  const auto goes_on = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // i moves either one past a character that cannot start a name or to the end of the name just
  // taken, so every character is visited once.
  for (size_t i = 0; i < text.size();) {
    if (!starts(text[i])) {
      ++i;
      continue;
    }
    // In "x = 0xff + b_2" the names are "x", "xff" and "b_2". A digit cannot start a name, so "0"
    // is skipped and the rest of the number is read as one. Names inside string literals are taken
    // too.
    size_t end = i + 1;
    while (end < text.size() && goes_on(text[end])) ++end;
    // The set drops repeats, so a name mentioned many times costs one entry.
    names.emplace(text.substr(i, end - i));
    i = end;
  }
}

// The function name goes in whole, while the code and every argument text are scanned for names. A
// name given only as an argument, as in an execute-code action, still counts.
void AddActionNames(const data::CEvent& event, std::unordered_set<std::string>& names) {
  for (const data::CAction& action : event.actions) {
    names.insert(action.function_name);
    AddNames(action.code, names);
    for (const std::string& argument : action.argument_texts) AddNames(argument, names);
  }
}

// Every name the game's code, actions and packages mention.
std::unordered_set<std::string> GameNames(const data::CGameData& game) {
  std::unordered_set<std::string> names;
  for (const auto& script : game.scripts.items)
    if (script) AddNames(script->source, names);
  for (const auto& trigger : game.triggers.items)
    if (trigger) AddNames(trigger->condition, names);
  for (const data::RConstant& constant : game.constants) AddNames(constant.value, names);
  for (const auto& object : game.objects.items) {
    // Null items are empty slots of the resource list and are skipped.
    if (!object) continue;
    // events holds, for each event kind, a map from event number to event; every event of every
    // kind is scanned.
    for (const auto& kind : object->events)
      for (const auto& [number, event] : kind) AddActionNames(event, names);
  }
  for (const auto& time_line : game.time_lines.items) {
    if (!time_line) continue;
    for (const data::CEvent& moment : time_line->events) AddActionNames(moment, names);
  }
  for (const auto& room : game.rooms.items) {
    if (!room) continue;
    AddNames(room->creation_code, names);
    for (const auto& instance : room->instances) AddNames(instance.creation_code, names);
  }
  // Library initialisation code runs with the game, so its names count like the game's own.
  for (const std::string& code : game.library_init_code) AddNames(code, names);
  // Init and final function names go in whole, because they are called by name. Function and
  // constant code is scanned like scripts.
  for (const data::CExtensionPackage& package : game.extension_packages) {
    for (const data::CExtensionFile& file : package.files) {
      names.insert(file.init_function);
      names.insert(file.final_function);
      for (const data::CExtensionFunction& function : file.functions) AddNames(function.code, names);
      for (const data::CExtensionConstant& constant : file.constants) AddNames(constant.value, names);
      // Only script-kind files have their raw bytes read as text. Native library files are found
      // by HasNativeLibrary instead.
      if (file.kind == static_cast<int32_t>(data::ExtensionFileKind::kScriptFile))
        AddNames(std::string_view(reinterpret_cast<const char*>(file.data.data()), file.data.size()), names);
    }
  }
  return names;
}

// A library file counts only when it declares at least one function, because a package can only
// reach native code through a declared function.
bool HasNativeLibrary(const data::CGameData& game) {
  for (const data::CExtensionPackage& package : game.extension_packages)
    for (const data::CExtensionFile& file : package.files)
      if (file.kind == static_cast<int32_t>(data::ExtensionFileKind::kLibrary) && !file.functions.empty()) return true;
  return false;
}

// Only sounds that have data are tested; IsMidi decides from the data, not from the file name.
bool HasMidiSound(const data::CGameData& game) {
  for (const auto& sound : game.sounds.items)
    if (sound && sound->data && platform::CAudioDecoders::IsMidi(*sound->data)) return true;
  return false;
}

// kAny always keeps a library. A need outside the listed values falls through to true, so an
// unknown need keeps its library rather than leaving it out.
bool Reaches(const RGameReach& reach, platform::OnDemandNeed need) {
  switch (need) {
    case platform::OnDemandNeed::kAny: return true;
    case platform::OnDemandNeed::kVideo: return reach.video;
    case platform::OnDemandNeed::kMidi: return reach.midi;
    case platform::OnDemandNeed::kNetwork: return reach.network;
    case platform::OnDemandNeed::kRegistry: return reach.registry;
    case platform::OnDemandNeed::kNative: return reach.native;
  }
  return true;
}

// The stem is cut at the first ".so": "libGL.so.1" gives "libGL" and "libxcb-randr.so.0" gives
// "libxcb-randr". A name without ".so" is its own stem.
std::string_view Stem(std::string_view soname) {
  const size_t at = soname.find(".so");
  return at == std::string_view::npos ? soname : soname.substr(0, at);
}

// Each line loses leading spaces and tabs and trailing spaces, tabs and carriage returns; lines of
// only spaces and tabs are dropped. "\tlibz.so.1 => /lib/libz.so.1 (0x7f00)" becomes "libz.so.1 =>
// /lib/libz.so.1 (0x7f00)".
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

// patchelf --print-needed prints one soname per line: only the file's direct needs, not those of
// its libraries.
std::vector<std::string> NeededLibraries(const fs::path& file) {
  return Lines(Run("patchelf", {"--print-needed", file.string()}, "read the libraries " + file.string() + " needs"));
}

// std::map::merge leaves an entry of `into` untouched when the soname is already there, so the
// first path found for a soname wins. Names ldd could not find are only collected here.
void MergeListing(RLddListing& into, const fs::path& file) {
  RLddListing listing = ParseLddOutput(Run("ldd", {file.string()}, "list the libraries of " + file.string()));
  into.found.merge(listing.found);
  into.missing.insert(into.missing.end(), listing.missing.begin(), listing.missing.end());
}

// A copy keeps the source file's mode. A library installed read-only would otherwise make the
// following patchelf write fail.
void MakeWritable(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// Copies every library the runner reaches through libraries outside the base
// system into `lib`, each with a RUNPATH of its own folder: those it is
// linked with, and those it loads on demand that the game can need. Fills
// the summary's libraries (sonames).
void CopyLibraries(const fs::path& runner, const fs::path& lib, RBundleSummary& summary) {
  // Running ldd on the runner resolves its whole link tree at once, giving a path for each soname
  // the queue below can reach from it.
  RLddListing listing;
  MergeListing(listing, runner);
  std::deque<std::string> wanted;
  // The runner's direct needs start a breadth-first walk; each copied library adds its own needs
  // at the back of the queue.
  for (const std::string& soname : NeededLibraries(runner)) wanted.push_back(soname);
  // Libraries loaded on demand are not linked, so ldd cannot see them. They are located where this
  // process would load them, and their own ldd listing is merged so their dependencies also get
  // paths.
  for (const platform::ROnDemandLibrary& library : platform::OnDemandLibraries()) {
    if (!Reaches(summary.reach, library.need)) continue;
    const std::string path = platform::LoadedLibraryPath(library.soname);
    if (path.empty())
      throw ProjectError("the library " + library.soname + " is not found here; the game needs it, so it must go into the bundle");
    // Assigned rather than merged, so the on-demand path replaces any path ldd gave for the same
    // soname.
    listing.found[library.soname] = path;
    MergeListing(listing, path);
    wanted.push_back(library.soname);
  }
  // seen stops repeats and cycles. copy_file with default options throws if the target exists, so
  // a soname reached twice would fail without it.
  std::set<std::string> seen;
  while (!wanted.empty()) {
    const std::string soname = wanted.front();
    wanted.pop_front();
    // A base library is neither copied nor walked into. Its own needs are left to the player's
    // machine unless a bundled library names them too.
    if (!seen.insert(soname).second || IsBaseLibrary(soname)) continue;
    auto found = listing.found.find(soname);
    if (found == listing.found.end())
      throw ProjectError("the runner needs " + soname + ", which is not found on this machine");
    const fs::path copy = lib / soname;
    fs::copy_file(found->second, copy);  // follows the symbolic link to the library itself
    MakeWritable(copy);
    // $ORIGIN is the loader's token for the folder of the file being loaded, so each copy in lib/
    // finds its neighbours there.
    Run("patchelf", {"--set-rpath", "$ORIGIN", copy.string()}, "set the RUNPATH of " + soname);
    summary.libraries.push_back(soname);
    for (const std::string& next : NeededLibraries(copy)) wanted.push_back(next);
  }
  // Sorted so the summary does not depend on the order of the walk.
  std::sort(summary.libraries.begin(), summary.libraries.end());
}

// weakly_canonical resolves "." and ".." against the current folder, so "." names the folder it
// stands for. The error code is ignored: a failure gives an empty path, and with it the name
// "game".
std::string ProjectName(const std::string& project) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(project), ec);
  // A path ending in a separator has an empty filename; its parent carries the name.
  if (!path.has_filename()) path = path.parent_path();
  const std::string name = path.filename().string();
  // Only a root or a failed path leaves no name, and "game" is used instead.
  if (name.empty()) return "game";
  // lib/ holds the libraries, README.txt the player's notes.
  return name == "lib" || name == "README.txt" ? name + "-game" : name;
}

// A text as one word of the shell, whatever it holds: in single quotes,
// each single quote closed, escaped and opened again.
std::string ShellQuoted(std::string_view text) {
  // "it's" becomes 'it'\''s': the quote is closed, a backslash-escaped quote follows, and a new
  // quote opens, so the shell rejoins them as one word with no expansion.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The underline has as many '=' as the name has bytes, which is one per character only for ASCII
// names.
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
         "When any is missing, " + name + ".sh names them all, with the packages\n"
         "that provide them.\n";
}

// tar changes into the parent with -C and stores the folder by its last name, so the archive
// unpacks into one folder named like OUT.
void Archive(const fs::path& folder, const fs::path& archive) {
  const fs::path absolute = fs::absolute(folder).lexically_normal();
  fs::path parent = absolute.parent_path(), name = absolute.filename();
  // For "/home/a/out/" the normalised path keeps its trailing separator, so the filename is empty;
  // the name then comes from "/home/a/out" and the parent from "/home/a".
  if (name.empty()) {  // "OUT/"
    name = parent.filename();
    parent = parent.parent_path();
  }
  // "--" keeps a folder name that starts with '-' from being read as an option.
  Run("tar", {"-czf", fs::absolute(archive).string(), "-C", parent.string(), "--", name.string()},
      "write " + archive.string());
}

// The folder's contents: lib/, the game with the runner in front, the
// launcher and the README.
RBundleSummary WriteBundleFolder(const RBundleRequest& request, const std::string& name) {
  const fs::path folder = fs::absolute(request.folder);
  fs::create_directories(folder / "lib");
  RBundleSummary summary;

  // The runner's RUNPATH is set before the game data goes behind it.
  const fs::path game = folder / name;
  // The runner is copied under the game's name, so the game file itself is the executable the
  // player starts.
  fs::copy_file(request.runner, game);
  MakeWritable(game);
  Run("patchelf", {"--set-rpath", "$ORIGIN/lib", game.string()}, "set the runner's RUNPATH");
  data::CGameData packed;
  // PackGameFile starts from the patched runner's bytes and fills `packed` with the game data it
  // packed; that data decides which on-demand libraries go in.
  data::CStream file = PackGameFile(request.project, request.options, platform::StreamFromFile(game.string()), &packed);
  summary.reach = GameReach(packed);
  // The walk reads the original runner, not the copy: ldd must see a runner whose RUNPATH still
  // points at this machine's libraries.
  CopyLibraries(fs::absolute(request.runner), folder / "lib", summary);
  // Only now is the runner with the game written over the copy, after the libraries are in place;
  // a failure in the walk leaves the plain runner there.
  platform::SaveStreamToFile(file, game.string());
  const fs::perms executable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(game, executable, fs::perm_options::add);
  // Reported with the folder as the request gave it, not made absolute.
  summary.game = (fs::path(request.folder) / name).string();

  const fs::path launcher = folder / (name + ".sh");
  // The launcher and the README take the same name as the game file, so the launcher's $name finds
  // the game beside it.
  WriteTextFile(launcher, BundleLauncher(name));
  fs::permissions(launcher, executable, fs::perm_options::add);
  WriteTextFile(folder / "README.txt", Readme(name));
  return summary;
}

}  // namespace

// "libXcursor.so.1" matches "libX*" and "libxcb-randr.so.0" matches "libxcb*", so both are base
// libraries. "libGLU.so.1" has stem "libGLU", which is not "libGL", so it is bundled.
bool IsBaseLibrary(std::string_view soname) {
  const std::string_view stem = Stem(soname);
  return std::any_of(std::begin(kBaseStems), std::end(kBaseStems), [stem](std::string_view base) {
    if (base.ends_with('*')) return stem.starts_with(base.substr(0, base.size() - 1));
    return stem == base;
  });
}

// An exact stem in the table wins; only otherwise does the libxcb-NAME rule apply.
RBasePackages BaseLibraryPackages(std::string_view soname) {
  const std::string_view stem = Stem(soname);
  for (const RBasePackageEntry& entry : kBasePackages)
    if (entry.stem == stem) return {std::string(entry.debian), std::string(entry.fedora)};
  // libxcb-randr.so.0: Debian's libxcb-randr0, and Fedora's libxcb holds them all.
  if (stem.starts_with("libxcb-")) {
    // "libxcb-xkb.so.1.0.0" gives the digits between ".so." and the next dot, so Debian's name is
    // "libxcb-xkb1". Without a further dot, the rest of the name is taken; without ".so." at all,
    // the stem is used alone.
    const size_t major = soname.find(".so.");
    std::string debian(stem);
    if (major != std::string_view::npos) debian += soname.substr(major + 4, soname.find('.', major + 4) - major - 4);
    return {debian, "libxcb"};
  }
  // A library the table does not know gets two empty strings.
  return {};
}

// All names the game mentions are gathered once and then matched against the table; the table
// entries are not searched for in the text.
RGameReach GameReach(const data::CGameData& game) {
  const std::unordered_set<std::string> names = GameNames(game);
  // One name of code made while playing is enough to reach every need, because that code can call
  // anything.
  const bool anything = std::any_of(std::begin(kCodeMadeWhilePlaying), std::end(kCodeMadeWhilePlaying),
                                    [&](std::string_view name) { return names.contains(std::string(name)); });
  if (anything) return {true, true, true, true, true};
  RGameReach reach;
  for (const std::string& name : names)
    for (const RReachName& entry : kReachNames)
      if (NameMatches(entry.name, name)) reach.*entry.need = true;
  // A MIDI sound needs the MIDI library even when no code adds or replaces sounds.
  reach.midi = reach.midi || HasMidiSound(game);
  reach.native = reach.native || HasNativeLibrary(game);
  return reach;
}

// The script keeps each library's lookup in a shell function so that the message can name the
// packages of every missing library, not only the first.
std::string BundleLauncher(const std::string& name) {
  // The stems of the table, as patterns of the shell's case; then the rule
  // of the X11 protocol's extensions.
  std::string packages;
  // Quoted parts are literal and the '*' outside them is a glob. libGL gives
  // 'libGL.so'|'libGL.so.'*), which takes libGL.so.1 but not libGLX.so.0. The shell's case takes
  // the first pattern that matches.
  for (const RBasePackageEntry& entry : kBasePackages)
    packages += "    " + ShellQuoted(std::string(entry.stem) + ".so") + "|" + ShellQuoted(std::string(entry.stem) + ".so.") +
                "*) echo " + ShellQuoted("Debian/Ubuntu: " + std::string(entry.debian) + "; Fedora: " +
                                         std::string(entry.fedora)) + " ;;\n";
  // This mirrors the C++ rule for libxcb-NAME. For libxcb-randr.so.0, stem is libxcb-randr and
  // major is 0, so the message names libxcb-randr0. libxcb.so.1 itself is caught earlier by its
  // table entry.
  packages +=
      "    libxcb-*.so.*) stem=${1%%.so.*}; major=${1#*.so.}; echo \"Debian/Ubuntu: $stem${major%%.*}; Fedora: "
      "libxcb\" ;;\n";
  // readlink -f resolves a launcher reached through a symbolic link to its real folder. Without
  // ldd the check is skipped and the game starts anyway. set -f stops the shell from globbing
  // names while splitting $missing. exec replaces the shell, so the game gets its signals and exit
  // status.
  return "#!/bin/sh\n"
         "# Starts the game beside this launcher once this machine has every\n"
         "# library the game needs: those in lib/ come with it, the rest are the\n"
         "# machine's own (README.txt says which).\n"
         "name=" + ShellQuoted(name) + "\n"
         "here=$(dirname -- \"$(readlink -f -- \"$0\")\")\n"
         "game=\"$here/$name\"\n"
         "packages() {\n"
         "  case \"$1\" in\n" +
         packages +
         "    *) echo \"find it with: apt-file search $1, or dnf provides '*/$1'\" ;;\n"
         "  esac\n"
         "}\n"
         "if command -v ldd >/dev/null 2>&1; then\n"
         "  missing=$(ldd \"$game\" \"$here\"/lib/* 2>/dev/null |\n"
         "    sed -n 's/^[[:space:]]*\\([^[:space:]]*\\) => not found$/\\1/p' | sort -u)\n"
         "  if [ -n \"$missing\" ]; then\n"
         "    printf '%s: this machine lacks libraries the game needs:\\n' \"$name\" >&2\n"
         "    set -f\n"
         "    for library in $missing; do\n"
         "      printf '  %s (%s)\\n' \"$library\" \"$(packages \"$library\")\" >&2\n"
         "    done\n"
         "    printf 'Install them and start the game again (%s says what a machine needs).\\n' \\\n"
         "      \"$here/README.txt\" >&2\n"
         "    exit 1\n"
         "  fi\n"
         "fi\n"
         "exec \"$game\" \"$@\"\n";
}

// "libz.so.1 => /usr/lib/libz.so.1 (0x00007f12)" gives found["libz.so.1"] = "/usr/lib/libz.so.1",
// and "libfoo.so.2 => not found" adds libfoo.so.2 to missing.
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
    // The last " (0x" starts the load address; cutting there keeps a path that holds spaces.
    const size_t address = path.rfind(" (0x");
    if (address != std::string::npos) path.resize(address);
    // A line with no path before the address leaves an empty path and records nothing.
    if (!path.empty()) listing.found[soname] = path;
  }
  return listing;
}

RBundleSummary WriteBundle(const RBundleRequest& request) {
  const fs::path folder(request.folder);
  std::error_code ec;
  // Every check comes before anything is written, so a refused request leaves the disk as it was.
  CheckNewOrEmptyFolder(request.folder);
  // "out/" and "out" both give "out.tar.gz", beside the folder rather than inside it.
  fs::path archive_name = folder.lexically_normal();
  if (!archive_name.has_filename()) archive_name = archive_name.parent_path();
  const fs::path archive = archive_name.string() + ".tar.gz";
  // exists follows links and is false for a dangling one, so is_symlink catches a link that tar
  // would write through or over.
  if (fs::exists(archive, ec) || fs::is_symlink(archive, ec))
    throw ProjectError(archive.string() + ": already exists; remove it or choose another folder");
  if (!fs::is_regular_file(request.runner, ec))
    throw ProjectError(request.runner + ": no runner there (give --runner PATH)");

  // The name is taken before any writing, so a bad project path fails early.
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
