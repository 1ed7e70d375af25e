// A game to share (brixel-pack --bundle): a folder holding the game with a
// runner in front, a launcher, and every shared library the runner needs that
// a player's machine cannot be expected to have, plus the folder packed as
// NAME.tar.gz beside it. The runner finds its libraries through its RUNPATH
// ($ORIGIN/lib), set with patchelf; the base system (IsBaseLibrary) is
// always the player's own. docs/sharing.md is the user's side of this.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "project/Pack_Game.h"

namespace brixel::project {

// Whether a library, by soname ("libGL.so.1"), belongs to the base system a
// player's machine provides: the C library, the C++ runtime, the OpenGL and
// GPU libraries, the X11 and Wayland client libraries, ALSA and PulseAudio,
// D-Bus and systemd's. These must be the host's: the GPU driver and the
// display and sound servers are the player's, and their client libraries
// must match them.
bool IsBaseLibrary(std::string_view soname);

// The packages of a base library, by soname, for the launcher's message;
// empty strings for one it does not know.
struct RBasePackages {
  std::string debian;  // Debian's and Ubuntu's
  std::string fedora;
};
RBasePackages BaseLibraryPackages(std::string_view soname);

// What a game can do that needs one of the libraries the runner loads only
// then (platform::OnDemandNeed): a bundle carries those libraries only for
// a game that can. Read from the game's code (every name it mentions, also
// inside strings, so that code run through execute_string counts), its
// actions, sounds and extension packages. Code made while the game runs
// (execute_string of a text built at run time, execute_file,
// object_event_add, timeline_moment_add, room_set_code) may do anything:
// a game that uses those reaches everything.
struct RGameReach {
  bool video = false;     // splash_show_video, show_video and their actions
  bool midi = false;      // a MIDI sound, or sound_add and sound_replace
  bool network = false;   // the mplay_ functions
  bool registry = false;  // the registry_ and highscore_ functions and actions
  bool native = false;    // external_define, external_call, a package's native library
  bool operator==(const RGameReach&) const = default;
};
RGameReach GameReach(const data::CGameData& game);

// What ldd printed: where each library was found, and those it could not find.
struct RLddListing {
  std::map<std::string, std::string> found;  // soname -> file
  std::vector<std::string> missing;
};
RLddListing ParseLddOutput(const std::string& text);

struct RBundleRequest {
  std::string project;  // the project folder
  std::string folder;   // OUT: new, or an empty folder
  std::string runner;   // the runner's executable to put in front
  PackOptions options;
};

struct RBundleSummary {
  std::string game;     // OUT/NAME, the game with the runner in front
  std::string archive;  // OUT.tar.gz
  std::vector<std::string> libraries;  // the sonames copied into OUT/lib
  RGameReach reach;
};

// The launcher OUT/NAME.sh of a game named `name`. It runs ldd once over the
// game and every library in lib/, names every library the machine lacks
// with the packages that provide it (BaseLibraryPackages, for any base
// library, also one that another base library needs), and otherwise starts
// the game. The name is only ever inside single quotes: any name a file may
// have stays a name.
std::string BundleLauncher(const std::string& name);

// Writes the bundle; throws ProjectError saying what is wrong (OUT not
// empty, OUT.tar.gz already there, a helper program or a library missing).
RBundleSummary WriteBundle(const RBundleRequest& request);

}  // namespace brixel::project
