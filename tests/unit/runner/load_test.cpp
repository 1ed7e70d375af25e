// The load sequence end to end on game files made in memory: a packed game
// reads back whole, and every kind of damage gets its own message.
#include <gtest/gtest.h>

#include "data/Game_Container.h"
#include "runner/Runner_Form.h"

using namespace brixel;
using data::CGameData;
using data::CStream;

namespace {

// Keeps the text of each message box in order. Questions are answered yes and menus report no
// choice.
class RecordingDialogs : public platform::Dialogs {
 public:
  void ShowMessage(const std::string&, const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int PopupMenu(const std::vector<std::string>&, int, int) override { return -1; }
  std::vector<std::string> messages;
};

// Each byte is (seed + 13 * i) truncated to 8 bits, so seed 1 gives 1, 14, 27 and so on. Each
// picture is distinct, so swapped or shuffled pixels show in the comparison.
data::TBitmap32 Picture(int w, int h, uint8_t seed) {
  data::TBitmap32 image(w, h);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(seed + i * 13);
  return image;
}

// A game with every settings field away from its default.
void FillGame(CGameData& g) {
  g.debug = true;
  g.game_id = 4242;
  // Only the first and last identifier bytes are set, which is enough to see that the whole array
  // travels.
  g.game_identifier[0] = 0xAB;
  g.game_identifier[15] = 0xCD;
  auto& s = g.settings;
  s.full_screen = s.interpolate = s.no_border = true;
  s.show_cursor = false;
  s.scaling = -1;
  s.sizeable = s.stay_on_top = s.set_resolution = true;
  s.window_colour = 0x123456;
  s.colour_depth = 2;
  s.resolution = 4;
  s.frequency = 3;
  s.no_caption_buttons = s.synchronise = true;
  s.disable_screen_saver = s.key_f4 = s.key_f1 = s.key_escape = s.keys_f5_f6 = s.key_f9 = s.close_as_escape = false;
  s.priority = 2;
  s.freeze_when_inactive = true;
  s.back_image = Picture(4, 2, 1);
  s.front_image = Picture(3, 3, 2);
  s.loading_image = Picture(8, 5, 3);
  s.loading_image_transparent = true;
  s.loading_alpha = 128;
  s.scale_progress_bar_image = false;
  s.display_errors = false;
  s.write_errors = s.abort_on_error = s.uninitialised_as_zero = true;
  g.constants = {{"SPEED", "4"}, {"NAME", "\"hero\""}};
  // This stored file has every export field set, so comparing it after loading covers all of them.
  auto file = std::make_unique<data::CDataFile>();
  file->file_name = "data.txt";
  file->source_path = "C:\\games\\data.txt";
  file->stored = file->data_present = true;
  file->data = {'h', 'i'};
  file->source_size = 2;
  file->export_kind = 0;
  file->export_folder = "out";
  file->overwrite = true;
  file->free_after_export = false;
  file->remove_at_end = false;
  g.included_files.push_back(std::move(file));
  // A file that is not stored carries only its name and its source size.
  auto not_stored = std::make_unique<data::CDataFile>();
  not_stored->file_name = "big.dat";
  not_stored->source_size = 999;
  g.included_files.push_back(std::move(not_stored));
  g.information.caption = "Help";
  g.information.in_game_window = true;
  g.information.left = 10;
  g.information.text = {'{', '\\', 'r', 't', 'f', '}'};
  g.library_init_code = {"a = 1;", ""};
  g.rooms.Add("room0", std::make_unique<data::CRoom>());
  // Resize grows the list to two slots, and slot 1 is then filled by hand.
  g.rooms.Resize(2);
  g.rooms.names[1] = "room1";
  g.rooms.items[1] = std::make_unique<data::CRoom>();
  g.last_instance_id = 100123;
  g.last_tile_id = 10000456;
  // Room 1 plays first, so the order is not the same as the index order.
  g.room_order = {1, 0};
}

CStream Pack(CGameData& game, size_t runner_bytes = 0) {
  // A fixed seed makes every packed file identical from run to run.
  std::mt19937 random(11);
  // runner_bytes bytes of 0x90 sit before the game data, the way a runner placed in front of it
  // would.
  CStream file(std::vector<uint8_t>(runner_bytes, 0x90));
  data::WriteGameData(file, game, random);
  return file;
}

struct Loaded {
  bool ok;
  std::vector<std::string> messages;
  std::unique_ptr<runner::TRunnerForm> form;
};

Loaded Load(CStream file) {
  // The messages are copied into the result before dialogs goes out of scope.
  auto dialogs = std::make_shared<RecordingDialogs>();
  runner::RunnerContext context;
  context.dialogs = dialogs.get();
  auto form = std::make_unique<runner::TRunnerForm>(context);
  // Pack leaves the stream at its end, so reading starts over from 0.
  file.Seek(0);
  bool ok = form->OpenGameStream(file);
  return {ok, dialogs->messages, std::move(form)};
}

// Rewrites the scrambled body of a packed game after `mutate` changed it.
CStream WithBody(CStream file, const std::function<void(std::vector<uint8_t>&)>& mutate) {
  // scratch only receives the header; it is read just to move the stream forward.
  CGameData scratch;
  file.Seek(0);
  // The header, a string and a compressed block are read in the order they were written, which
  // leaves the position at the start of the scrambled body.
  data::ReadGameHeader(file, scratch);
  file.ReadString();
  file.ReadCompressedBlock();
  const size_t body_at = file.Position();
  CStream body = data::ReadScrambledBody(file);
  mutate(body.Bytes());
  // The new file keeps every byte before the body unchanged.
  CStream out(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().begin() + static_cast<ptrdiff_t>(body_at)));
  // The new body is written where the old one began.
  out.Seek(body_at);
  // This seed differs from Pack's, yet the damage cases below still get past the body's
  // scrambling.
  std::mt19937 random(5);
  data::WriteScrambledBody(out, body, random);
  return out;
}

// The game data mark is looked for at this offset and at each kMarkStep past it.
constexpr size_t kMark = data::kFirstMarkOffset;
constexpr size_t kFirstSection = 28;  // skip count, reserved flag, game id, identifier

}  // namespace

