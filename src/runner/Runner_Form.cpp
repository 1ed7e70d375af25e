// The load sequence; see Runner_Form.h.
#include "runner/Runner_Form.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>

#include "graphics/Graphics_Drawing.h"
#include "graphics/Room_Draw.h"
#include "platform/Platform_Audio.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Path.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_StreamFile.h"
#include "runner/DataNew_Class.h"
#include "runner/Runner_Forms.h"
#include "runner/Runner_PlayerControls.h"
#include "runner/Runner_PlayerMenu.h"
#include "sound/Sound_Main.h"
#include "system/File_Name.h"
#include "system/Function_File.h"
#include "system/Secure_Mode.h"
#include "system/Support_Forms.h"
#include "world/Run_Main.h"

namespace brixel::runner {

namespace {

constexpr const char* kCorrupted = "Failed to load the game data. File seems corrupted.";

// Thrown by the progress step when the player interrupts the load.
struct Interrupted {};

}  // namespace

bool TRunnerForm::Fail(const std::string& message) {
  if (context_.dialogs) context_.dialogs->ShowMessage(title_, message);
  return false;
}

void TRunnerForm::Progress(int percent, const std::string& text) {
  load_form_.Progress(percent, text);
  load_window_.Draw(load_form_);
  if (context_.on_progress) context_.on_progress(percent, text);
  if (context_.interrupted && context_.interrupted()) throw Interrupted{};
}

bool TRunnerForm::LoadAndRun(const std::string& game_path) {
  return OpenAndRun([this, game_path] { return OpenGame(game_path); });
}

bool TRunnerForm::LoadAndRunStream(const std::string& title, data::CStream& file) {
  title_ = title;
  return OpenAndRun([this, &file] { return OpenGameStream(file); });
}

void TRunnerForm::Start(const std::string& title, data::CStream& file) {
  title_ = title;
  stage_ = Stage::kOpen;
  prepare_stage_ = 0;
  open_ = [this, &file] { return OpenGameStream(file); };
}

bool TRunnerForm::OpenAndRun(const std::function<bool()>& open) {
  stage_ = Stage::kOpen;
  prepare_stage_ = 0;
  open_ = open;
  while (Frame()) WaitForFrame();
  return Loaded();
}

bool TRunnerForm::Frame() {
  try {
    return StageFrame();
  } catch (const Interrupted&) {
  } catch (const std::exception&) {
    // Reading the game reports its own failures and lets through only what
    // the caller is to hear; from preparing on, what escapes is unexpected.
    if (stage_ == Stage::kOpen) throw;
    Fail("Unexpected error occured when running the game.");
  }
  play_.reset();
  stage_ = Stage::kFailed;
  return false;
}

bool TRunnerForm::StageFrame() {
  switch (stage_) {
    case Stage::kOpen: {
      const std::function<bool()> open = std::move(open_);
      stage_ = open && open() ? Stage::kPrepare : Stage::kFailed;
      return stage_ != Stage::kFailed;
    }
    case Stage::kPrepare:
      // One stage of preparing a frame, so that the load shows its progress.
      if (!PrepareStage(prepare_stage_++)) {
        stage_ = Stage::kFailed;
        return false;
      }
      if (prepare_stage_ < kPrepareStages) return true;
      BeginPlay();
      stage_ = Stage::kPlay;
      return true;
    case Stage::kPlay:
      if (PlayFrame()) return true;
      stage_ = Stage::kDone;
      return false;
    case Stage::kDone:
    case Stage::kFailed: return false;
  }
  return false;
}

bool TRunnerForm::OpenGame(const std::string& game_path) {
  title_ = std::filesystem::path(game_path).stem().string();
  data::CStream file;
  try {
    file = platform::StreamFromFile(game_path);
  } catch (const data::StreamError& e) {
    return Fail("Error: Cannot read the game file.\n'" + game_path + "': " + e.what());
  }
  return OpenGameStream(file);
}

bool TRunnerForm::OpenGameStream(data::CStream& file) {
  try {
    return ReadGame(file);
  } catch (const Interrupted&) {
    throw;
  } catch (const std::exception&) {
    // Reading past the end, a damaged block, memory refused for a record.
    return Fail(kCorrupted);
  }
}

bool TRunnerForm::ReadGame(data::CStream& file) {
  switch (data::ReadGameHeader(file, game_)) {
    case data::ReadOutcome::kNotAGame: return Fail("Error: Not a valid game file.");
    case data::ReadOutcome::kWrongVersion: return Fail("Error: Wrong version number.");
    case data::ReadOutcome::kResourceError: return Fail("Error: Error in resource data.");
    case data::ReadOutcome::kOk: break;
  }
  Progress(1, "Reading data");
  load_form_.Setup(game_.settings, game_.debug, platform::ScreenWidth(), platform::ScreenHeight());
  // A window kept from the run before (--watch) stays in front while the
  // game loads again: a loading window of its own would take the focus
  // from it (and so pause the game) and cover it.
  const bool kept_window = context_.shared_video && context_.shared_video->window;
  if (context_.video == RunnerVideo::kWindow && !kept_window &&
      load_window_.Open(load_form_, platform::VideoMode::Windowed))
    load_window_.Draw(load_form_);
  auto progress = [this](int percent, const std::string& text) { Progress(percent, text); };
  if (data::TakeGameBody(file, game_, progress) != data::ReadOutcome::kOk)
    return Fail("Error: Error in resource data.");
  if (context_.enter_game_folders) {
    const std::string error = context_.enter_game_folders(game_.game_id);
    if (!error.empty()) return Fail(error);
  }
  return true;
}

void TRunnerForm::ReadPlayerSettings() {
  const auto warn = [this](const std::string& message) {
    if (context_.report_error) context_.report_error("brixel-run: player settings: " + message);
  };
  player_settings_ = CPlayerSettingsStore(context_.settings_folder, game_.game_id).Load(warn);
  for (const RSettingFlag& flag : context_.player_flags) {
    std::string error;
    if (!ApplySetting(player_settings_, flag.name, flag.value, error)) warn(error);
  }
}

void TRunnerForm::ApplyPlayerSettings() {
  if (video_.graphics) {
    static constexpr graphics::ViewScale kScales[] = {graphics::ViewScale::kFit, graphics::ViewScale::kInteger,
                                                      graphics::ViewScale::kStretch};
    static constexpr platform::PresentFilter kFilters[] = {
        platform::PresentFilter::kNearest, platform::PresentFilter::kSharp, platform::PresentFilter::kCrt};
    video_.graphics->SetViewScale(kScales[static_cast<size_t>(player_settings_.scale)]);
    video_.graphics->SetViewFilter(kFilters[static_cast<size_t>(player_settings_.filter)]);
  }
  if (language_ && language_->Runtime().sound)
    language_->Runtime().sound->SetPlayerGains(player_settings_.MusicGain(), player_settings_.EffectsGain());
}

bool TRunnerForm::PrepareGame() {
  for (int stage = 0; stage < kPrepareStages; ++stage)
    if (!PrepareStage(stage)) return false;
  return true;
}

bool TRunnerForm::PrepareStage(int stage) {
  const auto show_message = [this](const std::string& message) {
    if (context_.dialogs) context_.dialogs->ShowMessage(title_, message);
  };
  switch (stage) {
    case 0: return PrepareLanguage();
    case 1:
      Progress(55, "Preparing extension pacakges");
      if (!language_->PrepareExtensions(context_.temp ? context_.temp->Path() : std::string(), show_message))
        return Fail("Failed to prepare extension packages.");
      return true;
    case 2:
      Progress(60, "Preparing constants");
      if (!language_->DefineConstants(show_message)) return Fail("Failed to define the constants.");
      Progress(61, "Preparing triggers");
      if (!language_->PrepareTriggers()) return Fail("Failed to prepare triggers.");
      Progress(62, "Compiling scripts");
      if (!language_->CompileScripts()) return Fail("Failed to compile the scripts.");
      return true;
    case 3:
      Progress(70, "Compiling time line actions");
      if (!language_->PrepareTimeLines(show_message)) return Fail("Failed to compile the actions in the time lines.");
      Progress(72, "Compiling object actions");
      if (!language_->PrepareObjects(show_message)) return Fail("Failed to compile the actions in the objects.");
      return true;
    case 4:
      Progress(80, "Preparing sounds");
      PrepareSounds();
      return true;
    default:
      Progress(90, "Preparing graphics");
      load_window_.Close();
      PrepareGraphics();
      Progress(100, "Ready");
      load_form_.Hide();
      load_window_.Close();
      return true;
  }
}

bool TRunnerForm::PrepareLanguage() {
  platform::ApplyPriority(game_.settings.priority);
  ReadPlayerSettings();

  Progress(50, "Extracting included files");
  ExportContext exports{context_.temp ? context_.temp->Path() : std::string(), context_.secure_mode,
                        context_.report_error};
  if (!ExportAllIncludedFiles(game_.included_files, exports)) return Fail("Failed to extract the included files.");

  // The stages after this prepare what the game language, sound and
  // graphics need; each reports its own failure message.
  error_switch_.base = context_.error_form ? context_.error_form : &headless_error_form_;
  // In secure mode the log is not written through a link out of the game's folder.
  std::string log_path = "game_errors.log";
  if (context_.secure_mode && !system::StaysInFolder(log_path, system::SecureWriteFolder())) log_path.clear();
  language_ = std::make_unique<CGameLanguage>(game_, error_switch_, error_effects_, log_path);
  language_->SetCodeOrigins(context_.code_origins);
  language_->Runtime().interpreter.SetStopFlag(context_.stop_flag);
  language_->Runtime().secure_mode = context_.secure_mode;
  language_->Runtime().frame_host = context_.frame_host;
  system::CFiles& files = system::Files(language_->Runtime());
  files.parameters = context_.parameters;
  files.game_id = game_.game_id;
  files.temp_directory = context_.temp ? context_.temp->Path() : std::string();
  return true;
}

std::string OutputNotSaved(const std::string& kind, const std::string& file, const std::string& why) {
  return "Cannot save the " + kind + " " + file + (why.empty() ? "" : ": " + why) + ".";
}

platform::DisplayMode StartDisplayMode(const data::GameSettings& settings) {
  // Each table's first entry (0) keeps what the display has.
  static constexpr int kDepths[] = {-1, 16, 32};
  static constexpr platform::Size kSizes[] = {{-1, -1},    {320, 240},   {640, 480}, {800, 600},
                                              {1024, 768}, {1280, 1024}, {1600, 1200}};
  static constexpr int kFrequencies[] = {-1, 60, 70, 85, 100, 120};
  const auto pick = [](const auto& table, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(std::size(table)) ? table[index] : table[0];
  };
  const platform::Size size = pick(kSizes, settings.resolution);
  return {size.width, size.height, pick(kDepths, settings.colour_depth), pick(kFrequencies, settings.frequency)};
}

void TRunnerForm::PrepareSounds() {
  // Headless runs and captures mix in game time on OpenAL's loopback device.
  const bool loopback = context_.headless || context_.video != RunnerVideo::kWindow || !context_.audio_out.empty();
  // One line, and the game starts at once: a box here would hold every
  // start on a machine without sound until it is clicked.
  const auto no_device = [report = context_.report_error](const platform::RAudioOpened& opened) {
    if (!report) return;
    if (!opened.library_missing) return report("brixel-run: No sound device detected. Sounds might not play.");
    std::string why = opened.failure;
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    report("brixel-run: " + why + ": sound is silent.");
  };
  platform::RAudioOpened opened;
  if (loopback && context_.audio_out.empty()) {
    // No one hears or records this mix: the mixer opens with the first
    // channel, and a game without sounds never loads it.
    opened.audio = platform::OpenAudioOnUse(
        [] { return platform::OpenAudio(platform::AudioOutput::kLoopback, ""); }, no_device);
  } else {
    opened = platform::OpenAudio(loopback ? platform::AudioOutput::kLoopback : platform::AudioOutput::kDevice,
                                 context_.audio_out);
    if (!opened.failure.empty()) no_device(opened);
  }
  if (!context_.audio_out.empty()) {
    // Without the loopback device there is no mix to write either.
    const std::string& failure = opened.capture_failure.empty() ? opened.failure : opened.capture_failure;
    if (!failure.empty()) {
      ++result_.outputs_missing;
      if (context_.report_error) context_.report_error("No sound is written: " + failure);
    }
  }
  sound::RSoundContext sounds;
  sounds.table = &game_.sounds;
  if (context_.temp && context_.temp->Exists() && context_.random)
    sounds.temp_file_name = [this](const std::string& extension) {
      return context_.temp->UniqueFileName(extension, *context_.random);
    };
  sounds.notice = context_.report_error;
  sounds.show_message = [this](const std::string& message) {
    if (context_.dialogs) context_.dialogs->ShowMessage(title_, message);
  };
  auto layer = std::make_shared<sound::CSoundLayer>(std::move(sounds), std::move(opened.audio));
  layer->SetGlobalVolume(1.0);
  layer->PrepareAll();
  language_->Runtime().sound = std::move(layer);
}

namespace {

// Why nothing is drawn. A window library that could not be loaded is named
// with what it lacks; the advice about the graphics driver would send the
// player after the wrong cause.
std::string DrawingOffMessage(const std::string& failure, const std::string& reason) {
  if (std::string library; !platform::LoadWindowLibrary(library)) return "Drawing is off: " + library + ".";
  return "Drawing is off: " + failure + " (" + reason + ")";
}

}  // namespace

void TRunnerForm::PrepareGraphics() {
  const data::GameSettings& settings = game_.settings;
  // A --fast run does not wait for the display either, whatever else asks.
  const bool synchronise = context_.vsync.value_or(settings.synchronise);
  const platform::Vsync vsync = synchronise && !context_.fast ? platform::Vsync::On : platform::Vsync::Off;
  // The window opens at the size the first room asks for, so that it does
  // not change size when the game starts.
  const data::CRoom* first_room = game_.room_order.empty() ? nullptr : game_.rooms.Get(game_.room_order.front());
  const platform::Size unlimited{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
  const platform::Size area = first_room ? graphics::RoomDrawingArea(*first_room, unlimited) : platform::Size{640, 480};
  if (context_.shared_video && context_.shared_video->window && context_.video == RunnerVideo::kWindow) {
    // The window of the run before, with a layer of this game's own. The
    // loading window had its own context: the kept window's is made
    // current again, or nothing would be drawn into it.
    video_ = std::move(*context_.shared_video);
    video_.window->MakeCurrent();
    video_.graphics = std::make_unique<graphics::CGraphics>(*video_.device, video_.window.get());
    video_.window->SetClientSize(area);
    video_.window->SetBorder(settings.no_border ? platform::Border::None : platform::Border::Shown);
    video_.window->SetSizeable(settings.sizeable);
    video_.window->SetStayOnTop(settings.stay_on_top);
    video_.window->SetApplicationTitle(title_);
    video_.graphics->Start(area.width, area.height, vsync);
  } else if (context_.video != RunnerVideo::kNone) {
    const bool offscreen = context_.video == RunnerVideo::kOffscreen;
    const auto mode = offscreen ? platform::VideoMode::Offscreen : platform::VideoMode::Windowed;
    // No one sees an offscreen window: its device is made when something is
    // first drawn or read back, and a game that draws nothing never loads
    // the driver. Should it fail then, the game goes on without drawing.
    graphics::RDeviceStart start;
    if (offscreen) {
      start.when = graphics::RDeviceStart::kOnFirstUse;
      start.report = [report = context_.report_error](const std::string& reason) {
        if (report) report(DrawingOffMessage(graphics::kMessageNoDevice, reason));
      };
    }
    video_ = graphics::StartVideo({.mode = mode,
                                   // An offscreen window keeps the size it opened at.
                                   .client = context_.window_size.value_or(area),
                                   .caption = "",
                                   .border = settings.no_border ? platform::Border::None : platform::Border::Shown,
                                   .sizeable = settings.sizeable,
                                   .stay_on_top = settings.stay_on_top,
                                   .application_title = title_},
                                  vsync, start);
    // The game goes on without drawing; say so once.
    if (!video_.failure.empty() && context_.report_error)
      context_.report_error(DrawingOffMessage(video_.failure, video_.reason));
  } else {
    video_.device = platform::CreateNullDevice();
    video_.graphics = std::make_unique<graphics::CGraphics>(*video_.device, nullptr);
  }
  graphics::CGraphics& layer = *video_.graphics;
  if (context_.window_size) layer.SetDrawingArea(area.width, area.height);
  const platform::Size screen = layer.ScreenSize();
  layer.SetRegionSize(std::min(area.width, screen.width), std::min(area.height, screen.height), true);
  layer.SetRegionScale(settings.scaling / 100.0, true);
  layer.SetWindowColour(settings.window_colour);
  if (context_.window_size) layer.FixClientSize(*context_.window_size);
  if (video_.window) {
    if (settings.set_resolution) video_.window->SetDisplayMode(StartDisplayMode(settings));
    video_.window->SetFullScreen(settings.full_screen);
    video_.window->SetCursor(settings.show_cursor ? platform::Cursor::Normal : platform::Cursor::Hidden);
  }
  layer.SetInterpolation(settings.interpolate);
  textures_ = std::make_unique<graphics::CResourceTextures>(layer, game_);
  textures_->CreateAll();
  ApplyPlayerSettings();
}

namespace {

// In debug mode the Pause key (and a Step asked for in the window) opens
// the scripted debug window between two steps (with a player, the overlay
// takes the key and holds the game instead); false when the player ends the
// game there or in the overlay.
bool DebugBetweenSteps(code::CRuntime& runtime, system::CDebugState& debug) {
  constexpr int32_t kVkPause = 19;
  if (debug.end_game) return false;
  world::CInputState& input = runtime.world->input;
  if (!debug.stepping && input.keyboard_lastkey != kVkPause) return true;
  if (input.keyboard_lastkey == kVkPause) input.keyboard_lastkey = 0;
  const system::DebugAction action =
      system::Forms(runtime).Presenter().Debug(debug, [&] { return system::MakeDebugView(runtime, debug); });
  system::ClearInputAfterForm(runtime);
  debug.stepping = action == system::DebugAction::kStep;
  return action != system::DebugAction::kEndGame;
}

}  // namespace

void TRunnerForm::SavePlayerSettings() {
  const CPlayerSettingsStore store(context_.settings_folder, game_.game_id);
  std::string reason;
  if (store.Keeps() && !store.Save(player_settings_, reason) && !settings_unsaved_reported_) {
    settings_unsaved_reported_ = true;
    if (context_.report_error)
      context_.report_error("brixel-run: the player settings cannot be kept in " + store.GameFile().string() + ": " +
                            reason);
  }
}

RPlayerMenuHooks TRunnerForm::MenuHooks(world::CWorld& world) {
  RPlayerMenuHooks hooks;
  hooks.settings_changed = [this] {
    ApplyPlayerSettings();
    SavePlayerSettings();
  };
  hooks.full_screen = [this] { return video_.window && video_.window->FullScreen(); };
  hooks.set_full_screen = [this](bool on) {
    if (video_.window) video_.window->SetFullScreen(on);
  };
  hooks.quit = [&world] { world.room_request = world::kEndGame; };
  hooks.hold_sound = [&world](bool held) {
    if (sound::CSoundLayer* sound = world.runtime.sound.get()) held ? sound->Hold() : sound->Release();
  };
  hooks.wrong_answer = [this](const std::string& message) {
    result_.wrong_form_answer = true;
    if (context_.report_error) context_.report_error("brixel-run: " + message);
  };
  return hooks;
}

// The running game's parts, in the order they are made (and so let go in
// the reverse order): the world and its input, the forms, the loop.
struct TRunnerForm::RPlay {
  RPlay(data::CGameData& game, code::CRuntime& runtime, CGameLanguage& language)
      : world(game, runtime, language.Actions()) {}
  ~RPlay() {
    // Errors are drawn in the window only while the forms are there.
    if (error_switch) error_switch->drawn = nullptr;
  }

  world::CWorld world;
  std::unique_ptr<platform::IClock> clock;
  std::unique_ptr<platform::InputDevices> devices;
  std::optional<CRunnerInputFeed> input;
  std::optional<CPlayerControls> controls;
  system::CGameFileNames file_names;
  std::optional<system::CScriptedFormPresenter> scripted_forms;
  std::optional<system::CRegistryScoreStore> scores;
  std::optional<world::CGameLoop> loop;
  std::optional<graphics::CRoomDraw> drawer;
  std::optional<graphics::CDrawing> drawing;
  // The forms are drawn in the game window when there is one to draw in.
  std::optional<platform::Gui> gui;
  std::optional<graphics::CGuiDrawer> gui_drawer;
  std::optional<CRunnerFormScreen> form_screen;
  std::optional<system::CGuiFormPresenter> window_forms;
  std::optional<CPlayerMenu> menu;
  bool menu_wanted = false;  // the player pressed the menu key: it opens after this frame
  std::optional<CFrameRate> frame_rate;
  std::function<bool()> debug_hold;
  system::CDebugState debug;
  bool debug_mode = false;
  bool focus_held = false;
  std::optional<CGuiErrorForm> window_errors;
  CErrorFormSwitch* error_switch = nullptr;
  sound::CSoundLayer* sound = nullptr;
};

void TRunnerForm::BeginPlay() {
  code::CRuntime& runtime = language_->Runtime();
  play_ = std::make_unique<RPlay>(game_, runtime, *language_);
  RPlay& p = *play_;
  world::CWorld& world = p.world;
  world::CBuiltinVariables& builtins = language_->BuiltinVariables();
  builtins.Attach(&world);
  builtins.secure_mode = context_.secure_mode;
  builtins.temp_directory = context_.temp ? context_.temp->Path() : std::string();
  builtins.program_directory =
      context_.program_directory.empty() ? platform::ExecutableDirectory().string() : context_.program_directory;
  runtime.instances = &world;
  runtime.world = &world;
  runtime.action = &world;
  error_effects_.world = &world;
  error_effects_.headless = context_.headless;
  p.clock = platform::CreateClock(context_.fast ? platform::ClockKind::kFast : platform::ClockKind::kReal);
  platform::IFrameHost& host = runtime.FrameHost();
  // The community's controller mappings, kept beside the player's settings.
  std::error_code ec;
  const std::filesystem::path mappings = context_.settings_folder / "gamecontrollerdb.txt";
  p.devices = OpenInputDevices(
      context_.headless, context_.report_error,
      !context_.settings_folder.empty() && std::filesystem::is_regular_file(mappings, ec) ? mappings.string() : "");
  std::vector<RScriptedEvent> script = context_.input_script;
  std::vector<system::RFormAnswer> form_answers = TakeFormAnswers(script);
  p.input.emplace(*p.devices, host, context_.fast ? 0 : CRunnerInputFeed::kWaitMicroseconds, std::move(script),
                  context_.interrupted);
  CRunnerInputFeed& input = *p.input;
  world.input_feed = &input;
  // The player's remaps and gamepad mappings stand between devices and game.
  p.controls.emplace(player_settings_);
  input.SetControls(&player_settings_);
  input.filter = [&p](std::vector<platform::InputEvent>& events) { p.controls->Apply(events, p.input->Devices()); };
  world.file_names = &p.file_names;
  p.scripted_forms.emplace(std::cerr, std::move(form_answers), [&input] { return input.Step(); });
  // A form answer the form does not have ends the run as a faulty script.
  p.scripted_forms->wrong_answer = [this](const std::string& message) {
    result_.wrong_form_answer = true;
    if (context_.report_error) context_.report_error("brixel-run: " + message);
  };
  system::Forms(runtime).presenter = &*p.scripted_forms;
  // The highscore table lives in the player's registry, from run to run.
  p.scores.emplace([&runtime] {
    std::string error;
    return system::OpenRegistry(system::Files(runtime), error);
  });
  system::Forms(runtime).score_store = &*p.scores;
  p.loop.emplace(world, *p.clock);
  world::CGameLoop& loop = *p.loop;
  if (video_.graphics && textures_) {
    p.drawer.emplace(world, builtins.caption, *video_.graphics, *textures_);
    graphics::CRoomDraw& drawer = *p.drawer;
    drawer.report = context_.report_error;
    // Transition frames follow the display's refresh, about 60 a second.
    if (!context_.fast) drawer.wait_frame = [&host] { host.Wait(1000000 / 60); };
    for (const Screenshot& shot : context_.screenshots) drawer.ScheduleScreenshot(shot.step, shot.file);
    drawer.screenshot_window = context_.window_size.has_value();
    loop.SetDrawer(&drawer);
    p.drawing.emplace(*video_.graphics, *textures_, world);
    p.drawing->vsync_fixed = context_.vsync.has_value() || context_.fast;
    world.drawing = &*p.drawing;
    // Presents wait for the display's refresh where it is a multiple of the room speed.
    if (platform::Window* window = video_.graphics->GameWindow(); window && !context_.fast) {
      loop.Pacer().SetDisplay(window->CurrentDisplayMode().frequency,
                              context_.vsync.value_or(game_.settings.synchronise), [window](bool on) {
                                window->SetVsync(on ? platform::Vsync::On : platform::Vsync::Off);
                              });
    }
  }
  p.debug_mode = game_.debug || context_.debug;
  if (p.drawer) {
    p.gui.emplace();
    p.gui_drawer.emplace(*video_.graphics, *p.gui);
    p.form_screen.emplace(*video_.graphics, *p.gui_drawer, *p.devices, context_.headless,
                          [&p] { p.drawer->SaveScreenshotsOf(p.input->Step()); });
    p.window_forms.emplace(*p.form_screen, *p.gui, *p.scripted_forms, host);
    system::CGuiFormPresenter& window_forms = *p.window_forms;
    system::Forms(runtime).presenter = &window_forms;
    // Forms that stay open over the running game: drawn with every frame,
    // served first with the input, and in debug mode the overlay's pause.
    p.frame_rate.emplace(*p.gui, *p.form_screen, *p.clock);
    p.drawer->draw_over = [this, &p] {
      p.window_forms->DrawOverlays(system::OverlayFrame::kRunning);
      if (player_settings_.show_fps) p.frame_rate->Draw();
    };
    RPlayerMenuHooks hooks = MenuHooks(world);
    hooks.first_gamepad = [&p] { return p.input->Devices().Joystick(1); };
    p.menu.emplace(player_settings_, window_forms, *p.scripted_forms, std::move(hooks));
    // The menu key opens the player menu: at once when a script answers it
    // (in the step that reads the key), else as the runner's next frame,
    // which holds the game until the player closes it.
    input.filter = [&p](std::vector<platform::InputEvent>& events) {
      if (p.menu->TakeMenuKey(events)) {
        if (p.window_forms->PlayerAnswers()) p.menu_wanted = true;
        else p.menu->Open();
      }
      p.window_forms->TakeInput(events);
      p.controls->Apply(events, p.input->Devices());
    };
    window_forms.SetStepLength([&world]() -> int64_t {
      const int32_t speed = world.Room() ? world.Room()->settings.speed : 30;
      return 1000 / std::max(speed, 1);
    });
    if (p.debug_mode) {
      window_forms.SetDebug(&p.debug, [&runtime, &p] { return system::MakeDebugView(runtime, p.debug); });
      // The held game's sounds wait with it, as with the player menu.
      window_forms.SetDebugHold([&runtime](bool held) {
        if (sound::CSoundLayer* sound = runtime.sound.get()) held ? sound->Hold() : sound->Release();
      });
      p.debug_hold = [&p] {
        if (!p.window_forms->HoldStep()) return false;
        p.drawer->SaveScreenshotsOf(p.input->Step());
        return true;
      };
    }
  }
  // The debug overlay holds the game, and so does a window without the
  // focus when the player asked for that; the sounds wait with either.
  loop.SetHold([&p, &runtime] {
    if (p.controls->Paused() != p.focus_held) {
      p.focus_held = !p.focus_held;
      if (sound::CSoundLayer* sound = runtime.sound.get()) p.focus_held ? sound->Hold() : sound->Release();
    }
    return (p.debug_hold && p.debug_hold()) || p.focus_held;
  });
  // Errors in a window are shown in the same way as the other forms.
  if (p.window_forms && !context_.headless) {
    p.window_errors.emplace(*p.window_forms, *error_switch_.base);
    error_switch_.drawn = &*p.window_errors;
    p.error_switch = &error_switch_;
  }
  // Each step mixes one step of game time (on the loopback device).
  p.sound = runtime.sound.get();
  loop.Begin(context_.max_steps, [this, &p, &runtime, &world] {
    if (p.sound) p.sound->AdvanceStep(world.Room() ? world.Room()->settings.speed : 30);
    if (result_.wrong_form_answer) return false;
    if (p.debug_mode && !DebugBetweenSteps(runtime, p.debug)) return false;
    return !context_.between_steps || context_.between_steps();
  });
}

bool TRunnerForm::PlayFrame() {
  RPlay& p = *play_;
  // The player menu, while open, is the frame: the game waits.
  if (p.menu && p.menu->IsOpen()) {
    p.menu->Frame();
    return true;
  }
  if (p.menu_wanted) {
    p.menu_wanted = false;
    p.menu->Open();
    return true;
  }
  if (p.loop->Frame()) return true;
  EndPlay();
  return false;
}

void TRunnerForm::WaitForFrame() {
  // Loading goes on at once, and so does a menu the player just asked for.
  if (!play_ || play_->menu_wanted) return;
  if (play_->menu && play_->menu->IsOpen())
    language_->Runtime().FrameHost().Wait(system::CFormFrames::kFrameMicroseconds);
  else
    play_->loop->WaitForFrame();
}

void TRunnerForm::EndPlay() {
  RPlay& p = *play_;
  code::CRuntime& runtime = language_->Runtime();
  world::CWorld& world = p.world;
  world.input_feed = nullptr;
  p.input->filter = nullptr;
  if (p.drawer) p.drawer->draw_over = nullptr;
  system::Forms(runtime).presenter = nullptr;
  system::Forms(runtime).score_store = nullptr;
  result_.ended_by_error = world.room_request == world::kEndAfterError;
  if (p.drawer) {
    for (const graphics::RScheduledScreenshot& shot : p.drawer->ScheduledScreenshots()) {
      if (!shot.written) ++result_.outputs_missing;
      if (!shot.taken && context_.report_error)
        context_.report_error("No frame was drawn in step " + std::to_string(shot.step) + " for " + shot.file + ".");
    }
  } else {
    // Without drawing no frame can be saved; the drawer said so when it failed.
    result_.outputs_missing += static_cast<int64_t>(context_.screenshots.size());
  }
  world.drawing = nullptr;
  error_effects_.world = nullptr;
  result_.errors_reported = error_effects_.errors_reported;
  runtime.instances = nullptr;
  runtime.world = nullptr;
  runtime.action = nullptr;
  language_->BuiltinVariables().Attach(nullptr);
  play_.reset();
}

TRunnerForm::TRunnerForm(RunnerContext context) : context_(std::move(context)) {}

TRunnerForm::~TRunnerForm() {
  play_.reset();
  // What drew into the window goes before the window is handed back.
  textures_.reset();
  graphics::RVideo* shared = context_.shared_video;
  if (shared && video_.window && context_.video == RunnerVideo::kWindow) {
    video_.graphics.reset();
    // Whatever it still held goes first: a device before its window.
    shared->graphics.reset();
    shared->device.reset();
    shared->window.reset();
    *shared = std::move(video_);
  }
}

void TRunnerForm::CleanUp() {
  sound::CSoundLayer* sound = language_ ? language_->Runtime().sound.get() : nullptr;
  if (std::string why; sound && !context_.audio_out.empty() && !sound->FinishCapture(why)) {
    ++result_.outputs_missing;
    if (context_.report_error) context_.report_error(OutputNotSaved("sound", context_.audio_out, why));
  }
  if (language_) language_->Runtime().sound.reset();
  ExportContext exports{context_.temp ? context_.temp->Path() : std::string(), context_.secure_mode,
                        context_.report_error};
  RemoveAllIncludedFiles(game_.included_files, exports);
}

}  // namespace brixel::runner
