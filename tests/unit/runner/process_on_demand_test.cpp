// brixel-run loads the synthesiser behind MIDI, the sound mixer, the sound
// file decoder, SQLite behind the registry, fontconfig behind font look-ups,
// ENet behind the network, libffi behind native calls and SDL2 only when a
// game first needs them: the libraries are looked for in the maps of running
// headless games, and a library that cannot be loaded is named in one clear
// message instead of a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Platform_Command.h"
#include "platform/Platform_OnDemand.h"
#include "runner/process_shell.h"

namespace fs = std::filesystem;

namespace {

enum class Music { kNone, kMidi, kWave };

// A game of one room whose one instance runs `code` every step; with
// Music::kMidi one MIDI sound, snd_midi, is among its resources, with
// Music::kWave two WAV sounds, snd_tone and snd_burst. Beside the game is a
// native library, brixel_test_library.so.
fs::path PackGame(const fs::path& dir, const std::string& code, Music music) {
  fs::remove_all(dir);
  const fs::path project = dir / "project";
  fs::create_directories(project / "rooms");
  fs::create_directories(project / "objects");
  fs::create_directories(project / "sounds");
  std::ofstream(project / "game.ini") << "[game]\nroom_order = room0\n";
  std::ofstream(project / "rooms" / "room0.ini") << "[instances]\na = obj_main, 0, 0\n";
  std::ofstream(project / "objects" / "obj_main.ini") << "[step]\ncode = " << code << "\n";
  if (music == Music::kMidi) {
    fs::copy_file(fs::path(BRIXEL_SOURCE_DIR) / "tests/games/sound/clips/note.mid", project / "sounds" / "note.mid");
    std::ofstream(project / "sounds" / "snd_midi.ini") << "file = note.mid\nkind = music\n";
  }
  if (music == Music::kWave) {
    for (const char* name : {"tone_quarter", "burst"}) {
      fs::copy_file(fs::path(BRIXEL_SOURCE_DIR) / "tests/games/sound/clips" / (std::string(name) + ".wav"),
                    project / "sounds" / (std::string(name) + ".wav"));
    }
    std::ofstream(project / "sounds" / "snd_tone.ini") << "file = tone_quarter.wav\n";
    std::ofstream(project / "sounds" / "snd_burst.ini") << "file = burst.wav\n";
  }
  fs::copy_file(BRIXEL_TEST_LIBRARY, dir / "brixel_test_library.so");
  const fs::path game = dir / "game.game";
  const std::string pack = std::string(BRIXEL_PACK) + " " + project.string() + " -o " + game.string() + " >/dev/null";
  EXPECT_EQ(std::system(pack.c_str()), 0);
  return game;
}

// Whether the process's memory holds a library whose file name holds `name`.
bool Mapped(pid_t process, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// Runs the game headless, with its user data (the registry) under `data`,
// until it prints "ready", then which of `names` its process has mapped;
// nothing when it never got ready.
std::optional<std::vector<bool>> MappedOnceReady(const fs::path& game, const fs::path& data,
                                                 const std::vector<std::string>& names, std::string& output) {
  std::vector<bool> mapped;
  const auto look = [&](pid_t pid) {
    for (const std::string& name : names) mapped.push_back(Mapped(pid, name));
  };
  if (!brixel::testing::LookOnceReady(BRIXEL_RUN, game.string(), {{"XDG_DATA_HOME", data.string()}}, output, look))
    return std::nullopt;
  return mapped;
}

// Runs `command` through the shell; what it printed on both streams, then "exit N".
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>&1; echo \"exit $?\"").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct LoadCase {
  const char* name;
  Music music;
  const char* code;  // runs once, before the game says it is ready
  std::optional<bool> sdl;  // none: not asked (FluidSynth may bring SDL2 along)
  bool fluidsynth;
  bool openal;
  std::optional<bool> sndfile;  // none: not asked (FluidSynth brings it along)
  bool sqlite = false;
  bool fontconfig = false;
  bool enet = false;
  std::optional<bool> ffi = false;  // none: not asked (FluidSynth's GLib brings it along)
};

TEST(Process, AHeadlessGameLoadsOnlyTheLibrariesItNeeds) {
  const LoadCase cases[] = {
      {"nothing", Music::kNone, "x = 0;", false, false, false, false},
      {"window_and_input_state", Music::kNone,
       "window_set_caption(\"c\"); window_set_size(300, 200); x = keyboard_check(vk_left) + mouse_x + "
       "window_get_width() + display_get_width();",
       false, false, false, false},
      {"sound_settings_without_sounds", Music::kNone, "sound_global_volume(0.5); sound_stop_all();", false, false,
       false, false},
      {"wave", Music::kWave, "sound_play(snd_tone);", false, false, true, true},
      {"midi", Music::kMidi, "sound_play(snd_midi);", std::nullopt, true, true, std::nullopt, false, false, false,
       std::nullopt},
      {"registry", Music::kNone, "registry_write_real(\"a\", 3); x = registry_read_real(\"a\");", false, false,
       false, false, true},
      {"font_lookup", Music::kNone, "x = font_add(\"DejaVu Sans\", 12, 0, 0, 32, 127);", false, false, false, false,
       false, true},
      {"network", Music::kNone, "x = mplay_init_tcpip(\"127.0.0.1\") + mplay_session_create(\"s\", 2, \"p\");", false,
       false, false, false, false, false, true},
      {"native_call", Music::kNone,
       "x = external_call(external_define(\"brixel_test_library.dll\", \"add_reals\", dll_cdecl, ty_real, 2, ty_real, "
       "ty_real), 2, 3);",
       false, false, false, false, false, false, false, true},
  };
  const fs::path dir = fs::temp_directory_path() / ("brixel_on_demand_" + std::to_string(::getpid()));
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    const std::string code = std::string("if (!variable_local_exists(\"done\")) { done = 1; ") + c.code +
                             " show_debug_message(\"ready\"); }";
    const auto mapped = MappedOnceReady(PackGame(dir / c.name, code, c.music), dir / "data",
                                        {"libSDL2", "libfluidsynth", "libopenal", "libsndfile", "libsqlite3", "libfontconfig",
                                         "libasound", "libenet", "libffi"},
                                        output);
    ASSERT_TRUE(mapped) << output;
    if (c.sdl) {
      EXPECT_EQ((*mapped)[0], *c.sdl) << output;
    }
    EXPECT_EQ((*mapped)[1], c.fluidsynth) << output;
    EXPECT_EQ((*mapped)[2], c.openal) << output;
    // ALSA is reached through the mixer only, and quieted only then.
    if (!c.openal) {
      EXPECT_FALSE((*mapped)[6]) << output;
    }
    if (c.sndfile) {
      EXPECT_EQ((*mapped)[3], *c.sndfile) << output;
    }
    EXPECT_EQ((*mapped)[4], c.sqlite) << output;
    EXPECT_EQ((*mapped)[5], c.fontconfig) << output;
    EXPECT_EQ((*mapped)[7], c.enet) << output;
    if (c.ffi) {
      EXPECT_EQ((*mapped)[8], *c.ffi) << output;
    }
  }
  fs::remove_all(dir);
}

