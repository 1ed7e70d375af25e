// brixel-run's entry: command line, temporary directory, secure mode, the
// load sequence, and clean-up also when the process is interrupted.
#include "runner/Runner_Main.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <variant>

#include "code/Function_Main.h"
#include "code/Function_Reference.h"
#include "data/Code_Origins.h"
#include "data/Game_Container.h"
#include "data/Text_Suggest.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"
#include "platform/Platform_Audio.h"
#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_OutputFile.h"
#include "platform/Platform_Overwrite.h"
#include "platform/Platform_Path.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Program.h"
#include "platform/Platform_Stop.h"
#include "platform/Platform_StreamFile.h"
#include "platform/Platform_Watch.h"
#include "platform/Platform_Window.h"
#include "runner/Runner_ErrorRepeats.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Language.h"
#include "runner/Runner_Options.h"
#include "runner/Runner_Signals.h"
#include "runner/Runner_Version.h"
#include "runner/Runner_WatchScreen.h"
#include "system/File_Name.h"
#include "system/Game_Folder.h"
#include "system/Secure_Mode.h"

namespace brixel::runner {

namespace {

// Room for the interpreter's stack budget many times over, and for what the
// libraries below it use. Only what is touched is ever committed.
constexpr size_t kGameStackBytes = size_t{256} << 20;

// Exit statuses; see kRunnerUsage.
constexpr int kExitFinished = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGameError = 3;

// Without a display a window cannot open; play as run.sh does then.
constexpr int64_t kStepsWithoutDisplay = 300;

bool HasDisplay() { return ProcessEnv("DISPLAY").has_value() || ProcessEnv("WAYLAND_DISPLAY").has_value(); }

// What GAME names: a game file, or a project folder packed in memory.
struct GameSource {
  std::string title;
  data::CStream bytes;
  system::RGameFolderRequest folders;
  // Where its code was written, when the game carries it.
  std::shared_ptr<const data::CCodeOrigins> origins;
};

// Nothing the run writes may land on what it reads: the game file or
// project folder (or this executable, which then holds the game), and the
// input script. Checked before anything is written.
std::optional<std::string> OutputOverInput(const RunnerOptions& options) {
  std::error_code ec;
  const std::vector<platform::RCommandInput> inputs = {
      {options.game.empty() ? "the runner holding the game"
                            : std::filesystem::is_directory(options.game, ec) ? "the project folder" : "the game",
       options.game.empty() ? platform::ExecutablePath().string() : options.game},
      {"the input script", options.input}};
  std::vector<std::pair<std::string, std::string>> outputs;  // as given on the command line, and the file
  if (!options.audio_out.empty()) outputs.emplace_back("--audio-out " + options.audio_out, options.audio_out);
  if (!options.step_times.empty()) outputs.emplace_back("--step-times " + options.step_times, options.step_times);
  for (const Screenshot& shot : options.screenshots)
    outputs.emplace_back("--screenshot " + std::to_string(shot.step) + ":" + shot.file, shot.file);
  for (const auto& [option, file] : outputs)
    if (const platform::RCommandInput* input = platform::InputOverwrittenBy(file, inputs))
      return platform::OverwriteRefusal(option, *input);
  return std::nullopt;
}

bool HoldsGameData(data::CStream& stream) {
  try {
    return data::LocateGameDataWithVersion(stream, data::kHeaderVersion);
  } catch (const data::StreamError&) {
    return false;
  }
}

std::string FolderName(const std::filesystem::path& folder) {
  std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  return path.filename().string();
}

// The game's bytes, or the exit status after saying what went wrong.
// A project played directly is packed as brixel-pack would, code check included.
project::PackOptions PlayOptions() {
  project::PackOptions options;
  options.check_language = MakeCheckLanguage;
  options.debug_info = true;
  return options;
}

GameSource WithOrigins(GameSource source) {
  if (std::optional<data::CCodeOrigins> origins = data::CCodeOrigins::ReadTrailer(source.bytes))
    source.origins = std::make_shared<const data::CCodeOrigins>(std::move(*origins));
  return source;
}

// For a game path that names nothing: the nearest name in its folder, as
// the path would be written with it ("; did you mean ..."), or nothing.
std::string NearestGamePath(const std::filesystem::path& path) {
  constexpr size_t kNamesLooked = 10000;  // a huge folder is not read to its end
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || !path.has_filename()) return "";
  const std::filesystem::path folder = path.parent_path();
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end && names.size() < kNamesLooked; it.increment(ec))
    names.push_back(it->path().filename().string());
  const std::optional<std::string> nearest = data::NearestName(path.filename().string(), names);
  return nearest ? "; did you mean \"" + (folder / *nearest).string() + "\"?" : "";
}

