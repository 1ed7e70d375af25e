// brixel-run's sound at start-up, as a process: a headless run leaves the
// desktop's sound server alone, and a window without a sound device says so
// in one line and plays on, with the sound libraries' own text only under
// --verbose.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "runner/process_shell.h"

namespace fs = std::filesystem;

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_sound_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  for (const char* folder : {"tmp", "home", "config", "runtime"}) fs::create_directories(dir / folder);
  return dir;
}

// Every file or folder under `dir` whose name says PulseAudio made it.
std::vector<std::string> PulseEntries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().filename().string().find("pulse") != std::string::npos) found.push_back(entry.path().string());
  return found;
}

// What ALSA and OpenAL Soft start their lines with.
bool HasLibraryNoise(const std::string& output) {
  return output.find("ALSA lib") != std::string::npos || output.find("AL lib") != std::string::npos ||
         output.find("[ALSOFT]") != std::string::npos;
}

constexpr const char* kNoDevice = "brixel-run: No sound device detected. Sounds might not play.";

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// What goes before a command so that it has a display: nothing when there
// is one, else a virtual one; none when neither can be had.
std::optional<std::string> WithDisplay() {
  if (std::getenv("DISPLAY")) return "";
  if (Shell("command -v xvfb-run").status != 0) return std::nullopt;
  return "xvfb-run -a ";
}

}  // namespace

// The demo plays music and sounds. Headless, it mixes in software only:
// the sound server's client library, which OpenAL Soft would start,
// leaves pulse folders in TMPDIR, the runtime folder or ~/.config.
TEST(Process, HeadlessRunsLeaveTheSoundServerAlone) {
  const struct {
    const char* name;
    bool runtime_folder;  // without one, PulseAudio's client works in TMPDIR
    bool audio_out;
  } cases[] = {
      {"with a runtime folder", true, false},
      {"without a runtime folder", false, false},
      {"writing the mix to a file", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Scratch("headless");
    const std::string env = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL ") +
                            (c.runtime_folder ? "XDG_RUNTIME_DIR=" + (dir / "runtime").string() : "-u XDG_RUNTIME_DIR") +
                            " TMPDIR=" + (dir / "tmp").string() + " HOME=" + (dir / "home").string() +
                            " XDG_CONFIG_HOME=" + (dir / "config").string();
    const fs::path wav = dir / "mix.wav";
    const std::string audio_out = c.audio_out ? " --audio-out " + wav.string() : "";
    const Result played = Shell(env + " " + BRIXEL_RUN + " --headless --fast --steps 60" + audio_out + " " +
                                BRIXEL_SOURCE_DIR + "/examples/demo");
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(PulseEntries(dir), std::vector<std::string>{});
    EXPECT_FALSE(HasLibraryNoise(played.output)) << played.output;
    EXPECT_EQ(played.output.find(kNoDevice), std::string::npos) << played.output;
    if (c.audio_out) {
      std::error_code ec;
      EXPECT_GT(fs::file_size(wav, ec), 44u) << "the mix is written all the same";
    }
    fs::remove_all(dir);
  }
}

// ALSOFT_DRIVERS leaves OpenAL Soft no backend, or only ALSA with a broken
// configuration, so no sound device opens on any machine. The game starts at
// once (a box would hold it until the time-out) after one line; ALSA's and
// OpenAL Soft's own messages show only with --verbose.
TEST(Process, AWindowWithoutASoundDeviceStartsAtOnceWithOneLine) {
  const std::optional<std::string> display = WithDisplay();
  if (!display) GTEST_SKIP() << "needs a display or xvfb-run";
  const fs::path dir = Scratch("window");
  const fs::path broken_alsa = dir / "asound.conf";
  FILE* conf = fopen(broken_alsa.c_str(), "w");
  ASSERT_NE(conf, nullptr);
  fputs("pcm.!default { type\n", conf);
  fclose(conf);
  const struct {
    const char* drivers;
    const char* options;
    bool noise;  // the libraries' text is expected
  } cases[] = {
      {"none_such", "", false},
      {"alsa", "", false},
      {"alsa", " --verbose", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.drivers) + c.options);
    // The X and D-Bus libraries keep what they allocate to the end.
    const std::string env = "env -u ALSOFT_LOGLEVEL ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=" +
                            std::string(c.drivers) + " ALSA_CONFIG_PATH=" + broken_alsa.string() +
                            " TMPDIR=" + (dir / "tmp").string() + " ";
    const Result played = Shell(env + "timeout 60 " + *display + BRIXEL_RUN + c.options +
                                " --fast --steps 5 " + BRIXEL_SOURCE_DIR + "/examples/demo");
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(Count(played.output, kNoDevice), 1u) << played.output;
    EXPECT_EQ(HasLibraryNoise(played.output), c.noise) << played.output;
  }
  fs::remove_all(dir);
}