// A machine without the synthesiser: MIDI is silent, said once, and the game plays on.
TEST(Process, WithoutTheMidiLibraryMusicIsSilentWithOneNotice) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_no_midi_" + std::to_string(::getpid()));
  const fs::path game = PackGame(dir, "sound_play(snd_midi); sound_loop(snd_midi); show_debug_message(\"played\");",
                                Music::kMidi);
  const std::string output = Output("BRIXEL_FLUIDSYNTH_LIBRARY=libbrixel-absent.so.0 " + std::string(BRIXEL_RUN) +
                                    " --headless --fast --steps 3 " + game.string());
  EXPECT_EQ(Count(output, "The MIDI library libbrixel-absent.so.0 cannot be loaded"), 1u) << output;
  EXPECT_EQ(Count(output, "MIDI music is silent."), 1u) << output;
  EXPECT_EQ(Count(output, "played\n"), 3u) << output;
  EXPECT_NE(output.find("exit 0"), std::string::npos) << output;
  fs::remove_all(dir);
}

// A machine without OpenAL Soft or without libsndfile: sound is silent,
// said once, and the game plays on; a capture asked for names the library
// and ends with the status of a missing output.
TEST(Process, WithoutASoundLibrarySoundIsSilentWithOneNotice) {
  struct Case {
    const char* name;
    const char* variable;
    const char* notice;
    const char* audio_out;  // a capture asked for, or empty
    const char* written;    // what the capture's refusal says, when asked for
    int status;
  };
  const Case cases[] = {
      {"no_mixer", "BRIXEL_OPENAL_LIBRARY", "The sound library libbrixel-absent.so.0 cannot be loaded", "", "", 0},
      {"no_decoder", "BRIXEL_SNDFILE_LIBRARY", "The sound file library libbrixel-absent.so.0 cannot be loaded", "",
       "", 0},
      {"no_mixer_capture", "BRIXEL_OPENAL_LIBRARY", "The sound library libbrixel-absent.so.0 cannot be loaded",
       "mix.wav", "No sound is written: the sound library libbrixel-absent.so.0 cannot be loaded", 4},
      {"no_decoder_capture", "BRIXEL_SNDFILE_LIBRARY",
       "The sound file library libbrixel-absent.so.0 cannot be loaded", "mix.wav",
       "No sound is written: cannot write ", 4},
  };
  const fs::path dir = fs::temp_directory_path() / ("brixel_no_sound_" + std::to_string(::getpid()));
  const fs::path game = PackGame(dir, "sound_play(snd_tone); sound_loop(snd_burst); show_debug_message(\"played\");",
                                Music::kWave);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string capture = *c.audio_out ? " --audio-out " + (dir / c.audio_out).string() : "";
    const std::string output = Output(std::string(c.variable) + "=libbrixel-absent.so.0 " + BRIXEL_RUN +
                                      " --headless --fast --steps 3" + capture + " " + game.string());
    EXPECT_EQ(Count(output, c.notice), 1u) << output;
    EXPECT_EQ(Count(output, "sound is silent."), 1u) << output;
    if (*c.written) {
      EXPECT_EQ(Count(output, c.written), 1u) << output;
    }
    EXPECT_EQ(Count(output, "played\n"), 3u) << output;
    EXPECT_NE(output.find("exit " + std::to_string(c.status) + "\n"), std::string::npos) << output;
  }
  fs::remove_all(dir);
}