std::variant<GameSource, int> ReadGameSource(const RunnerOptions& options, platform::Dialogs& dialogs) {
  if (options.game.empty()) {
    GameSource self{platform::ExecutablePath().stem().string(),
                    platform::StreamFromFile(platform::ExecutablePath().string()),
                    {system::GameSource::kGameFile, platform::ExecutableDirectory(),
                     platform::ExecutablePath().stem().string(), {}},
                    {}};
    if (!HoldsGameData(self.bytes)) {
      std::cerr << "brixel-run: no game given, and none is appended to this executable\n" << kRunnerHint;
      return kExitUsage;
    }
    self.bytes.Seek(0);
    return WithOrigins(std::move(self));
  }
  const std::filesystem::path path(options.game);
  const std::string title = path.stem().string();
  const auto fail = [&](const std::string& message) {
    dialogs.ShowMessage(title, message);
    return kExitLoadFailed;
  };
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    try {
      return WithOrigins(GameSource{
          title, platform::StreamFromFile(options.game),
          {system::GameSource::kGameFile, std::filesystem::absolute(path).parent_path(), title, {}}, {}});
    } catch (const data::StreamError& e) {
      return fail("Error: Cannot read the game file.\n'" + options.game + "': " + e.what() + NearestGamePath(path));
    }
  }
  if (!std::filesystem::exists(path / "game.ini", ec))
    return fail("Error: Cannot read the game file.\n'" + options.game +
                "': it is a folder, and not a project (a project folder holds game.ini; see "
                "docs/project-format.md)");
  try {
    return WithOrigins(GameSource{FolderName(path), project::PackGameFile(options.game, PlayOptions()),
                                  {system::GameSource::kProject, std::filesystem::absolute(path), FolderName(path), {}},
                                  {}});
  } catch (const project::ProjectError& e) {
    return fail(e.what());
  }
}

// The runner's own files named on the command line are relative to where it
// was started; the game then works in a folder of its own.
void MakeOwnFilesAbsolute(RunnerOptions& options) {
  std::error_code ec;
  for (Screenshot& shot : options.screenshots) shot.file = std::filesystem::absolute(shot.file, ec).string();
  if (!options.audio_out.empty()) options.audio_out = std::filesystem::absolute(options.audio_out, ec).string();
  if (!options.step_times.empty()) options.step_times = std::filesystem::absolute(options.step_times, ec).string();
  if (!options.workdir.empty()) options.workdir = std::filesystem::absolute(options.workdir, ec).string();
}

// Enters the game's folders once the game's id is known; see Game_Folder.h.
std::function<std::string(int32_t)> GameFolderEntry(system::RGameFolderRequest request) {
  return [request](int32_t game_id) {
    const system::RGameFolders folders = system::ChooseGameFolders(request, game_id, system::UserDataFolder(),
                                                                   system::FolderWritable(request.game_folder));
    std::string error;
    system::EnterGameFolders(folders, error);
    return error;
  };
}

int ExitStatus(const RRunResult& result, bool strict) {
  if (result.wrong_form_answer) return kExitUsage;
  if (result.ended_by_error || (strict && result.errors_reported > 0)) return kExitGameError;
  if (result.outputs_missing > 0) return kExitOutputMissing;
  return kExitFinished;
}

// Text asked for on the command line; a standard output that refuses it
// (a full disk, a closed pipe) is a failure, not a success.
int PrintRequested(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return kExitFinished;
  std::cerr << "brixel-run: cannot write to the standard output: " << std::strerror(errno) << "\n";
  return kExitLoadFailed;
}

// What stays the same over the runs of --watch.
struct RPlayEnvironment {
  TempDirectory* temp = nullptr;
  std::mt19937* random = nullptr;
  bool secure_mode = false;
  platform::Dialogs* dialogs = nullptr;
  platform::IFrameHost* frame_host = nullptr;
  std::vector<RScriptedEvent> input_script;
};

