// TRunnerForm: the runner's main object. It opens the game file, reads the
// settings and every section while the loading form shows progress, prepares
// the game, hands it to the game loop and cleans up afterwards. Every failure
// shows one message and makes the sequence return false; nothing of the game
// runs then.
//
// It runs as frames: Start, then Frame until it returns false. A frame is
// one stage of the load (reading the game, preparing it), one frame of the
// game loop (a step when one is due), or one frame of the player menu while
// it is open; nothing waits in it. A native driver waits WaitForFrame
// between frames; a browser calls Frame at its animation frames.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/Graphics_Video.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Frame.h"
#include "runner/Runner_Forms.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Language.h"
#include "runner/Runner_Load.h"
#include "runner/Runner_LoadWindow.h"
#include "runner/Runner_Options.h"
#include "runner/Runner_PlayerMenu.h"
#include "runner/Runner_PlayerSettings.h"
#include "runner/Runner_TempDir.h"

namespace brixel::runner {

// Where the game is drawn: nowhere (tests of the load sequence), into an
// offscreen window (--headless), or into a window on the desktop.
enum class RunnerVideo { kNone, kOffscreen, kWindow };

struct RunnerContext {
  platform::Dialogs* dialogs = nullptr;
  TempDirectory* temp = nullptr;
  bool secure_mode = false;
  // The game's command line: the game itself, then its own arguments.
  std::vector<std::string> parameters;
  std::mt19937* random = nullptr;
  // Called with every progress step of the loading form.
  std::function<void(int percent, const std::string& text)> on_progress;
  // Errors of game code and of the runner's own functions (included files).
  std::function<void(const std::string& message)> report_error;
  // Where errors of game code are shown; none: standard error.
  platform::IErrorForm* error_form = nullptr;
  // Polled between steps: true when the player asked to stop (SIGINT, SIGTERM).
  std::function<bool()> interrupted;
  // Raised by the same signals; game code checks it in its loops and calls.
  const volatile std::sig_atomic_t* stop_flag = nullptr;
  // How the game loop runs: --steps and --fast.
  std::optional<int64_t> max_steps;
  bool fast = false;
  // Where input comes from: the null devices when headless, else SDL2; and
  // the events of --input, by step.
  bool headless = false;
  std::vector<RScriptedEvent> input_script;
  // Runs after every step; false ends the game (an interruption, say).
  std::function<bool()> between_steps;
  RunnerVideo video = RunnerVideo::kNone;
  // Where the whole mix is written (--audio-out); then, as when headless,
  // sound is mixed in game time and not heard.
  std::string audio_out;
  // Frames to save as PNG files (--screenshot).
  std::vector<Screenshot> screenshots;
  // The player's settings (runner/Runner_PlayerSettings.h): the folder of
  // their files (empty: none are read or written, as when headless), and
  // those given on the command line, which win over the files.
  std::filesystem::path settings_folder;
  std::vector<RSettingFlag> player_flags;
  // --window-size: the client area kept whatever the game asks, and
  // screenshots of the window as shown.
  std::optional<platform::Size> window_size;
  // --vsync over the game's own setting (none: the game's).
  std::optional<bool> vsync;
  // --debug: the debug window as in a game whose settings ask for it.
  bool debug = false;
  // Chooses and enters the game's folders (system/Game_Folder.h) once the
  // game is read (its id is known) and before anything of it is written;
  // the error message, or empty. None: the process stays where it is.
  std::function<std::string(int32_t game_id)> enter_game_folders;
  // program_directory: the game's folder; empty: the runner's folder.
  std::string program_directory;
  // Where the game's code was written in its project; none: errors name no place.
  std::shared_ptr<const data::CCodeOrigins> code_origins;
  // Where waits inside game code hand control over (platform/Platform_Frame.h);
  // none: the host of this build.
  platform::IFrameHost* frame_host = nullptr;
  // --watch: the window kept over the runs of the game. The game takes it
  // (when it has one) instead of opening its own, and gives it back when
  // the form goes.
  graphics::RVideo* shared_video = nullptr;
};

// How the game went, for the runner's exit status.
struct RRunResult {
  bool ended_by_error = false;       // a fatal error, abort on error, a room that does not exist
  int64_t errors_reported = 0;       // every error of game code, shown or not
  int64_t outputs_missing = 0;       // screenshots, --audio-out, --step-times not written whole
  bool wrong_form_answer = false;    // the input script answered a form with a number it does not have
};

// The exit status of a run with an output the user asked for (a
// screenshot, --audio-out, --step-times) that was not written whole, unless
// a worse one applies.
inline constexpr int kExitOutputMissing = 4;
// The line that says so: "Cannot save the KIND FILE: why."
std::string OutputNotSaved(const std::string& kind, const std::string& file, const std::string& why);

// The display mode the settings ask for at start (when they ask for one):
// their depth, resolution and frequency numbers, -1 for each left as it is.
platform::DisplayMode StartDisplayMode(const data::GameSettings& settings);

class TRunnerForm {
 public:
  explicit TRunnerForm(RunnerContext context);
  ~TRunnerForm();
  TRunnerForm(const TRunnerForm&) = delete;
  TRunnerForm& operator=(const TRunnerForm&) = delete;