TEST(Load, PackedGameReadsBackWhole) {
  // Both settings of the progress bar. Without the bar its pictures are cleared, and the round
  // trip must keep them empty.
  for (bool progress_bar : {true, false}) {
    CGameData game;
    FillGame(game);
    game.settings.show_progress_bar = progress_bar;
    if (!progress_bar) game.settings.back_image = game.settings.front_image = std::nullopt;
    data::GameSettings expected_settings = game.settings;
    Loaded loaded = Load(Pack(game));
    ASSERT_TRUE(loaded.ok) << (loaded.messages.empty() ? "" : loaded.messages[0]);
    CGameData& back = loaded.form->Game();
    // The loading form takes the pictures out of the settings.
    const runner::TLoadForm& form = loaded.form->LoadForm();
    EXPECT_EQ(form.Image(), expected_settings.loading_image);
    EXPECT_EQ(form.BackImage(), expected_settings.back_image);
    EXPECT_EQ(form.FrontImage(), expected_settings.front_image);
    // The pictures are put back so that the whole settings compare equal in one check.
    back.settings.loading_image = form.Image();
    back.settings.back_image = form.BackImage();
    back.settings.front_image = form.FrontImage();
    EXPECT_EQ(back.settings, expected_settings);
    EXPECT_TRUE(back.debug);
    EXPECT_EQ(back.game_id, 4242);
    EXPECT_EQ(back.game_identifier, game.game_identifier);
    EXPECT_EQ(back.constants, game.constants);
    ASSERT_EQ(back.included_files.size(), 2u);
    // The pointers are dereferenced, so contents are compared, not addresses.
    EXPECT_EQ(*back.included_files[0], *game.included_files[0]);
    EXPECT_EQ(*back.included_files[1], *game.included_files[1]);
    EXPECT_EQ(back.information, game.information);
    EXPECT_EQ(back.library_init_code, game.library_init_code);
    EXPECT_EQ(back.rooms.names, game.rooms.names);
    EXPECT_EQ(back.last_instance_id, 100123);
    EXPECT_EQ(back.last_tile_id, 10000456);
    EXPECT_EQ(back.room_order, game.room_order);
  }
}

TEST(Load, MarkAfterARunnerIsFound) {
  CGameData game;
  FillGame(game);
  // Candidates lie at kMark + k * kMarkStep. The runner bytes cover k = 0 to 2 plus one more byte,
  // so k = 3 is the first candidate past them.
  const size_t runner_size = kMark + 2 * data::kMarkStep + 1;  // the mark lands at k = 3
  CStream file = Pack(game, runner_size);
  file.Seek(kMark + 3 * data::kMarkStep);
  EXPECT_EQ(file.ReadInt(), data::kGameDataMark);
  // Loading must skip the candidates filled with 0x90 and find the mark at k = 3.
  EXPECT_TRUE(Load(file).ok);
}