// One play of the game as frames: the run's context, its error forms and
// the runner's form. `go_on` is asked between steps (false ends the game);
// `shared_video` is the window --watch keeps.
class CPlaySession {
 public:
  CPlaySession(const RunnerOptions& options, GameSource& game, const RPlayEnvironment& environment,
               std::function<bool()> go_on, graphics::RVideo* shared_video);
  // The exit status when the session cannot start (stopped while opening
  // the step times file).
  std::optional<int> Refusal() const { return refusal_; }
  // One frame; false once the game ended and what it used was let go.
  bool Frame();
  void WaitForFrame() {
    if (form_) form_->WaitForFrame();
  }
  // The exit status, once Frame returned false.
  int Status() const;

 private:
  const RunnerOptions& options_;
  RunnerContext context_;
  platform::CHeadlessErrorForm headless_errors_{std::cerr};
  CRepeatFoldingForm folded_errors_{headless_errors_, std::cerr};
  platform::CWindowErrorForm window_errors_{headless_errors_};
  // --step-times, written between steps as they come.
  std::shared_ptr<platform::COutputFile> times_;
  std::string times_failure_;
  std::unique_ptr<TRunnerForm> form_;
  std::optional<int> refusal_;
  bool loaded_ = false;
  RRunResult result_;
};

CPlaySession::CPlaySession(const RunnerOptions& options, GameSource& game, const RPlayEnvironment& environment,
                           std::function<bool()> go_on, graphics::RVideo* shared_video)
    : options_(options) {
  RunnerContext& context = context_;
  context.dialogs = environment.dialogs;
  context.temp = environment.temp;
  context.secure_mode = environment.secure_mode;
  context.random = environment.random;
  context.frame_host = environment.frame_host;
  context.interrupted = [] { return StopSignal() != 0; };
  context.stop_flag = StopFlag();
  context.error_form = options.headless ? static_cast<platform::IErrorForm*>(&folded_errors_) : &window_errors_;
  context.headless = options.headless;
  context.input_script = environment.input_script;
  context.video = options.headless ? RunnerVideo::kOffscreen : RunnerVideo::kWindow;
  context.screenshots = options.screenshots;
  context.audio_out = options.audio_out;
  context.max_steps = options.steps;
  context.fast = options.fast;
  context.player_flags = options.player_settings;
  // Headless runs stay reproducible: no settings file is read or written.
  if (!options.headless) context.settings_folder = SettingsFolder(ProcessEnv);
  if (options.window_size)
    context.window_size = platform::Size{options.window_size->first, options.window_size->second};
  context.debug = options.debug;
  game.folders.workdir = options.workdir;
  std::error_code ec;
  context.program_directory = std::filesystem::weakly_canonical(game.folders.game_folder, ec).string();
  context.code_origins = game.origins;
  context.enter_game_folders = GameFolderEntry(game.folders);
  context.vsync = options.vsync;
  context.between_steps = go_on;
  // --step-times: taken between steps, just after the frame was shown, and
  // written as they come (the file may be a FIFO that a tool reads).
  if (!options.step_times.empty()) {
    times_ = platform::COutputFile::Open(options.step_times, times_failure_);
    // Opening a FIFO waits for its reader; a stop signal ends that wait.
    if (StopSignal() != 0) {
      refusal_ = 128 + StopSignal();
      return;
    }
    if (!times_) std::cerr << OutputNotSaved("step times", options.step_times, times_failure_) << std::endl;
  }
  if (times_) {
    context.between_steps = [times = times_, go_on, start = std::optional<std::chrono::steady_clock::time_point>()]() mutable {
      const auto now = std::chrono::steady_clock::now();
      if (!start) start = now;
      times->Write(std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now - *start).count()) + "\n");
      return go_on();
    };
  }
  context.shared_video = shared_video;
  context.report_error = [](const std::string& message) { std::cerr << message << std::endl; };
  // The first section is announced at 0 % after the reading began at 1 %:
  // the log shows how far the loading has come, which never goes back.
  if (options.verbose)
    context.on_progress = [reached = 0](int percent, const std::string& text) mutable {
      reached = std::max(reached, percent);
      std::cerr << reached << "% " << text << std::endl;
    };
  const std::string game_path = options.game.empty() ? platform::ExecutablePath().string() : options.game;
  context.parameters = {game_path};
  context.parameters.insert(context.parameters.end(), options.game_arguments.begin(), options.game_arguments.end());
  form_ = std::make_unique<TRunnerForm>(context);
  form_->Start(game.title, game.bytes);
}

