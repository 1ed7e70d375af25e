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
};

// Writes the bundle; throws ProjectError saying what is wrong (OUT not
// empty, OUT.tar.gz already there, a helper program or a library missing).
RBundleSummary WriteBundle(const RBundleRequest& request);

}  // namespace brixel::project
