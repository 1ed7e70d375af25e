// brixel-run's entry: command line, temporary directory, secure mode, the
// load sequence, and clean-up also when the process is interrupted.
#include "runner/Runner_Main.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <variant>

#include "code/Function_Main.h"
#include "code/Function_Reference.h"
#include "data/Game_Container.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"
#include "platform/Platform_Audio.h"
#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_Overwrite.h"
#include "platform/Platform_Path.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Program.h"
#include "platform/Platform_StreamFile.h"
#include "runner/Runner_ErrorRepeats.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Language.h"
#include "runner/Runner_Options.h"
#include "runner/Runner_Signals.h"
#include "runner/Runner_Version.h"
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
constexpr int kExitOutputMissing = 4;  // a screenshot or the --audio-out file

// Without a display a window cannot open; play as run.sh does then.
constexpr int64_t kStepsWithoutDisplay = 300;

bool HasDisplay() { return ProcessEnv("DISPLAY").has_value() || ProcessEnv("WAYLAND_DISPLAY").has_value(); }

// What GAME names: a game file, or a project folder packed in memory.
struct GameSource {
  std::string title;
  data::CStream bytes;
  system::RGameFolderRequest folders;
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
  return options;
}

std::variant<GameSource, int> ReadGameSource(const RunnerOptions& options, platform::Dialogs& dialogs) {
  if (options.game.empty()) {
    GameSource self{platform::ExecutablePath().stem().string(),
                    platform::StreamFromFile(platform::ExecutablePath().string()),
                    {system::GameSource::kGameFile, platform::ExecutableDirectory(),
                     platform::ExecutablePath().stem().string(), {}}};
    if (!HoldsGameData(self.bytes)) {
      std::cerr << "brixel-run: no game given, and none is appended to this executable\n" << kRunnerHint;
      return kExitUsage;
    }
    self.bytes.Seek(0);
    return self;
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
      return GameSource{title, platform::StreamFromFile(options.game),
                        {system::GameSource::kGameFile, std::filesystem::absolute(path).parent_path(), title, {}}};
    } catch (const data::StreamError& e) {
      return fail("Error: Cannot read the game file.\n'" + options.game + "': " + e.what());
    }
  }
  if (!std::filesystem::exists(path / "game.ini", ec))
    return fail("Error: Cannot read the game file.\n'" + options.game +
                "': it is a folder, and not a project (a project folder holds game.ini; see "
                "docs/project-format.md)");
  try {
    return GameSource{FolderName(path), project::PackGameFile(options.game, PlayOptions()),
                      {system::GameSource::kProject, std::filesystem::absolute(path), FolderName(path), {}}};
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
  if (result.screenshots_missing > 0 || result.audio_missing) return kExitOutputMissing;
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
  if (options->function_reference) return PrintRequested(code::FunctionReference());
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

  MakeOwnFilesAbsolute(*options);
  platform::QuietAudioLibraries(options->verbose ? platform::AudioLog::kVerbose : platform::AudioLog::kQuiet);
  auto dialogs = platform::CreateDialogs(options->headless ? platform::DialogMode::kHeadless
                                                           : platform::DialogMode::kWindowed);
  auto source = ReadGameSource(*options, *dialogs);
  if (const int* status = std::get_if<int>(&source)) return *status;
  GameSource& game = std::get<GameSource>(source);

  std::random_device seed;
  std::mt19937 random(seed());
  InstallStopSignals(temp);
  if (!temp.Create(platform::ExecutableDirectory(), ProcessEnv, random))
    dialogs->ShowMessage("", "Failed to create temp dir. This can cause serious problems with sounds, etc.");
  const bool secure_mode = system::ReadSecureMode(system::PreferencesPath(ProcessEnv));

  RunnerContext context;
  context.dialogs = dialogs.get();
  context.temp = &temp;
  context.secure_mode = secure_mode;
  context.random = &random;
  context.interrupted = [] { return StopSignal() != 0; };
  context.stop_flag = StopFlag();
  platform::CHeadlessErrorForm headless_errors(std::cerr);
  CRepeatFoldingForm folded_errors(headless_errors, std::cerr);
  platform::CWindowErrorForm window_errors(headless_errors);
  context.error_form = options->headless ? static_cast<platform::IErrorForm*>(&folded_errors) : &window_errors;
  context.headless = options->headless;
  context.input_script = std::move(input_script);
  context.video = options->headless ? RunnerVideo::kOffscreen : RunnerVideo::kWindow;
  context.screenshots = options->screenshots;
  context.audio_out = options->audio_out;
  context.max_steps = options->steps;
  context.fast = options->fast;
  context.player_flags = options->player_settings;
  // Headless runs stay reproducible: no settings file is read or written.
  if (!options->headless) context.settings_folder = SettingsFolder(ProcessEnv);
  if (options->window_size)
    context.window_size = platform::Size{options->window_size->first, options->window_size->second};
  context.debug = options->debug;
  game.folders.workdir = options->workdir;
  std::error_code ec;
  context.program_directory = std::filesystem::weakly_canonical(game.folders.game_folder, ec).string();
  context.enter_game_folders = GameFolderEntry(game.folders);
  context.vsync = options->vsync;
  context.between_steps = [] { return StopSignal() == 0; };
  context.report_error = [](const std::string& message) { std::cerr << message << std::endl; };
  if (options->verbose)
    context.on_progress = [](int percent, const std::string& text) {
      std::cerr << percent << "% " << text << std::endl;
    };

  const std::string game_path = options->game.empty() ? platform::ExecutablePath().string() : options->game;
  context.parameters = {game_path};
  context.parameters.insert(context.parameters.end(), options->game_arguments.begin(), options->game_arguments.end());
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
  temp.Remove();
  ForgetTemporaryDirectory();
  if (failure) std::rethrow_exception(failure);
  if (StopSignal() != 0) return 128 + StopSignal();
  return ok ? ExitStatus(result, options->strict) : kExitLoadFailed;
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