bool CPlaySession::Frame() {
  if (!form_) return false;
  if (form_->Frame()) return true;
  loaded_ = form_->Loaded();
  if (loaded_) form_->CleanUp();
  result_ = form_->Result();
  // The window goes back to --watch (or closes) with the form.
  form_.reset();
  folded_errors_.Flush();
  if (!options_.step_times.empty() && !times_) ++result_.outputs_missing;
  if (times_ && !times_->Close(times_failure_)) {
    std::cerr << OutputNotSaved("step times", options_.step_times, times_failure_) << std::endl;
    ++result_.outputs_missing;
  }
  times_.reset();
  return false;
}

int CPlaySession::Status() const {
  if (refusal_) return *refusal_;
  if (StopSignal() != 0) return 128 + StopSignal();
  return loaded_ ? ExitStatus(result_, options_.strict) : kExitLoadFailed;
}

// --- --watch ----------------------------------------------------------------------

// Why FOLDER cannot be watched, or nothing.
std::optional<std::string> WatchRefusal(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return "--watch " + folder + ": there is no such folder";
  if (!std::filesystem::is_directory(folder, ec))
    return "--watch plays a project folder, and " + folder + " is a file (play a game file without --watch)";
  if (!std::filesystem::exists(std::filesystem::path(folder) / "game.ini", ec))
    return "--watch " + folder + ": not a project folder (a project folder holds game.ini)";
  return std::nullopt;
}

// Which changes under the project folder can change the game: a file the
// last packing read, or anything of the project format's own files and
// folders; after a packing that failed, every change (nothing of the game
// runs then). What the game writes there (its work folder may be the
// project itself: its files, INI files, screenshots) never counts. (The
// runner's own outputs are never inside the project: OutputOverInput.)
class CProjectChanges {
 public:
  explicit CProjectChanges(std::filesystem::path project) : project_(std::move(project)) {}
  void Packed(std::set<std::filesystem::path> read, bool packed) {
    read_ = std::move(read);
    packed_ = packed;
  }
  bool Counts(const std::filesystem::path& relative) const {
    static const std::set<std::string> kProjectEntries = {
        "game.ini", "information.rtf", "included.ini", "resources.ini", "library", "included", "rooms",
        "sprites",  "backgrounds",     "sounds",       "fonts",         "paths",   "scripts",  "objects",
        "timelines", "triggers",       "extensions"};
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(project_ / relative, ec).lexically_normal();
    if (!packed_ || read_.contains(path)) return true;
    return !relative.empty() && kProjectEntries.contains(relative.begin()->string());
  }

 private:
  std::filesystem::path project_;
  std::set<std::filesystem::path> read_;
  bool packed_ = false;
};

// Plays the project; whenever one of its files changes, packs it again and
// plays it from the start. A project that does not compile shows its
// errors until it does again. Each of its screens is a frame state: the
// game playing, the errors or the end shown until a file changes, the
// moment an editor takes to save (the folder must be still), the packing.
class CWatchSession {
 public:
  CWatchSession(const RunnerOptions& given, const RPlayEnvironment& environment);
  // The exit status when the folder cannot be watched.
  std::optional<int> Refusal() const { return refusal_; }
  bool Frame();
  void WaitForFrame();
  int Status() const { return status_; }

 private:
  enum class Stage { kPack, kPlay, kShow, kSettle, kEnded };
  // An editor saves a file in more than one write: packing waits until the
  // folder has been still for a moment.
  static constexpr int64_t kSettleMicroseconds = 200'000;
  static constexpr int64_t kPollMicroseconds = 50'000;

  void Pack();
  void Show(const std::string& text);
  void End(int status);
  int64_t Now() const;

