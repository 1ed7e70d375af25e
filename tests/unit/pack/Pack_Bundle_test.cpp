// What --bundle leaves to the player's machine, and how it reads ldd.
#include "project/Pack_Bundle.h"

#include <gtest/gtest.h>

namespace brixel::project {
namespace {

// Each soname is checked against the expected answer. Graphics, X, Wayland, sound and C/C++
// runtime libraries count as base. Near names such as libGLEW and libcrypt do not.
TEST(PackBundle, BaseSystemBySoname) {
  struct Case {
    const char* soname;
    bool base;
  };
  const Case cases[] = {
      {"libc.so.6", true},           {"ld-linux-x86-64.so.2", true}, {"libstdc++.so.6", true},
      {"libGL.so.1", true},          {"libEGL.so.1", true},          {"libOpenGL.so.0", true},
      {"libdrm_amdgpu.so.1", true},  {"libX11.so.6", true},          {"libxcb-randr.so.0", true},
      {"libwayland-client.so.0", true}, {"libasound.so.2", true},   {"libpulse-simple.so.0", true},
      // Near names that are not the base system's.
      {"libcairo.so.2", false},      {"libmp3lame.so.0", false},     {"libGLEW.so.2.2", false},
      {"libcrypt.so.1", false},      {"libmd.so.0", false},          {"libSDL2-2.0.so.0", false},
      {"libz.so.1", false},          {"libasan.so.8", false},        {"libgomp.so.1", false},
  };
  // The soname is printed with a failure to show which row broke.
  for (const Case& c : cases) EXPECT_EQ(IsBaseLibrary(c.soname), c.base) << c.soname;
}

// Only lines with "=> path (address)" land in found, keyed by soname, and a path may hold a space.
// A "not found" line lands in missing. The vdso line and the loader line have no "=>", so found
// holds exactly 2.
TEST(PackBundle, ReadsLddListing) {
  const RLddListing listing = ParseLddOutput(
      "\tlinux-vdso.so.1 (0x00007ffd5b9e5000)\n"
      "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x00007f0c1a000000)\n"
      "\tlibodd.so.2 => /opt/a path/libodd.so.2 (0x00007f0c1a100000)\n"
      "\tlibgone.so.3 => not found\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f0c1b000000)\n");
  ASSERT_EQ(listing.found.size(), 2u);
  EXPECT_EQ(listing.found.at("libz.so.1"), "/lib/x86_64-linux-gnu/libz.so.1");
  EXPECT_EQ(listing.found.at("libodd.so.2"), "/opt/a path/libodd.so.2");
  EXPECT_EQ(listing.missing, std::vector<std::string>{"libgone.so.3"});
}

// Each base library maps to a Debian and a Fedora package name, and an unknown soname gives empty
// strings for both. A single entry can name alternatives, as libasound does.
TEST(PackBundle, NamesThePackagesOfBaseLibraries) {
  struct Case {
    const char* soname;
    const char* debian;
    const char* fedora;
  };
  const Case cases[] = {
      {"libOpenGL.so.0", "libopengl0", "libglvnd-opengl"}, {"libX11.so.6", "libx11-6", "libX11"},
      {"libXss.so.1", "libxss1", "libXScrnSaver"},        {"libasound.so.2", "libasound2 or libasound2t64", "alsa-lib"},
      {"libxcb-randr.so.0", "libxcb-randr0", "libxcb"},   {"libdecor-0.so.0", "libdecor-0-0", "libdecor"},
      {"libstdc++.so.6", "libstdc++6", "libstdc++"},      {"libsomething.so.1", "", ""},
  };
  for (const Case& c : cases) {
    const RBasePackages packages = BaseLibraryPackages(c.soname);
    EXPECT_EQ(packages.debian, c.debian) << c.soname;
    EXPECT_EQ(packages.fedora, c.fedora) << c.soname;
  }
}

// A game of one object whose create event holds `code` as a code action.
data::CGameData GameWithCode(const std::string& code) {
  data::CGameData game;
  auto object = std::make_unique<data::CObject>();
  data::CAction action;
  action.code = code;
  object->Event(0, 0)->actions.push_back(action);
  game.objects.Add("obj", std::move(object));
  return game;
}

// Each flag of the game's reach is checked on its own. Calls inside strings count, plain
// identifiers that only resemble such names do not.
TEST(PackBundle, AGameReachesWhatItsCodeAndResourcesUse) {
  // none has every flag false, and all has all five true, in declaration order.
  const RGameReach none{};
  const RGameReach all{true, true, true, true, true};
  struct Case {
    const char* code;
    RGameReach reach;
  };
  const Case cases[] = {
      {"x = 1; draw_sprite(spr, 0, x, 0); sound_play(snd);", none},
      {"splash_show_video(\"intro.mpg\", false, true);", {.video = true}},
      {"sound_add(\"music.mid\", 1, true);", {.midi = true}},
      {"mplay_init_tcpip(\"\");", {.network = true}},
      {"registry_write_real(\"best\", 5); // the best score", {.registry = true}},
      {"highscore_show(score);", {.registry = true}},
      {"f = external_define(\"a.so\", \"f\", 0, 0, 0);", {.native = true}},
      // A name in a string counts, so that code run from a string is seen.
      {"execute_string(\"x = 1\"); ", all},
      {"object_event_add(obj, 0, 0, \"x = 1\");", all},
      // Names that only begin or end like one do not.
      {"my_mplay_init = 1; registry = 2; show_videos = 3;", none},
  };
  for (const Case& c : cases) EXPECT_EQ(GameReach(GameWithCode(c.code)), c.reach) << c.code;

  // The reach comes from an action's function name as well as from its code.
  data::CGameData actions = GameWithCode("");
  actions.objects.items[0]->Event(0, 0)->actions[0].function_name = "action_highscore_show";
  EXPECT_EQ(GameReach(actions), RGameReach{.registry = true});

  // The sound's data begins with the standard MIDI file header "MThd", which is enough to count as
  // midi.
  data::CGameData midi;
  auto sound = std::make_unique<data::CSound>();
  sound->data = std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  midi.sounds.Add("snd_music", std::move(sound));
  EXPECT_EQ(GameReach(midi), RGameReach{.midi = true});

  // A package with one library-kind file holding one function gives native.
  data::CGameData native;
  data::CExtensionPackage package;
  data::CExtensionFile library;
  library.kind = static_cast<int32_t>(data::ExtensionFileKind::kLibrary);
  library.functions.emplace_back();
  package.files.push_back(library);
  native.extension_packages.push_back(package);
  EXPECT_EQ(GameReach(native), RGameReach{.native = true});
}

}  // namespace
}  // namespace brixel::project
