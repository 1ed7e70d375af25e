// brixel-pack and --dump for every resource kind: a project that uses every
// kind packs, loads, dumps and packs again to the same records; errors name
// the file; names from a game never lead a dump outside its folder.
#include <gtest/gtest.h>

#include "pack/pack_env.h"
#include "resource_tables.h"

#include <unistd.h>

#include <random>
#include <span>

#include "data/Game_Data.h"
#include "data/Support_Png.h"
#include "project/Pack_Check.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"
#include "project/Pack_Resources.h"
#include "runner/Runner_Language.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;

const fs::path kEveryKind = fs::path(BRIXEL_SOURCE_DIR) / "tests/unit/pack/projects/every_kind";

using testing::FreshFolder;
using testing::PackError;

using brixel::testing::ExpectSameTable;

// Compares each resource table by name, plus the extension packages, both id counters and the room
// order. Settings, constants, included files and the game's information are not compared, so a
// round trip may change those without failing here.
void ExpectSameResources(const data::CGameData& a, const data::CGameData& b) {
  EXPECT_EQ(a.extension_packages, b.extension_packages);
  ExpectSameTable(a.triggers, b.triggers, "triggers");
  ExpectSameTable(a.sounds, b.sounds, "sounds");
  ExpectSameTable(a.sprites, b.sprites, "sprites");
  ExpectSameTable(a.backgrounds, b.backgrounds, "backgrounds");
  ExpectSameTable(a.paths, b.paths, "paths");
  ExpectSameTable(a.scripts, b.scripts, "scripts");
  ExpectSameTable(a.fonts, b.fonts, "fonts");
  ExpectSameTable(a.time_lines, b.time_lines, "time lines");
  ExpectSameTable(a.objects, b.objects, "objects");
  ExpectSameTable(a.rooms, b.rooms, "rooms");
  // The counters are compared apart from the rooms because a repack must give back the next free
  // ids too, not only the ids the instances and tiles already carry.
  EXPECT_EQ(a.last_instance_id, b.last_instance_id);
  EXPECT_EQ(a.last_tile_id, b.last_tile_id);
  EXPECT_EQ(a.room_order, b.room_order);
}

// Writes the game file and reads it back, as the runner would.
void ThroughGameFile(data::CGameData& game, data::CGameData& loaded) {
  // A fixed seed keeps whatever WriteGameData draws from the generator the same on every run, so a
  // failing round trip fails the same way each time.
  std::mt19937 random(3);
  data::CStream file;
  data::WriteGameData(file, game, random);
  // The stream is left at the end of what was written; rewinding it makes the header read start at
  // the first byte.
  file.Seek(0);
  // An ASSERT in a void helper returns only from the helper. The caller still goes on to compare a
  // partly loaded game, but the failure is already recorded.
  ASSERT_EQ(data::ReadGameHeader(file, loaded), data::ReadOutcome::kOk);
  ASSERT_EQ(data::ReadGameBody(file, loaded, nullptr), data::ReadOutcome::kOk);
}

// Packs the checked-in project once for the whole suite. Every test sees the same object, so a
// test that changed it would change what the tests after it see.
class EveryKindProject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    packed_ = new data::CGameData();
    PackProject(kEveryKind, *packed_);
  }
  static void TearDownTestSuite() { delete packed_; }
  static data::CGameData* packed_;
};
// Stays null until SetUpTestSuite packs the project, and is deleted again by TearDownTestSuite.
data::CGameData* EveryKindProject::packed_ = nullptr;

// Each stage is compared with the stage before it: packed with loaded, then loaded with repacked.
// A difference therefore points to the step that lost it, whether writing the game file or dumping
// and packing.
TEST_F(EveryKindProject, PackLoadDumpAndPackAgainGiveTheSameRecords) {
  data::CGameData loaded;
  ThroughGameFile(*packed_, loaded);
  ExpectSameResources(*packed_, loaded);

  // FreshFolder empties the folder first, so files from an earlier run cannot be packed into the
  // repacked game.
  const fs::path dumped = FreshFolder("every_kind_dump");
  DumpProject(loaded, dumped);
  data::CGameData repacked;
  PackProject(dumped, repacked);
  ExpectSameResources(loaded, repacked);
}

// The project leaves gaps in its indices. Index 1 holds the empty slot's name "<undefined>", and
// the count of 4 ends at spr_strip at index 3. Room 2 comes first in the order and index 1 is not
// in it.
TEST_F(EveryKindProject, IndicesAndEmptySlots) {
  const data::CGameData& g = *packed_;
  EXPECT_EQ(g.sprites.Count(), 4);
  EXPECT_EQ(g.sprites.Name(0), "spr_ball");
  EXPECT_EQ(g.sprites.Name(1), "<undefined>");
  EXPECT_EQ(g.sprites.Name(3), "spr_strip");
  EXPECT_EQ(g.scripts.Name(5), "scr_two");
  EXPECT_EQ(g.rooms.Name(2), "room_second");
  EXPECT_EQ(g.room_order, (std::vector<int32_t>{2, 0}));
}