// A machine without SQLite, fontconfig, ENet or libffi: the game function
// that needs it fails with an error naming the library, and the game plays on.
TEST(Process, WithoutALibraryTheFunctionsNeedingItSayWhy) {
  const struct {
    const char* name;
    const char* variable;
    const char* code;  // shows "result N" each step
    const char* error;
    size_t errors;     // over three steps
  } cases[] = {
      {"registry", "BRIXEL_SQLITE_LIBRARY",
       "registry_write_real(\"a\", 3); show_debug_message(\"result \" + string(registry_read_real(\"a\")));",
       "Cannot open the registry: the registry library libbrixel-absent.so.0 cannot be loaded", 1},
      {"font", "BRIXEL_FONTCONFIG_LIBRARY",
       "show_debug_message(\"result \" + string(font_exists(font_add(\"DejaVu Sans\", 12, 0, 0, 32, 127))));",
       "Cannot find the font DejaVu Sans: the font library libbrixel-absent.so.0 cannot be loaded", 3},
      {"network", "BRIXEL_ENET_LIBRARY", "show_debug_message(\"result \" + string(mplay_init_tcpip(\"127.0.0.1\")));",
       "The network library libbrixel-absent.so.0 cannot be loaded", 3},
      {"native_call", "BRIXEL_FFI_LIBRARY",
       "show_debug_message(\"result \" + string(external_define(\"brixel_test_library.dll\", \"add_reals\", dll_cdecl, "
       "ty_real, 2, ty_real, ty_real) + 1));",
       "The native call library libbrixel-absent.so.0 cannot be loaded", 3},
  };
  const fs::path dir = fs::temp_directory_path() / ("brixel_no_library_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path game = PackGame(dir / c.name, c.code, Music::kNone);
    const std::string output = Output("XDG_DATA_HOME=" + (dir / "data").string() + " " + c.variable +
                                      "=libbrixel-absent.so.0 " + BRIXEL_RUN + " --headless --fast --steps 3 " +
                                      game.string());
    EXPECT_EQ(Count(output, c.error), c.errors) << output;
    EXPECT_EQ(Count(output, "result 0\n"), 3u) << output;
    EXPECT_NE(output.find("exit 0"), std::string::npos) << output;
  }
  fs::remove_all(dir);
}

// A machine without SDL2, or without a library SDL2 needs: a windowed start
// names the library that is missing and stops before the game loads; a
// headless game that draws nothing plays on, and one that must draw says
// which library stops it, not that the graphics driver is at fault.
TEST(Process, WithoutSdlAWindowedStartSaysSoAndAHeadlessOnePlays) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_no_sdl_" + std::to_string(::getpid()));
  const fs::path game = PackGame(dir, "show_debug_message(\"played\");", Music::kNone);
  // SDL2 itself, as the machine has it, but needing a library no machine has.
  const fs::path lacking = dir / "libSDL2-lacking.so.0";
  fs::copy_file(brixel::platform::LoadedLibraryPath(brixel::platform::kSdlSoname), lacking);
  const bool patched =
      std::system(("patchelf --add-needed libbrixel-absent.so.0 " + lacking.string() + " 2>/dev/null").c_str()) == 0;
  struct Case {
    std::string library;  // BRIXEL_SDL2_LIBRARY
    std::string message;
  } cases[] = {
      {"libbrixel-absent.so.0", "the SDL2 library libbrixel-absent.so.0 cannot be loaded: it is not on this machine"},
      {lacking.string(), "the SDL2 library " + lacking.string() +
                             " cannot be loaded: it needs libbrixel-absent.so.0, which is not on this machine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    if (c.library == lacking.string() && !patched) {
      std::cout << "patchelf is missing: the case of a library SDL2 needs is not checked\n";
      continue;
    }
    const std::string without = "BRIXEL_SDL2_LIBRARY=" + c.library + " DISPLAY=:0 " + std::string(BRIXEL_RUN);
    const std::string windowed = Output(without + " --steps 1 " + game.string());
    EXPECT_NE(windowed.find("brixel-run: cannot open a window: " + c.message + " (--headless plays without one)"),
              std::string::npos)
        << windowed;
    EXPECT_EQ(windowed.find("played"), std::string::npos) << windowed;
    EXPECT_NE(windowed.find("exit 1\n"), std::string::npos) << windowed;
    EXPECT_EQ(Output(without + " --headless --fast --steps 2 " + game.string()), "played\nplayed\nexit 0\n");
    const std::string drawn =
        Output(without + " --headless --fast --steps 2 --screenshot 1:" + (dir / "shot.png").string() + " " +
               game.string());
    EXPECT_NE(drawn.find("Drawing is off: " + c.message + "."), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("Mesa"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("exit 4\n"), std::string::npos) << drawn;
  }
  fs::remove_all(dir);
}

}  // namespace