  const RunnerOptions& given_;
  RunnerOptions options_;
  const RPlayEnvironment& environment_;
  std::optional<CProjectChanges> changes_;
  std::unique_ptr<platform::FolderWatch> watch_;
  graphics::RVideo window_;  // kept over the runs
  std::optional<CWatchScreen> screen_;
  std::optional<GameSource> game_;
  std::unique_ptr<CPlaySession> play_;
  bool changed_ = false;  // while playing: a file changed
  std::string shown_;
  Stage stage_ = Stage::kPack;
  int64_t still_until_ = 0;  // microseconds on Now, while settling
  std::optional<int> refusal_;
  int status_ = kExitFinished;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

CWatchSession::CWatchSession(const RunnerOptions& given, const RPlayEnvironment& environment)
    : given_(given), options_(given), environment_(environment) {
  // A game enters folders of its own: the project is named by its whole path.
  std::error_code ec;
  options_.game = std::filesystem::absolute(given.game, ec).lexically_normal().string();
  std::string error;
  changes_.emplace(options_.game);
  watch_ = platform::WatchFolder(options_.game, error,
                                 [this](const std::filesystem::path& relative) { return changes_->Counts(relative); });
  if (!watch_) {
    std::cerr << "brixel-run: " << error << "\n";
    refusal_ = kExitLoadFailed;
    return;
  }
  if (!options_.headless) screen_.emplace(window_);
}

int64_t CWatchSession::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void CWatchSession::End(int status) {
  status_ = status;
  stage_ = Stage::kEnded;
}

void CWatchSession::Show(const std::string& text) {
  // The project's files by their places in it, as the maker knows them.
  shown_ = text;
  const std::string prefix = (std::filesystem::path(options_.game) / "").string();
  for (size_t at = shown_.find(prefix); at != std::string::npos; at = shown_.find(prefix, at))
    shown_.erase(at, prefix.size());
  stage_ = Stage::kShow;
  if (screen_) screen_->Show(FolderName(options_.game), shown_);
}

void CWatchSession::Pack() {
  const std::filesystem::path path(options_.game);
  game_.reset();
  project::CProjectReads reads;
  try {
    game_ = WithOrigins({FolderName(path), project::PackGameFile(options_.game, PlayOptions()),
                         {system::GameSource::kProject, path, FolderName(path), {}},
                         {}});
    changes_->Packed(reads.Files(), true);
  } catch (const std::exception& e) {
    changes_->Packed({}, false);
    // The project's faults, and a file that went while it was read.
    std::cerr << "brixel-run: " << given_.game << " does not compile:\n" << e.what() << std::endl;
    status_ = kExitLoadFailed;
    Show(std::string(e.what()) + "\n\nSave a change to " + given_.game + " to try again.");
    return;
  }
  changed_ = false;
  play_ = std::make_unique<CPlaySession>(options_, *game_, environment_,
                                         [this] {
                                           if (StopSignal() != 0) return false;
                                           changed_ = watch_->Changed();
                                           return !changed_;
                                         },
                                         options_.headless ? nullptr : &window_);
  if (const std::optional<int> refused = play_->Refusal()) {
    play_.reset();
    return End(*refused);
  }
  stage_ = Stage::kPlay;
}

bool CWatchSession::Frame() {
  if (stage_ != Stage::kEnded && stage_ != Stage::kPlay && StopSignal() != 0) End(128 + StopSignal());
  switch (stage_) {
    case Stage::kPack: Pack(); break;
    case Stage::kPlay: {
      if (play_->Frame()) break;
      status_ = play_->Status();
      play_.reset();
      if (StopSignal() != 0) {
        End(128 + StopSignal());
        break;
      }
      // In a window the game ends when the player closes it; headless,
      // the next change plays it again.
      if (!changed_ && screen_) {
        End(status_);
        break;
      }
      if (changed_) {
        still_until_ = Now() + kSettleMicroseconds;
        stage_ = Stage::kSettle;
        break;
      }
      const std::string ended = "The game has ended. Change a file of " + given_.game + " to play it again.";
      std::cerr << "brixel-run: " << ended << std::endl;
      Show(ended);
      break;
    }
    case Stage::kShow:
      if (watch_->Changed()) {
        if (screen_) screen_->Hide();
        still_until_ = Now() + kSettleMicroseconds;
        stage_ = Stage::kSettle;
      } else if (screen_ && !screen_->StillWanted()) {
        End(status_);
      } else if (screen_) {
        screen_->Frame();
      }
      break;
    case Stage::kSettle:
      if (watch_->Changed()) still_until_ = Now() + kSettleMicroseconds;
      if (Now() < still_until_) break;
      std::cerr << "brixel-run: " << given_.game << " changed; playing it again" << std::endl;
      stage_ = Stage::kPack;
      break;
    case Stage::kEnded: break;
  }
  return stage_ != Stage::kEnded;
}

void CWatchSession::WaitForFrame() {
  switch (stage_) {
    case Stage::kPlay: play_->WaitForFrame(); break;
    case Stage::kShow: platform::SleepUnlessStopped(kPollMicroseconds); break;
    case Stage::kSettle: platform::SleepUnlessStopped(std::max<int64_t>(still_until_ - Now(), 0)); break;
    case Stage::kPack:
    case Stage::kEnded: break;
  }
}

// The whole program as frames: the command line is read at its start; then
// each frame is one frame of the game (or of watch mode's screens); at its
// finish the temporary folder goes.
class CProgram {
 public:
  // The exit status when the program has nothing to play (help, a usage
  // error, a game that cannot be read); nothing when frames follow.
  std::optional<int> Start(const std::vector<std::string>& args);
  bool Frame();
  void WaitForFrame();
  // Lets go what the frames made (the window, the sounds), on the frames'
  // own thread, keeping the exit status.
  void EndFrames();
  int Finish(std::optional<int> status);
  int Status() const;

