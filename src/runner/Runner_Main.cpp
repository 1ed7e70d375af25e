// brixel-run's entry: command line, temporary directory, secure mode, the
// load sequence, and clean-up also when the process is interrupted.
#include "runner/Runner_Main.h"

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
#include <variant>

#include "code/Function_Main.h"
#include "code/Function_Reference.h"
#include "data/Code_Origins.h"
#include "data/Game_Container.h"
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
      return fail("Error: Cannot read the game file.\n'" + options.game + "': " + e.what());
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
  std::vector<RScriptedEvent> input_script;
};

// Plays the game once; its exit status. `go_on` is asked between steps
// (false ends the game); `shared_video` is the window --watch keeps.
int PlayGame(const RunnerOptions& options, GameSource& game, const RPlayEnvironment& environment,
             const std::function<bool()>& go_on, graphics::RVideo* shared_video) {
  RunnerContext context;
  context.dialogs = environment.dialogs;
  context.temp = environment.temp;
  context.secure_mode = environment.secure_mode;
  context.random = environment.random;
  context.interrupted = [] { return StopSignal() != 0; };
  context.stop_flag = StopFlag();
  platform::CHeadlessErrorForm headless_errors(std::cerr);
  CRepeatFoldingForm folded_errors(headless_errors, std::cerr);
  platform::CWindowErrorForm window_errors(headless_errors);
  context.error_form = options.headless ? static_cast<platform::IErrorForm*>(&folded_errors) : &window_errors;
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
  std::shared_ptr<platform::COutputFile> times;
  std::string times_failure;
  if (!options.step_times.empty()) {
    times = platform::COutputFile::Open(options.step_times, times_failure);
    if (StopSignal() != 0) return 128 + StopSignal();
    if (!times) std::cerr << OutputNotSaved("step times", options.step_times, times_failure) << std::endl;
  }
  if (times) {
    context.between_steps = [times, go_on, start = std::optional<std::chrono::steady_clock::time_point>()]() mutable {
      const auto now = std::chrono::steady_clock::now();
      if (!start) start = now;
      times->Write(std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now - *start).count()) + "\n");
      return go_on();
    };
  }
  context.shared_video = shared_video;
  context.report_error = [](const std::string& message) { std::cerr << message << std::endl; };
  if (options.verbose)
    context.on_progress = [](int percent, const std::string& text) {
      std::cerr << percent << "% " << text << std::endl;
    };

  const std::string game_path = options.game.empty() ? platform::ExecutablePath().string() : options.game;
  context.parameters = {game_path};
  context.parameters.insert(context.parameters.end(), options.game_arguments.begin(), options.game_arguments.end());
  bool ok = false;
  RRunResult result;
  // The game gets a stack of its own: the recursion guard of game code then
  // holds whatever the user's stack limit is. What it throws is thrown on here.
  std::exception_ptr failure;
  platform::RunWithStack(kGameStackBytes, [&] {
    try {
      TRunnerForm runner(context);
      ok = runner.LoadAndRunStream(game.title, game.bytes);
      if (ok) runner.CleanUp();
      result = runner.Result();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  folded_errors.Flush();
  if (failure) std::rethrow_exception(failure);
  if (StopSignal() != 0) return 128 + StopSignal();
  if (!options.step_times.empty() && !times) ++result.outputs_missing;
  if (times && !times->Close(times_failure)) {
    std::cerr << OutputNotSaved("step times", options.step_times, times_failure) << std::endl;
    ++result.outputs_missing;
  }
  return ok ? ExitStatus(result, options.strict) : kExitLoadFailed;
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

// An editor saves a file in more than one write: packing waits until the
// folder has been still for a moment.
constexpr int64_t kSettleMicroseconds = 200'000;
constexpr int64_t kPollMicroseconds = 50'000;

void Settle(platform::FolderWatch& watch) {
  do {
    if (!platform::SleepUnlessStopped(kSettleMicroseconds)) return;
  } while (watch.Changed());
}

// Shows `text` until a file of the project changes (true), or until the
// player closes the window or stops the run (false).
bool WaitForChange(platform::FolderWatch& watch, CWatchScreen* screen, const std::string& text) {
  if (screen) screen->Show(text);
  for (;;) {
    if (watch.Changed()) break;
    if (screen && !screen->StillWanted()) return false;
    if (!platform::SleepUnlessStopped(kPollMicroseconds)) return false;
  }
  if (screen) screen->Hide();
  return true;
}

// Plays the project; whenever one of its files changes, packs it again and
// plays it from the start. A project that does not compile shows its
// errors until it does again.
int Watch(const RunnerOptions& given, const RPlayEnvironment& environment) {
  // A game enters folders of its own: the project is named by its whole path.
  RunnerOptions options = given;
  std::error_code ec;
  options.game = std::filesystem::absolute(given.game, ec).lexically_normal().string();
  std::string error;
  const std::unique_ptr<platform::FolderWatch> watch = platform::WatchFolder(options.game, error);
  if (!watch) {
    std::cerr << "brixel-run: " << error << "\n";
    return kExitLoadFailed;
  }
  graphics::RVideo window;  // kept over the runs
  std::optional<CWatchScreen> screen;
  if (!options.headless) screen.emplace(window);
  const std::filesystem::path path(options.game);
  int status = kExitFinished;
  for (;;) {
    std::string shown;
    bool changed = false;
    std::optional<GameSource> game;
    try {
      game = WithOrigins({FolderName(path), project::PackGameFile(options.game, PlayOptions()),
                          {system::GameSource::kProject, path, FolderName(path), {}},
                          {}});
    } catch (const std::exception& e) {
      // The project's faults, and a file that went while it was read.
      shown = std::string(e.what()) + "\n\nSave a change to " + given.game + " to try again.";
      std::cerr << "brixel-run: " << given.game << " does not compile:\n" << e.what() << std::endl;
      status = kExitLoadFailed;
    }
    if (game) {
      status = PlayGame(options, *game, environment,
                        [&] {
                          if (StopSignal() != 0) return false;
                          changed = watch->Changed();
                          return !changed;
                        },
                        options.headless ? nullptr : &window);
      // In a window the game ends when the player closes it; headless,
      // the next change plays it again.
      if (!changed && screen) return status;
      shown = "The game has ended. Change a file of " + given.game + " to play it again.";
      if (!changed) std::cerr << "brixel-run: " << shown << std::endl;
    }
    if (StopSignal() != 0) return 128 + StopSignal();
    if (!changed && !WaitForChange(*watch, screen ? &*screen : nullptr, shown))
      return StopSignal() != 0 ? 128 + StopSignal() : status;
    Settle(*watch);
    std::cerr << "brixel-run: " << given.game << " changed; playing it again" << std::endl;
  }
}

int Run(const std::vector<std::string>& args, TempDirectory& temp) {
  std::string error;
  auto options = ParseRunnerOptions(args, error);
  if (!options) {
    std::cerr << "brixel-run: " << error << "\n" << kRunnerHint;
    return kExitUsage;
  }
  if (options->help) return PrintRequested(kRunnerUsage);
  if (options->version) return PrintRequested(VersionLine("brixel-run") + "\n");
  if (options->list_unsupported) {
    // Family unit and name, one function a line, in registry order.
    std::string list;
    for (const code::RUnsupportedFunction& function : code::UnsupportedFunctions())
      list += function.unit + " " + function.name + "\n";
    return PrintRequested(list);
  }
  if (options->function_reference && !options->function_name.empty()) {
    if (const std::optional<std::string> entry = code::FunctionEntry(options->function_name))
      return PrintRequested(*entry);
    const std::optional<std::string> nearest = code::NearestReferenceName(options->function_name);
    std::cerr << "brixel-run: no built-in function, action, variable or constant is named '"
              << options->function_name << "'"
              << (nearest ? "; did you mean \"" + *nearest + "\"?" : std::string(" (docs/functions.md lists the functions)"))
              << "\n";
    return kExitUsage;
  }
  if (options->function_reference) return PrintRequested(code::FunctionReference());
  if (options->action_reference) return PrintRequested(code::ActionReference());
  if (options->variable_reference) return PrintRequested(code::VariableReference());
  if (options->constant_reference) return PrintRequested(code::ConstantReference());
  if (options->function_status) return PrintRequested(code::FunctionStatus());
  if (const std::optional<std::string> refusal = OutputOverInput(*options)) {
    std::cerr << "brixel-run: " << *refusal << "\n";
    return kExitUsage;
  }
  std::vector<RScriptedEvent> input_script;
  if (!options->input.empty()) {
    auto script = ReadInputScript(options->input, error);
    if (!script) {
      std::cerr << "brixel-run: " << error << "\n";
      return kExitUsage;
    }
    input_script = std::move(*script);
  }
  if (!options->headless && !HasDisplay()) {
    options->headless = true;
    if (!options->steps) options->steps = kStepsWithoutDisplay;
    std::cerr << "brixel-run: no display: use --headless; playing headless for " << *options->steps
              << " steps\n";
  }
  if (std::string why; !options->headless && !platform::LoadWindowLibrary(why)) {
    std::cerr << "brixel-run: " << why << ": a window needs it (install it, or play with --headless)\n";
    return kExitLoadFailed;
  }

  MakeOwnFilesAbsolute(*options);
  platform::QuietAudioLibraries(options->verbose ? platform::AudioLog::kVerbose : platform::AudioLog::kQuiet);
  auto dialogs = platform::CreateDialogs(options->headless ? platform::DialogMode::kHeadless
                                                           : platform::DialogMode::kWindowed);
  if (options->watch) {
    if (const std::optional<std::string> refusal = WatchRefusal(options->game)) {
      std::cerr << "brixel-run: " << *refusal << "\n";
      return kExitUsage;
    }
  }
  std::optional<GameSource> first;
  if (!options->watch) {
    auto source = ReadGameSource(*options, *dialogs);
    if (const int* status = std::get_if<int>(&source)) return *status;
    first = std::move(std::get<GameSource>(source));
  }

  std::random_device seed;
  std::mt19937 random(seed());
  InstallStopSignals(temp);
  if (!temp.Create(platform::ExecutableDirectory(), ProcessEnv, random))
    dialogs->ShowMessage("", "Failed to create temp dir. This can cause serious problems with sounds, etc.");
  const RPlayEnvironment environment{&temp, &random, system::ReadSecureMode(system::PreferencesPath(ProcessEnv)),
                                     dialogs.get(), std::move(input_script)};
  const int status = options->watch
                         ? Watch(*options, environment)
                         : PlayGame(*options, *first, environment, [] { return StopSignal() == 0; }, nullptr);
  temp.Remove();
  ForgetTemporaryDirectory();
  return status;
}

}  // namespace

int RunnerMain(int argc, char** argv) {
  // A file over the size limit is a refused write that the writer reports,
  // as on a full disk, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Before any box can be shown: a helper forked for it dies with the runner.
  platform::EndHelpersWithRunner();
  TempDirectory temp;
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc), temp);
  } catch (const std::bad_alloc&) {
    std::cerr << "brixel-run: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "brixel-run: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "brixel-run: unexpected failure\n";
  }
  temp.Remove();
  ForgetTemporaryDirectory();
  return kExitLoadFailed;
}

}  // namespace brixel::runner