TEST_F(EveryKindProject, SpritesAndMasks) {
  const data::CSprite& ball = *packed_->sprites.Get(0);
  ASSERT_EQ(ball.frames.size(), 2u);
  // Two frames and two masks: each frame of the ball keeps a mask of its own.
  ASSERT_EQ(ball.masks.size(), 2u);  // separate masks
  EXPECT_EQ(ball.x_origin, 4);
  const data::CSprite& strip = *packed_->sprites.Get(3);
  // A strip image 12 pixels wide is split into 3 frames of 4 pixels each, and all of them share
  // one mask.
  ASSERT_EQ(strip.frames.size(), 3u);  // 12 pixels cut into 3 frames
  EXPECT_EQ(strip.frames[0].width, 4);
  ASSERT_EQ(strip.masks.size(), 1u);
  EXPECT_EQ(strip.masks[0].box, (data::RBox{0, 0, 3, 2}));
}

TEST_F(EveryKindProject, FontsSoundsAndPaths) {
  const data::CFont& font = *packed_->fonts.Get(0);
  EXPECT_EQ(font.font_name, "DejaVu Sans");
  EXPECT_TRUE(font.italic);
  // Codes 48 to 57 are the characters '0' to '9', the range the font is packed with. Code 65, 'A',
  // lies outside that range and must stay an all-default glyph.
  for (int32_t c = 48; c <= 57; ++c) EXPECT_GT(font.glyphs[c].advance, 0) << c;
  EXPECT_EQ(font.glyphs[65], data::RGlyph());  // outside the range
  // The width is cast to size_t before it is multiplied, so the product is formed in size_t rather
  // than in the int32 type of the fields.
  ASSERT_EQ(font.atlas.size(), static_cast<size_t>(font.atlas_width) * font.atlas_height);
  EXPECT_GE(font.atlas_width, 64);

  const data::CSound& hit = *packed_->sounds.Get(0);
  // The sound's data must equal the .wav file byte for byte; it is read with kStored so the bytes
  // come back as stored.
  const std::string wav = ReadTextFile(kEveryKind / "sounds/snd_hit.wav", ProjectFile::kStored);
  ASSERT_TRUE(hit.data);
  EXPECT_EQ(std::string(hit.data->begin(), hit.data->end()), wav);
  EXPECT_EQ(hit.file_type, ".wav");
  EXPECT_EQ(hit.kind, 2);
  // Effects form a bit set; the expected value is 18, two bits set at once.
  EXPECT_EQ(hit.effects, 2 | 16);
  EXPECT_FALSE(hit.preload);
  // The second sound has no data at all, not an empty buffer.
  EXPECT_FALSE(packed_->sounds.Get(1)->data);

  const data::CPath& path = *packed_->paths.Get(0);
  ASSERT_EQ(path.points.size(), 3u);
  EXPECT_EQ(path.points[0].speed, 100);
  EXPECT_EQ(path.points[1].x, 64.5);
}

TEST_F(EveryKindProject, ObjectsEventsAndActions) {
  const data::ResourceTable<data::CObject>& objects = packed_->objects;
  const data::CObject& player = *objects.Get(0);
  EXPECT_EQ(objects.Name(0), "obj_player");
  EXPECT_EQ(player.parent, 1);
  // Loops over every event kind, so this object has at least one event of each kind.
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind) EXPECT_FALSE(player.events[kind].empty()) << kind;
  // The trigger event is numbered by the trigger, the collision by the object.
  EXPECT_TRUE(player.events[11].count(0));
  EXPECT_TRUE(player.events[4].count(1));
  // FindEvent takes the event kind and then its number, in the same order as
  // events[kind].count(number) above.
  const data::CAction& create = player.FindEvent(0, 0)->actions.at(0);
  EXPECT_EQ(create.kind, 7);
  // A code action given as "@FILE" keeps the whole file as its first argument text.
  EXPECT_EQ(create.argument_texts[0], ReadTextFile(kEveryKind / "objects/obj_player/create.brx", ProjectFile::kStored));
  const auto& step = player.FindEvent(3, 2)->actions;
  ASSERT_EQ(step.size(), 4u);
  EXPECT_EQ(step[2].kind, 6);
  EXPECT_TRUE(step[2].relative);
  // The first action of this event is a negated question aimed at other. The action after it keeps
  // applies_to 1, so those keys belong to each action alone.
  const data::CAction& question = player.FindEvent(7, 10)->actions.at(0);
  EXPECT_TRUE(question.is_question && question.negate && question.has_target);
  EXPECT_EQ(question.applies_to, data::kAppliesToOther);
  EXPECT_EQ(question.execution_kind, 1);
  EXPECT_EQ(question.argument_kinds[2], 3);
  EXPECT_EQ(player.FindEvent(7, 10)->actions.at(1).applies_to, 1);
}