TEST(Load, EmptySlotsKeepTheirIndex) {
  CGameData game;
  FillGame(game);
  game.rooms.Resize(3);
  game.rooms.names[2] = "last";
  game.rooms.items[2] = std::make_unique<data::CRoom>();
  game.room_order = {2};
  Loaded loaded = Load(Pack(game));
  ASSERT_TRUE(loaded.ok);
  auto& rooms = loaded.form->Game().rooms;
  EXPECT_EQ(rooms.Count(), 3);
  EXPECT_FALSE(rooms.Exists(0));
  EXPECT_EQ(rooms.Name(0), "<undefined>");
  EXPECT_EQ(rooms.Name(2), "last");
  // An index past Count also gives "<undefined>" rather than failing.
  EXPECT_EQ(rooms.Name(7), "<undefined>");
}

TEST(Load, DamagedFilesGetTheirMessage) {
  // Writes a 32-bit value at an absolute offset of the packed file, outside the scrambled body.
  auto set_int = [](CStream& f, size_t at, int32_t v) {
    f.Seek(at);
    f.WriteInt(v);
  };
  // Builds a mutator for WithBody that writes at an offset into the unscrambled body; the bytes
  // pass through a CStream and are moved back.
  auto body_int = [](size_t at, int32_t v) {
    return [=](std::vector<uint8_t>& b) {
      CStream s(std::move(b));
      s.Seek(at);
      s.WriteInt(v);
      b = std::move(s.Bytes());
    };
  };
  const std::string kCorrupted = "Failed to load the game data. File seems corrupted.";
  const std::string kResource = "Error: Error in resource data.";
  struct Case {
    const char* what;
    std::function<CStream(CStream)> damage;
    std::string message;
  };
  // Each case damages one place and expects exactly one message. A file shorter than the first
  // candidate is not a game file at all. A candidate with two bytes after it, each cut, and an
  // entry count past the data report corruption. A changed version reports a wrong version or a
  // resource error, depending on the section.
  const Case cases[] = {
      {"no mark anywhere", [](CStream) { return CStream(std::vector<uint8_t>(kMark - 1, 0)); },
       "Error: Not a valid game file."},
      {"ends two bytes after a candidate", [](CStream) { return CStream(std::vector<uint8_t>(kMark + 2, 0)); },
       kCorrupted},
      {"header version", [&](CStream f) { set_int(f, kMark + 4, 810); return f; }, "Error: Wrong version number."},
      {"settings version", [&](CStream f) { set_int(f, kMark + 12, 700); return f; }, kResource},
      {"cut inside the settings", [](CStream f) { f.Bytes().resize(kMark + 30); return f; }, kCorrupted},
      {"cut inside the body", [](CStream f) { f.Bytes().resize(f.Size() - 40); return f; }, kCorrupted},
      {"extension section version", [&](CStream f) { return WithBody(f, body_int(kFirstSection, 701)); }, kResource},
      {"trigger section version", [&](CStream f) { return WithBody(f, body_int(kFirstSection + 8, 1)); }, kResource},
      {"entry count beyond the data", [&](CStream f) { return WithBody(f, body_int(kFirstSection + 12, 1 << 30)); },
       kCorrupted},
      {"body cut after the header", [&](CStream f) { return WithBody(f, [](auto& b) { b.resize(kFirstSection); }); },
       kCorrupted},
  };
  for (const Case& c : cases) {
    CGameData game;
    FillGame(game);
    // Each case damages a freshly packed game.
    Loaded loaded = Load(c.damage(Pack(game)));
    EXPECT_FALSE(loaded.ok) << c.what;
    EXPECT_EQ(loaded.messages, std::vector<std::string>{c.message}) << c.what;
  }
}

TEST(Load, EmptyRoomOrderIsAResourceError) {
  CGameData game;
  FillGame(game);
  game.room_order.clear();
  Loaded loaded = Load(Pack(game));
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.messages, std::vector<std::string>{"Error: Error in resource data."});
}

// A runner of a game with every setting away from its default, noting
// each progress step as "PERCENT TEXT".
class LoadProgress : public ::testing::Test {
 protected:
  LoadProgress() {
    FillGame(game);
    context.dialogs = &dialogs;
    // Each report is appended in call order, so the tests can index the steps.
    context.on_progress = [this](int percent, const std::string& text) {
      steps.push_back(std::to_string(percent) + " " + text);
    };
  }

  CGameData game;
  std::vector<std::string> steps;
  RecordingDialogs dialogs;
  runner::RunnerContext context;
};