 private:
  std::optional<int> ended_status_;
  TempDirectory temp_;
  std::optional<RunnerOptions> options_;
  std::unique_ptr<platform::Dialogs> dialogs_;
  std::unique_ptr<platform::IFrameHost> host_;
  std::mt19937 random_;
  RPlayEnvironment environment_;
  std::optional<GameSource> game_;
  std::unique_ptr<CPlaySession> play_;
  std::unique_ptr<CWatchSession> watch_;
};

std::optional<int> CProgram::Start(const std::vector<std::string>& args) {
  std::string error;
  options_ = ParseRunnerOptions(args, error);
  if (!options_) {
    std::cerr << "brixel-run: " << error << "\n" << kRunnerHint;
    return kExitUsage;
  }
  RunnerOptions& options = *options_;
  if (options.help) return PrintRequested(kRunnerUsage);
  if (options.version) return PrintRequested(VersionLine("brixel-run") + "\n");
  if (options.list_unsupported) {
    // Family unit and name, one function a line, in registry order.
    std::string list;
    for (const code::RUnsupportedFunction& function : code::UnsupportedFunctions())
      list += function.unit + " " + function.name + "\n";
    return PrintRequested(list);
  }
  if (options.function_reference && !options.function_name.empty()) {
    if (const std::optional<std::string> entry = code::FunctionEntry(options.function_name))
      return PrintRequested(*entry);
    const std::optional<std::string> nearest = code::NearestReferenceName(options.function_name);
    std::cerr << "brixel-run: no built-in function, action, variable or constant is named '"
              << options.function_name << "'"
              << (nearest ? "; did you mean \"" + *nearest + "\"?" : std::string(" (docs/functions.md lists the functions)"))
              << "\n";
    return kExitUsage;
  }
  if (options.function_reference) return PrintRequested(code::FunctionReference());
  if (options.action_reference) return PrintRequested(code::ActionReference());
  if (options.variable_reference) return PrintRequested(code::VariableReference());
  if (options.constant_reference) return PrintRequested(code::ConstantReference());
  if (options.function_status) return PrintRequested(code::FunctionStatus());
  if (const std::optional<std::string> refusal = OutputOverInput(options)) {
    std::cerr << "brixel-run: " << *refusal << "\n";
    return kExitUsage;
  }
  std::vector<RScriptedEvent> input_script;
  if (!options.input.empty()) {
    auto script = ReadInputScript(options.input, error);
    if (!script) {
      std::cerr << "brixel-run: " << error << "\n";
      return kExitUsage;
    }
    input_script = std::move(*script);
  }
  if (!options.headless && !HasDisplay()) {
    options.headless = true;
    if (!options.steps) options.steps = kStepsWithoutDisplay;
    std::cerr << "brixel-run: no display: use --headless; playing headless for " << *options.steps << " steps\n";
  }
  if (std::string why; !options.headless && !platform::OpenDisplay(why)) {
    std::cerr << "brixel-run: cannot open a window: " << why << " (--headless plays without one)\n";
    return kExitLoadFailed;
  }

  MakeOwnFilesAbsolute(options);
  platform::QuietAudioLibraries(options.verbose ? platform::AudioLog::kVerbose : platform::AudioLog::kQuiet);
  dialogs_ = platform::CreateDialogs(options.headless ? platform::DialogMode::kHeadless
                                                      : platform::DialogMode::kWindowed);
  if (options.watch) {
    if (const std::optional<std::string> refusal = WatchRefusal(options.game)) {
      std::cerr << "brixel-run: " << *refusal << "\n";
      return kExitUsage;
    }
  } else {
    auto source = ReadGameSource(options, *dialogs_);
    if (const int* status = std::get_if<int>(&source)) return *status;
    game_ = std::move(std::get<GameSource>(source));
  }

  std::random_device seed;
  random_.seed(seed());
  InstallStopSignals(temp_);
  if (!temp_.Create(platform::ExecutableDirectory(), ProcessEnv, random_))
    dialogs_->ShowMessage("", "Failed to create temp dir. This can cause serious problems with sounds, etc.");
  host_ = platform::CreateFrameHost();
  environment_ = {&temp_, &random_, system::ReadSecureMode(system::PreferencesPath(ProcessEnv)), dialogs_.get(),
                  host_.get(), std::move(input_script)};
  if (options.watch) {
    watch_ = std::make_unique<CWatchSession>(options, environment_);
    if (const std::optional<int> refused = watch_->Refusal()) return refused;
  } else {
    play_ = std::make_unique<CPlaySession>(options, *game_, environment_, [] { return StopSignal() == 0; }, nullptr);
    if (const std::optional<int> refused = play_->Refusal()) return refused;
  }
  return std::nullopt;
}

bool CProgram::Frame() {
  if (watch_) return watch_->Frame();
  return play_ && play_->Frame();
}

void CProgram::WaitForFrame() {
  if (watch_) watch_->WaitForFrame();
  else if (play_) play_->WaitForFrame();
}

int CProgram::Status() const {
  if (ended_status_) return *ended_status_;
  if (watch_) return watch_->Status();
  return play_ ? play_->Status() : kExitFinished;
}

void CProgram::EndFrames() {
  ended_status_ = Status();
  play_.reset();
  watch_.reset();
}

int CProgram::Finish(std::optional<int> status) {
  const int result = status.value_or(Status());
  // What the run made goes before the temporary folder: its window, its sounds.
  EndFrames();
  temp_.Remove();
  ForgetTemporaryDirectory();
  return result;
}

// The program of this process, from RunnerStart to RunnerFinish.
std::unique_ptr<CProgram> g_program;
std::optional<int> g_early_status;  // the status of a program that ended before its frames

// Says what escaped a frame or the start; the run then fails.
void SayFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    std::cerr << "brixel-run: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "brixel-run: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "brixel-run: unexpected failure\n";
  }
}

}  // namespace