TEST_F(EveryKindProject, ActionsByNameAndTheirDump) {
  // Object 1 is obj_wall, the file whose dump is read below; its step event is written with
  // actions by name.
  const auto& step = packed_->objects.Get(1)->FindEvent(3, 0)->actions;
  ASSERT_EQ(step.size(), 7u);
  const data::CAction& question = step[0];
  EXPECT_EQ(question.function_name, "action_if_variable");
  EXPECT_TRUE(question.is_question && question.negate && question.has_target && question.may_be_relative);
  EXPECT_EQ(question.applies_to, data::kAppliesToOther);
  EXPECT_EQ(question.argument_count, 3);
  // Quotes keep the comma and parentheses in "'a, (b)'" inside one argument instead of splitting
  // it.
  EXPECT_EQ(question.argument_texts[1], "'a, (b)'");
  EXPECT_EQ(step[1].kind, static_cast<int32_t>(data::ActionKind::kBeginGroup));
  EXPECT_TRUE(step[2].relative);
  EXPECT_EQ(step[2].argument_texts[1], "-2");
  EXPECT_EQ(step[3].kind, static_cast<int32_t>(data::ActionKind::kRepeat));
  EXPECT_EQ(step[3].argument_texts[0], "3");
  EXPECT_EQ(step[4].argument_count, 0);
  EXPECT_TRUE(step[6].is_question);
  // A bracketed list "[2, 3]" stays a single argument text as well.
  EXPECT_EQ(step[6].argument_texts[1], "[2, 3]");

  const fs::path dumped = FreshFolder("every_kind_short_dump");
  // Dumping writes actions back in the short 'action = NAME(ARGUMENTS)' form with applies_to, not
  // and question keys. The loop below checks that form against obj_wall.ini.
  DumpProject(*packed_, dumped);
  const std::string wall = ReadTextFile(dumped / "objects/obj_wall.ini", ProjectFile::kStored);
  for (const char* line : {"action = action_if_variable(x, 'a, (b)', 1)\napplies_to = other\nnot = true", "action = repeat(3)",
                           "action = scr_add(1, [2, 3])\nquestion = true"})
    EXPECT_NE(wall.find(line), std::string::npos) << line << " in\n" << wall;
}

TEST_F(EveryKindProject, RoomsAndIds) {
  const data::CRoom& room = *packed_->rooms.Get(0);
  EXPECT_EQ(room.background_colour, 0x302010);
  EXPECT_EQ(room.backgrounds[0].x_scale, 80.0);  // 320 / 4
  EXPECT_EQ(room.backgrounds[7].x, -4.0);
  EXPECT_EQ(room.views[0].view_width, 160);
  EXPECT_EQ(room.views[0].object_followed, 0);
  ASSERT_EQ(room.instances.size(), 3u);
  EXPECT_EQ(room.instances[0].creation_code, "speed = 2;");
  EXPECT_EQ(room.instances[1].id, 100050);
  EXPECT_EQ(room.instances[0].id, 100051);  // after the highest given id
  EXPECT_EQ(packed_->last_instance_id, 100052);
  EXPECT_EQ(room.tiles[0].id, 10000006);
  EXPECT_EQ(packed_->last_tile_id, 10000006);
}

TEST_F(EveryKindProject, ExtensionPackages) {
  ASSERT_EQ(packed_->extension_packages.size(), 1u);
  const data::CExtensionPackage& package = packed_->extension_packages[0];
  EXPECT_EQ(package.folder_name, "tools");
  ASSERT_EQ(package.files.size(), 2u);
  EXPECT_FALSE(package.files[0].data.empty());
  EXPECT_TRUE(package.files[1].data.empty());
  EXPECT_EQ(package.files[0].functions[0].name, "tools_init");
  EXPECT_EQ(package.files[0].functions[1].argument_kinds[0], data::kExtensionReal);  // six arguments
}

// Small projects with one mistake each.
struct BadProject {
  const char* name;
  // Path of the faulty file relative to the project folder; it may be game.ini itself.
  const char* file;
  const char* content;
  // A part of the expected error, matched as a substring so the leading path may differ.
  const char* message;
};