  // Load and run: open, prepare, run, frame after frame with the waits
  // between them. False when loading or preparing failed.
  bool LoadAndRun(const std::string& game_path);
  // The same with the game file's bytes already read (a project packed in
  // memory, the runner's own executable); `title` names the game.
  bool LoadAndRunStream(const std::string& title, data::CStream& file);

  // The same as frames: Start with the file's bytes (kept until the first
  // frame has read them), then Frame until it returns false, waiting
  // WaitForFrame between frames where the driver may wait.
  void Start(const std::string& title, data::CStream& file);
  bool Frame();
  void WaitForFrame();
  // Once Frame returned false: whether the game was loaded and prepared
  // (and so played).
  bool Loaded() const { return stage_ == Stage::kDone; }
  // The game file's data from the path; false after showing the failure.
  bool OpenGame(const std::string& game_path);
  // The same from bytes already in memory. The game data is unscrambled in
  // the stream's own memory, so the stream is left empty.
  bool OpenGameStream(data::CStream& file);
  bool PrepareGame();
  // The prepared game as frames: BeginPlay, then PlayFrame until it returns
  // false (the game ended and what it used is let go).
  void BeginPlay();
  bool PlayFrame();
  // Releases what the game used and removes the included files.
  void CleanUp();

  data::CGameData& Game() { return game_; }
  // The game language, once the constants are being prepared.
  CGameLanguage* Language() { return language_.get(); }
  const TLoadForm& LoadForm() const { return load_form_; }
  const std::string& Title() const { return title_; }
  // Filled in once the game has run.
  const RRunResult& Result() const { return result_; }
  // The player's settings in force (files and flags), once the game is read.
  const RPlayerSettings& PlayerSettings() const { return player_settings_; }
  // The rendering layer (never null once the graphics are prepared).
  graphics::CGraphics* Graphics() { return video_.graphics.get(); }

 private:
  enum class Stage { kOpen, kPrepare, kPlay, kDone, kFailed };
  // Preparing, in stages of a frame each: the included files and the
  // language; extensions; constants, triggers and scripts; time lines and
  // objects; sounds; graphics.
  static constexpr int kPrepareStages = 6;
  bool PrepareStage(int stage);
  bool PrepareLanguage();
  struct RPlay;  // the running game's parts, from BeginPlay to its end

  bool OpenAndRun(const std::function<bool()>& open);
  // One stage of the sequence; false once it ended.
  bool StageFrame();
  void EndPlay();
  bool ReadGame(data::CStream& file);
  void Progress(int percent, const std::string& text);
  bool Fail(const std::string& message);
  // The game window and its textures, as the settings ask; without a
  // window the layer is there but draws nothing.
  void PrepareGraphics();
  // The sound layer with every sound to preload; a missing sound device
  // is said once and the game plays on in silence.
  void PrepareSounds();
  // The settings files of the game (its id now known) under the flags.
  void ReadPlayerSettings();
  // Shows the picture and sets the volumes as the player's settings say.
  void ApplyPlayerSettings();
  // Keeps the settings in the game's file (not when headless).
  void SavePlayerSettings();
  RPlayerMenuHooks MenuHooks(world::CWorld& world);

  RunnerContext context_;
  data::CGameData game_;
  platform::CHeadlessErrorForm headless_error_form_{std::cerr};
  CErrorFormSwitch error_switch_;  // what the game language reports to
  CGameErrorEffects error_effects_;
  std::unique_ptr<CGameLanguage> language_;
  TLoadForm load_form_;
  CLoadWindow load_window_;
  std::string title_;
  graphics::RVideo video_;
  std::unique_ptr<graphics::CResourceTextures> textures_;
  RRunResult result_;
  RPlayerSettings player_settings_;
  bool settings_unsaved_reported_ = false;
  Stage stage_ = Stage::kOpen;
  int prepare_stage_ = 0;
  std::function<bool()> open_;  // the first stage's reading
  std::unique_ptr<RPlay> play_;
};

}  // namespace brixel::runner
