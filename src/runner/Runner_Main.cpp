// brixel-run's entry: command line, temporary directory, secure mode, the
// load sequence, and clean-up also when the process is interrupted.
#include "runner/Runner_Main.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <random>

#include "code/Function_Main.h"
#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_Path.h"
#include "platform/Platform_Process.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Options.h"
#include "runner/Runner_Signals.h"
#include "system/Secure_Mode.h"

namespace brixel::runner {

namespace {

// Room for the interpreter's stack budget many times over, and for what the
// libraries below it use. Only what is touched is ever committed.
constexpr size_t kGameStackBytes = size_t{256} << 20;

}  // namespace

int RunnerMain(int argc, char** argv) {
  std::string error;
  auto options = ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "brixel-run: " << error << "\n" << kRunnerUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kRunnerUsage;
    return 0;
  }
  if (options->list_unsupported) {
    // Family unit and name, one function a line, in registry order.
    for (const code::RUnsupportedFunction& function : code::UnsupportedFunctions())
      std::cout << function.unit << " " << function.name << "\n";
    return 0;
  }
  std::vector<RScriptedEvent> input_script;
  if (!options->input.empty()) {
    auto script = ReadInputScript(options->input, error);
    if (!script) {
      std::cerr << "brixel-run: " << error << "\n";
      return 2;
    }
    input_script = std::move(*script);
  }

  auto dialogs = platform::CreateDialogs(options->headless ? platform::DialogMode::kHeadless
                                                           : platform::DialogMode::kWindowed);
  std::random_device seed;
  std::mt19937 random(seed());
  TempDirectory temp;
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
  platform::CWindowErrorForm window_errors(headless_errors);
  context.error_form = options->headless ? static_cast<platform::IErrorForm*>(&headless_errors) : &window_errors;
  context.headless = options->headless;
  context.input_script = std::move(input_script);
  context.video = options->headless ? RunnerVideo::kOffscreen : RunnerVideo::kWindow;
  context.screenshots = options->screenshots;
  context.max_steps = options->steps;
  context.fast = options->fast;
  context.integer_scale = options->integer_scale;
  context.vsync = options->vsync;
  context.between_steps = [] { return StopSignal() == 0; };
  context.report_error = [](const std::string& message) { std::cerr << message << std::endl; };
  if (options->verbose)
    context.on_progress = [](int percent, const std::string& text) {
      std::cerr << percent << "% " << text << std::endl;
    };

  const std::string game_path = options->game.empty() ? platform::ExecutablePath().string() : options->game;
  bool ok = false;
  // The game gets a stack of its own: the recursion guard of game code then
  // holds whatever the user's stack limit is. What it throws is thrown on here.
  std::exception_ptr failure;
  platform::RunWithStack(kGameStackBytes, [&] {
    try {
      TRunnerForm runner(context);
      ok = runner.LoadAndRun(game_path);
      if (ok) runner.CleanUp();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) {
    temp.Remove();
    ForgetTemporaryDirectory();
    std::rethrow_exception(failure);
  }
  temp.Remove();
  ForgetTemporaryDirectory();
  if (StopSignal() != 0) return 128 + StopSignal();
  return ok ? 0 : 1;
}

}  // namespace brixel::runner