// Packs a one-room project with each case's file and expects its message.
void ExpectEachRefused(std::span<const BadProject> cases) {
  // Every case reuses the folder "bad", which FreshFolder empties first, so files from the case
  // before cannot add faults of their own.
  for (const BadProject& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path project = FreshFolder("bad");
    // A minimal game.ini and one empty room make a project that packs. The case's file is written
    // last, so a case aimed at game.ini replaces this one and its fault is the only one.
    WriteTextFile(project / "game.ini", "[game]\n");
    WriteTextFile(project / "rooms/room_a.ini", "");
    WriteTextFile(project / c.file, c.content);
    const std::string message = PackError(project);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(PackErrors, NameTheFileAndTheFault) {
  // "ninth argument" shows that arg8 is refused as an unknown key, since arguments stop at arg7.
  // "trailing comment" shows that "# names" is dropped and the remaining 'x' is still refused. The
  // two extension cases show that upper-case endings are named, not skipped.
  const BadProject cases[] = {
      {"unknown key", "objects/obj_a.ini", "sprit = spr_x\n", "obj_a.ini:1: unknown key 'sprit'"},
      {"missing sprite", "objects/obj_a.ini", "sprite = spr_x\n", "there is no sprite named 'spr_x'"},
      {"unknown event", "objects/obj_a.ini", "[jump]\ncode = x = 1;\n", "unknown event kind 'jump'"},
      {"too many arguments", "objects/obj_a.ini", "[step : 0]\narguments = 9\n", "at most 8 arguments"},
      {"ninth argument", "objects/obj_a.ini", "[step : 0]\narg8 = 1\n", "unknown key 'arg8'"},
      {"action gap", "objects/obj_a.ini", "[step : 1]\nfunction = f\n", "numbered 0, 1, 2"},
      {"code and actions", "objects/obj_a.ini", "[step]\ncode = a\n[step : 0]\n", "either 'code' or action"},
      {"bad name", "objects/9lives.ini", "", "'9lives' is not a valid object name"},
      {"strip", "sprites/spr_a.ini", "frames = 3\n", "spr_a.png"},
      {"mask shape", "sprites/spr_a.ini", "frames = 0\nmask = round\n", "expected one of precise"},
      {"instance object", "rooms/room_b.ini", "[instances]\n0 = obj_none, 1, 2\n",
       "room_b.ini:2: '0': there is no object named 'obj_none'"},
      {"instance numbers only", "rooms/room_b.ini", "[instances]\n0 = obj_none\n", "there is no object named 'obj_none'"},
      {"trailing comment", "game.ini", "[game]\ngame_id = x # names\n", "expected a whole number, found 'x'"},
      {"instance numbers", "rooms/room_b.ini", "[instances]\n0 = -1, 1\n", "room_b.ini:2: '0': expected 2 to 3 numbers"},
      {"tile numbers", "rooms/room_b.ini", "[tiles]\nt = -1, 1, x\n", "room_b.ini:2: 't': expected a list of numbers"},
      {"colour by name", "game.ini", "[settings]\nwindow_colour = black\n",
       "game.ini:2: 'window_colour': expected a colour '#RRGGBB' (or a whole number 0xBBGGRR), found 'black'"},
      {"extension case", "sprites/spr_x.PNG", "", "spr_x.PNG: the packer reads only files ending in '.png' in lower case"},
      {"library extension case", "library/init.BRX", "", "init.BRX: the packer reads only files ending in '.brx'"},
      {"moment order", "timelines/tl.ini", "[moment 1]\nstep = 3\n", "expected [moment 0]"},
      {"font file", "fonts/fnt.ini", "file = none.ttf\n", "none.ttf is not a readable TrueType font"},
      {"script code", "scripts/scr.ini", "index = 1\n", "scr.brx is missing"},
      {"old code extension", "scripts/scr.gml", "x = 1;\n", "scr.gml: code files end in .brx"},
      {"action form", "objects/obj_a.ini", "[step : 0]\naction = action_move(1, 2\n", "expected 'NAME(ARGUMENT, ...)'"},
      {"action count", "objects/obj_a.ini", "[step : 0]\naction = action_move(1)\n", "action_move takes 2 arguments"},
      {"action and function", "objects/obj_a.ini", "[step : 0]\naction = exit\nfunction = f\n",
       "'function' cannot be combined with 'action'"},
      {"repeat count", "objects/obj_a.ini", "[step : 0]\naction = repeat\n", "'repeat' takes one argument"},
  };
  // The array decays to a span, so both error tables share one loop.
  ExpectEachRefused(cases);
}

// A project file larger than the runner would read of its kind is refused
// by its size, before a byte of it is read (sparse files cost nothing).
TEST(PackErrors, AFileOverItsKindsLimitIsRefusedBySize) {
  struct Case {
    // Written empty and then grown to one byte over the largest file of its kind.
    const char* file;      // made one byte over the limit of its kind
    ProjectFile kind;
    // Sounds, included files and a create event's code are reached only through the settings file
    // that names them; the other cases leave it null.
    const char* settings;  // and the settings file that names it, when one must
    const char* content;
    const char* message;
  };
  // The messages name the limit of each kind: settings and code or text files, images and sounds,
  // and stored files each have a limit of their own.
  const Case cases[] = {
      {"game.ini", ProjectFile::kSettings, nullptr, nullptr, "larger than 16 MB, the largest settings file"},
      {"rooms/room_b.ini", ProjectFile::kSettings, nullptr, nullptr, "larger than 16 MB, the largest settings file"},
      {"scripts/scr.brx", ProjectFile::kText, nullptr, nullptr, "larger than 16 MB, the largest code or text file"},
      {"objects/obj_a/create.brx", ProjectFile::kText, "objects/obj_a.ini", "[create]\ncode = @obj_a/create.brx\n",
       "larger than 16 MB, the largest code or text file"},
      {"sprites/spr_a.png", ProjectFile::kImage, nullptr, nullptr, "larger than 256 MB, the largest image"},
      {"sounds/boom.wav", ProjectFile::kSound, "sounds/snd.ini", "file = boom.wav\n",
       "larger than 256 MB, the largest sound"},
      {"included/data.bin", ProjectFile::kStored, "included.ini", "[data.bin]\n",
       "larger than 1024 MB, the largest stored file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path project = FreshFolder("too_large");
    WriteTextFile(project / "game.ini", "[game]\n");
    WriteTextFile(project / "rooms/room_a.ini", "");
    // The naming settings file is written first, so the packer reaches the oversized file through
    // it.
    if (c.settings) WriteTextFile(project / c.settings, c.content);
    // Rooms use room_b here, because room_a.ini is the room the project needs in order to pack at
    // all.
    WriteTextFile(project / c.file, "");
    // resize_file makes a sparse file, so a case over a gigabyte costs no disk space. The error
    // has to come from the size alone, before the packer reads any of it.
    fs::resize_file(project / c.file, LargestProjectFile(c.kind) + 1);
    const std::string message = PackError(project);
    // The message starts with the file name only, not its folder, followed by the fixed "cannot
    // open" text and the limit.
    EXPECT_NE(message.find(fs::path(c.file).filename().string() + ": cannot open the file: it is " + c.message),
              std::string::npos)
        << message;
  }
}

// "key = value   # why": the comment is not part of the value; "#RRGGBB",
// "#N" and a "#" inside quotes are.
TEST(ProjectText, TrailingCommentsAreNotValues) {
  // A '#' begins a comment only after whitespace and outside double quotes. "true#not" keeps its
  // '#', "#FF8000" and "#1" follow '=' and are kept, and the section line may carry a comment too.
  const IniFile ini = IniFile::Parse(
      "[game]\n"
      "game_id = 1234                 # names the save file\n"
      "room_order = #1, start   # the second room first\n"
      "colour = #FF8000\n"
      "code = s = \"a # b\"; # sets s\n"
      "caption = Bob's game # the title\n"
      "[settings]   # a section\n"
      "sizeable = true#not a comment\n",
      "game.ini");
  EXPECT_EQ(ini.Int("game", "game_id", 0), 1234);
  EXPECT_EQ(ini.String("game", "room_order"), "#1, start");
  EXPECT_EQ(ini.String("game", "colour"), "#FF8000");
  EXPECT_EQ(ini.String("game", "code"), "s = \"a # b\";");
  // A single apostrophe is not a quote, so the comment after "Bob's game" is still dropped.
  EXPECT_EQ(ini.String("game", "caption"), "Bob's game");
  EXPECT_EQ(ini.String("settings", "sizeable"), "true#not a comment");
  // A byte-order mark before the first line is not part of it.
  EXPECT_EQ(IniFile::Parse("\xEF\xBB\xBF[game]\ngame_id = 7\n", "game.ini").Int("game", "game_id", 0), 7);

  // --dump writes a text that would read back shorter into a file of its own.
  DumpFiles files;
  IniWriter writer;
  // "x = 1; # one" would read back as "x = 1;", so WriteText moves it into code.brx and writes
  // "@code.brx" in its place. The file's text is kept in files.
  WriteText(writer, "code", "x = 1; # one", files, "", "code.brx");
  // An empty text reads back as itself, so it stays inline as "function = " with nothing after the
  // '='.
  WriteText(writer, "function", "", files, "", "function.txt");
  EXPECT_EQ(writer.Text(), "code = @code.brx\nfunction = \n");
  EXPECT_EQ(files.Files().at("code.brx"), "x = 1; # one");
}

// A resource with two sources is refused (which one wins would be a guess).
// An action whose keys contradict its kind would do something other than what
// they say in the game: it is refused at the key that contradicts.
TEST(PackErrors, ActionsThatCannotRunAsWrittenAreRefused) {
  // Each message names the line of the key that contradicts the action's kind. A missing argument
  // is reported at the 'kind' line, since no line of its own exists.
  const BadProject cases[] = {
      {"code action calling", "objects/obj_a.ini", "[step : 0]\nkind = code\narg0 = x = 1;\nexecute = function\n",
       "obj_a.ini:4: 'execute': a code action runs the code of its arguments"},
      {"code action doing nothing", "objects/obj_a.ini", "[step : 0]\nkind = code\nexecute = none\narg0 = x = 1;\n",
       "obj_a.ini:3: 'execute': a code action runs the code of its arguments"},
      {"code action with code", "objects/obj_a.ini", "[step : 0]\nkind = code\ncode = x = 1;\n",
       "obj_a.ini:3: 'code': a code action takes its code from its arguments"},
      {"variable action with function", "objects/obj_a.ini",
       "[step : 0]\nkind = variable\narg0 = x\narg1 = 1\nfunction = action_move\n",
       "obj_a.ini:5: 'function': a variable action calls no function"},
      {"variable without value", "objects/obj_a.ini", "[step : 0]\nkind = variable\narg0 = x\n",
       "obj_a.ini:2: 'kind': a variable action takes the variable in arg0 and its value in arg1"},
      {"variable without name", "objects/obj_a.ini", "[step : 0]\nkind = 6\narg1 = 4\n",
       "obj_a.ini:2: 'kind': a variable action takes the variable in arg0"},
      {"repeat without count", "objects/obj_a.ini", "[step : 0]\nkind = repeat\n",
       "obj_a.ini:2: 'kind': a repeat action takes its count in arg0"},
      {"function without name", "objects/obj_a.ini", "[step : 0]\nexecute = function\n",
       "obj_a.ini:2: 'execute': 'execute = function' needs the function's name"},
      {"exit as question", "objects/obj_a.ini", "[step : 0]\nkind = exit\nquestion = true\n",
       "obj_a.ini:3: 'question': an exit action cannot be a question"},
      {"begin as question", "timelines/tl.ini", "[moment 0]\nstep = 1\n[moment 0 : 0]\nkind = begin\nquestion = true\n",
       "tl.ini:5: 'question': a begin action cannot be a question"},
  };
  ExpectEachRefused(cases);
}

// Each documented form of an action is stored so that the game carries it
// out: code and variable actions run code, the others keep what they say.
TEST(PackActions, DocumentedFormsAreStoredToRun) {
  // One action of each documented form, in the create event of a single object. The expected
  // execution kinds below follow this order.
  const fs::path project = FreshFolder("action_forms");
  WriteTextFile(project / "game.ini", "[game]\n");
  WriteTextFile(project / "rooms/room_a.ini", "");
  WriteTextFile(project / "objects/obj_a.ini",
                "[create : 0]\nkind = code\narguments = 1\narg0 = x = 1;\narg0_kind = 1\n"
                "[create : 1]\nkind = variable\narg0 = y\narg1 = 2\n"
                "[create : 2]\nkind = repeat\narg0 = 3\n"
                "[create : 3]\nkind = begin\n"
                "[create : 4]\nfunction = action_move\narg0 = \"000010000\"\narg1 = 4\n"
                "[create : 5]\ncode = z = 3;\n"
                "[create : 6]\nkind = end\n"
                "[create : 7]\nkind = exit\n");
  data::CGameData game;
  PackProject(project, game);
  const data::CObject* object = game.objects.Get(0);
  // A null object stops the test here, before it is used.
  ASSERT_NE(object, nullptr);
  const data::CEvent* create = object->FindEvent(0, 0);
  ASSERT_NE(create, nullptr);
  const std::vector<data::CAction>& actions = create->actions;
  ASSERT_EQ(actions.size(), 8u);
  // Code and variable actions and the plain 'code =' form store 2, the function action 1, and
  // repeat, begin, end and exit 0.
  const int32_t expected[] = {2, 2, 0, 0, 1, 2, 0, 0};  // execution kinds
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i].execution_kind, expected[i]) << "action " << i;
  // Without an 'arguments' key, the count comes from the highest argN given: a variable action has
  // arg0 and arg1, so 2; repeat has arg0 only, so 1.
  EXPECT_EQ(actions[1].argument_count, 2);
  EXPECT_EQ(actions[2].argument_count, 1);
}

TEST(PackErrors, AResourceWithTwoSourcesIsRefused) {
  const fs::path project = FreshFolder("two_sources");
  // This game.ini is empty, without even a [game] section, so the only fault is the sprite given
  // twice.
  WriteTextFile(project / "game.ini", "");
  WriteTextFile(project / "rooms/room_a.ini", "");
  data::TBitmap32 image(2, 2);
  const auto png = data::EncodePng(image);
  WriteTextFile(project / "sprites/spr_a.png", std::string(png.begin(), png.end()));
  // The same sprite as a strip file and as a folder of frames. The error names the strip and says
  // where else its frames are.
  WriteTextFile(project / "sprites/spr_a/0.png", std::string(png.begin(), png.end()));
  const std::string message = PackError(project);
  EXPECT_NE(message.find("spr_a.png: the frames of sprite spr_a are also in"), std::string::npos) << message;
}

// Every piece of code is compiled when packing; each error is reported at
// its file, line and column, inline INI values and "@FILE" texts alike.
TEST(PackCheck, EveryCodeErrorIsPlacedInItsFile) {
  const fs::path project = FreshFolder("code_errors");
  // Every file holds at least one fault; room_a.ini holds two, one in its inline instance code.
  const struct {
    const char* file;
    const char* content;
  } files[] = {
      {"game.ini", "[game]\nroom_order = room_a\n[constants]\nGEM_POINTS = 10 +   # points\n"},
      {"scripts/scr_a.brx", "var a;\na = 1 +;\n"},
      {"scripts/scr_b.brx", "s = \"\xc3\xa9\xe2\x82\xac\" +;\n"},  // columns count characters
      {"objects/obj_a.ini",
       "[create]\ncode = x = 1; shw_message(\"a\");\n\n[keyboard vk_left]\ncode = @obj_a/left.brx\n[step]\ncode = q = ;\n"},
      {"objects/obj_a/left.brx", "// left\n\nx -= ;\n"},
      {"rooms/room_a.ini", "creation_code = @room_a/start.brx\n[instances]\np = obj_a, 1, 2\np_code = y = 2 3;\n"},
      {"rooms/room_a/start.brx", "score = 1;\nif (x) {\n  y = ];\n}\n"},
      {"triggers/tr_a.ini", "condition = return 1 +;\n"},
      {"timelines/tl_a.ini",
       "[moment 0]\nstep = 3\ncode = z = );\n[moment 1]\nstep = 4\n[moment 1 : 0]\nkind = variable\narg0 = hp\n"
       "arg1 = 2 *\n"},
  };
  for (const auto& f : files) WriteTextFile(project / f.file, f.content);
  // Each expected line is a substring of the combined message, matched anywhere in it. The
  // room_a.ini entry gives only file and line.
  const std::string expected[] = {
      "game.ini:4:17: Unexpected symbol in expression. (in constant GEM_POINTS)",
      "scripts/scr_a.brx:2:8: Unexpected symbol in expression. (in script scr_a)",
      "scripts/scr_b.brx:1:11: Unexpected symbol in expression. (in script scr_b)",
      "triggers/tr_a.ini:1:23: Unexpected symbol in expression. (in trigger tr_a)",
      "objects/obj_a.ini:2:15: Unknown function or script: shw_message (in object obj_a, Create Event, action 1)",
      "objects/obj_a/left.brx:3:6: Unexpected symbol in expression. (in object obj_a, Keyboard Event for <Left> Key",
      "objects/obj_a.ini:7:12: Unexpected symbol in expression. (in object obj_a, Step Event, action 1)",
      "timelines/tl_a.ini:3:12: Unexpected symbol in expression. (in time line tl_a, step 3, action 1)",
      "rooms/room_a/start.brx:3:7: Unexpected symbol in expression. (in room room_a, creation code)",
      "rooms/room_a.ini:4:",
      "timelines/tl_a.ini:9:10: Unexpected symbol in expression. (in time line tl_a, step 4, action 1)",
  };
  data::CGameData game;
  // The project must pack first; CheckProjectCode then compiles the packed game's code against the
  // project's files.
  PackProject(project, game);
  try {
    // The check collects every error and throws once, so a single CodeCheckError has to carry all
    // eleven expected places.
    CheckProjectCode(project, game, runner::MakeCheckLanguage);
    ADD_FAILURE() << "no error";
  } catch (const CodeCheckError& e) {
    const std::string message = e.what();
    for (const std::string& line : expected) EXPECT_NE(message.find(line), std::string::npos) << line << "\n" << message;
    // The count must match the eleven expected lines, so an extra or a lost error fails even when
    // every listed one is found.
    EXPECT_NE(message.find("11 errors in the project's code"), std::string::npos) << message;
  }
}

// Events are named by number or by name: keys, the other events, mouse
// events and steps by their constants without "ev_".
TEST(PackEvents, NamesStandForNumbers) {
  const struct {
    const char* section;
    data::EventKind kind;
    int32_t number;
  } cases[] = {
      {"keyboard vk_left", data::EventKind::kKeyboard, 37},
      {"keypress A", data::EventKind::kKeyPress, 65},
      {"keyrelease z", data::EventKind::kKeyRelease, 90},
      {"keyboard 49", data::EventKind::kKeyboard, 49},
      {"other game_start", data::EventKind::kOther, 2},
      {"other ev_user3", data::EventKind::kOther, 13},
      {"other no_more_lives", data::EventKind::kOther, 6},
      {"mouse left_press", data::EventKind::kMouse, 4},
      {"mouse global_left_button", data::EventKind::kMouse, 50},
      {"step begin", data::EventKind::kStep, 1},
      {"step end", data::EventKind::kStep, 2},
      {"collision obj_a", data::EventKind::kCollision, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    const fs::path project = FreshFolder("event_names");
    WriteTextFile(project / "game.ini", "");
    WriteTextFile(project / "rooms/room_a.ini", "");
    WriteTextFile(project / "objects/obj_a.ini", std::string("[") + c.section + "]\ncode = x = 1;\n");
    data::CGameData game;
    PackProject(project, game);
    const data::CObject* object = game.objects.Get(0);
    ASSERT_TRUE(object);
    // The events are kept per kind, each kind keyed by its number, so count() finds the number the
    // name stands for.
    EXPECT_TRUE(object->events[static_cast<size_t>(c.kind)].count(c.number));
  }
  const fs::path project = FreshFolder("event_names");
  WriteTextFile(project / "game.ini", "");
  // This project has no room, yet the expected message is only about the unknown event name.
  WriteTextFile(project / "objects/obj_a.ini", "[other game_begin]\n");
  const std::string message = PackError(project);
  EXPECT_NE(message.find("'game_begin' is not an event number or name"), std::string::npos) << message;
}

TEST(DumpNames, StayInsideTheFolderAndComeBack) {
  data::CGameData game;
  // A parent step, a slash, an empty name, an exact duplicate, a duplicate that differs only in
  // case, and a space. Each must dump to a file that packs back under the same name.
  for (const char* name : {"../escape", "a/b", "", "dup", "dup", "Dup", "con sole"}) {
    auto script = std::make_unique<data::CScript>();
    script->source = std::string("// ") + name;
    game.scripts.Add(name, std::move(script));
  }
  game.rooms.Add("room", std::make_unique<data::CRoom>());
  game.room_order = {0};
  const fs::path root = FreshFolder("names");
  const fs::path dumped = root / "project";
  DumpProject(game, dumped);
  // The walk covers the whole root, not only the project, so a file written beside the project
  // would fail here too.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().lexically_normal().string();
    // lexically_normal removes any ".." left in a path, so an escape cannot pass as a path under
    // dumped.
    EXPECT_EQ(path.rfind(dumped.string(), 0), 0u) << path;
  }
  data::CGameData repacked;
  PackProject(dumped, repacked);
  ExpectSameTable(game.scripts, repacked.scripts, "scripts");
}

TEST(DumpRoomOrder, RoomsWithoutAUniqueNameAreNumbered) {
  data::CGameData game;
  for (const char* name : {"twin", "twin", "start"}) game.rooms.Add(name, std::make_unique<data::CRoom>());
  game.room_order = {1, 2, 0};
  const fs::path dumped = FreshFolder("room_order");
  DumpProject(game, dumped);
  // The two rooms named twin cannot be told apart by name, so they are written by index as "#1"
  // and "#0", while the unique "start" keeps its name.
  EXPECT_NE(ReadTextFile(dumped / "game.ini", ProjectFile::kStored).find("room_order = #1, start, #0"), std::string::npos);
  data::CGameData repacked;
  PackProject(dumped, repacked);
  EXPECT_EQ(repacked.room_order, game.room_order);
}

// A game read without a game_id was given one from its contents; its dump
// stores none, as the game did, so that it packs to the same game.
TEST(DumpGameId, ADerivedIdIsNotWrittenOut) {
  for (const bool derived : {false, true}) {
    data::CGameData game;
    game.rooms.Add("room", std::make_unique<data::CRoom>());
    game.room_order = {0};
    // The same id is set in both passes; only the derived flag decides whether the dump writes it.
    // A derived id must pack back as 0.
    game.game_id = 12345;
    game.game_id_derived = derived;
    const fs::path dumped = FreshFolder("game_id");
    DumpProject(game, dumped);
    data::CGameData repacked;
    PackProject(dumped, repacked);
    EXPECT_EQ(repacked.game_id, derived ? 0 : 12345) << derived;
  }
}

TEST(DumpCounts, TrailingEmptySlotsAndCountersComeBack) {
  data::CGameData game;
  game.sprites.Add("spr", std::make_unique<data::CSprite>());
  // The sprite table is grown to three empty slots, then slot 0 is filled again. The two empty
  // trailing slots have nothing to dump and must still come back.
  game.sprites.Resize(3);  // all empty
  game.sprites.names[0] = "spr";
  game.sprites.items[0] = std::make_unique<data::CSprite>();
  auto room = std::make_unique<data::CRoom>();
  room->instances.push_back({0, 0, -1, 100004, ""});
  game.rooms.Add("room", std::move(room));
  game.room_order = {0};
  // The counter is above any id in use, so it can only come back if the dump writes it out rather
  // than taking it from the instances.
  game.last_instance_id = 100900;  // above the highest id used
  const fs::path dumped = FreshFolder("counts");
  DumpProject(game, dumped);
  data::CGameData repacked;
  PackProject(dumped, repacked);
  ExpectSameTable(game.sprites, repacked.sprites, "sprites");
  EXPECT_EQ(repacked.last_instance_id, 100900);
  EXPECT_EQ(repacked.last_tile_id, game.last_tile_id);

  // A project whose stated count is below its resources is refused.
  WriteTextFile(dumped / "resources.ini", "[counts]\nsprites = 0\n");
  EXPECT_THROW(PackProject(dumped, repacked), ProjectError);
}

}  // namespace
}  // namespace brixel::project