bool RunnerStart(int argc, char** argv) {
  // A file over the size limit is a refused write that the writer reports,
  // as on a full disk, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Before any box can be shown: a helper forked for it dies with the runner.
  platform::EndHelpersWithRunner();
  g_program = std::make_unique<CProgram>();
  try {
    g_early_status = g_program->Start(std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    SayFailure(std::current_exception());
    g_early_status = kExitLoadFailed;
  }
  return !g_early_status;
}

bool RunnerFrame() {
  if (!g_program || g_early_status) return false;
  try {
    return g_program->Frame();
  } catch (...) {
    SayFailure(std::current_exception());
    g_early_status = kExitLoadFailed;
    return false;
  }
}

void RunnerWaitForFrame() {
  if (g_program && !g_early_status) g_program->WaitForFrame();
}

namespace {

void RunnerEndFrames() {
  if (!g_program) return;
  try {
    g_program->EndFrames();
  } catch (...) {
    SayFailure(std::current_exception());
    g_early_status = kExitLoadFailed;
  }
}

}  // namespace

int RunnerFinish() {
  if (!g_program) return g_early_status.value_or(kExitLoadFailed);
  int status = kExitLoadFailed;
  try {
    status = g_program->Finish(g_early_status);
  } catch (...) {
    SayFailure(std::current_exception());
  }
  g_program.reset();
  g_early_status.reset();
  return status;
}

int RunnerMain(int argc, char** argv) {
  if (RunnerStart(argc, argv)) {
    // The game gets a stack of its own: the recursion guard of game code
    // then holds whatever the user's stack limit is.
    platform::RunWithStack(kGameStackBytes, [] {
      while (RunnerFrame()) RunnerWaitForFrame();
      // What the frames made (the window, the sounds) goes on their thread.
      RunnerEndFrames();
    });
  }
  return RunnerFinish();
}

}  // namespace brixel::runner

extern "C" int brixel_frame(void) { return brixel::runner::RunnerFrame() ? 1 : 0; }