TEST_F(LoadProgress, ProgressFollowsTheSectionsInOrder) {
  runner::TRunnerForm form(context);
  CStream file = Pack(game);
  ASSERT_TRUE(form.OpenGameStream(file));
  ASSERT_TRUE(form.PrepareGame());
  // At least 20 steps are needed for the indices used below.
  ASSERT_GE(steps.size(), 20u);
  EXPECT_EQ(steps[0], "1 Reading data");
  // The percentage can go down: the first step reports 1 and the next one reports 0.
  EXPECT_EQ(steps[1], "0 Loading extension packages");
  // Steps 16 and 17 cross from reading the sections to preparing, which starts at 50.
  EXPECT_EQ(steps[16], "49 Loading room order");
  EXPECT_EQ(steps[17], "50 Extracting included files");
  EXPECT_EQ(steps.back(), "100 Ready");
  // After PrepareGame the loading form is hidden.
  EXPECT_FALSE(form.LoadForm().Visible());
}

// The runner is frames: the first reads the game, the next ones prepare it
// a stage each (the last begins the play), and the frames after step the
// game when a step is due and else return at once; the last ends it.
TEST_F(LoadProgress, TheRunnerRunsAsFramesThatNeverWait) {
  // The game stops after three steps, so Frame eventually returns false.
  context.max_steps = 3;
  runner::TRunnerForm form(context);
  CStream file = Pack(game);
  // Start gets the title and the stream; the first Frame already ends with the last reading step.
  form.Start("game", file);
  std::vector<std::string> frames_end;  // the progress at the end of each frame
  for (int frame = 0; frame < 7; ++frame) {
    ASSERT_TRUE(form.Frame());
    // The last progress text after each frame shows how far that frame got.
    frames_end.push_back(steps.back());
  }
  // The first frame reads every section and reaches 49. Each following frame adds one preparation
  // stage, and the seventh reaches 100 and begins the play.
  EXPECT_EQ(frames_end, (std::vector<std::string>{"49 Loading room order", "50 Extracting included files",
                                                  "55 Preparing extension pacakges", "62 Compiling scripts",
                                                  "72 Compiling object actions", "80 Preparing sounds", "100 Ready"}));
  int frames = 0;
  while (form.Frame()) ++frames;
  // There are three game steps but more than three further frames, because frames with no step due
  // return without stepping.
  EXPECT_GT(frames, 3) << "frames with no step due return at once";
  EXPECT_TRUE(form.Loaded());
  // Once the runner has ended, Frame keeps returning false.
  EXPECT_FALSE(form.Frame());
}

TEST(Load, MissingFileCannotBeRead) {
  RecordingDialogs dialogs;
  runner::RunnerContext context;
  context.dialogs = &dialogs;
  runner::TRunnerForm form(context);
  EXPECT_FALSE(form.OpenGame("/nonexistent/game.exe"));
  // The message puts the path and the system's reason on a second line.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                  "Error: Cannot read the game file.\n'/nonexistent/game.exe': No such file or directory"});
  // The title comes from the path even when reading fails: "/nonexistent/game.exe" gives "game",
  // without folder or extension.
  EXPECT_EQ(form.Title(), "game");
}

// The game window as the settings and the player's options ask: the cursor
// shown or hidden, integer scaling.
TEST(RunnerVideo, TheGameWindowTakesTheCursorSettingAndThePlayersChoices) {
  // A hidden cursor is paired with the integer scale flag and a shown cursor with no flags, so
  // each pass checks one choice against its default.
  for (const bool show_cursor : {false, true}) {
    CGameData game;
    game.settings.show_cursor = show_cursor;
    game.rooms.Add("room0", std::make_unique<data::CRoom>());
    // One room in the order, since EmptyRoomOrderIsAResourceError shows that an empty order stops
    // the load.
    game.room_order = {0};
    RecordingDialogs dialogs;
    runner::RunnerContext context;
    context.dialogs = &dialogs;
    context.video = runner::RunnerVideo::kOffscreen;
    if (!show_cursor) context.player_flags = {{"scale", "integer"}};
    runner::TRunnerForm form(context);
    CStream file = Pack(game);
    ASSERT_TRUE(form.OpenGameStream(file));
    ASSERT_TRUE(form.PrepareGame());
    platform::Window* window = form.Graphics()->GameWindow();
    // GTEST_SKIP returns from the whole test, so the remaining pass is skipped too.
    if (!window) GTEST_SKIP() << "no OpenGL context can be made here";
    EXPECT_EQ(window->CurrentCursor(), show_cursor ? platform::Cursor::Normal : platform::Cursor::Hidden);
    // With no flag the view fits the window; the "scale" flag set to "integer" selects integer
    // scaling.
    EXPECT_EQ(form.Graphics()->GetViewScale(), show_cursor ? graphics::ViewScale::kFit : graphics::ViewScale::kInteger);
  }
}
