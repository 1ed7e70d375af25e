// The --input script: its lines, its faults, and the feed that hands its
// events to the world by step.
#include <gtest/gtest.h>

#include "data/Text_Utf8.h"
#include "runner/Runner_Input.h"

using namespace brixel;
using platform::InputEvent;
using Kind = platform::InputEventKind;
using runner::RScriptedEvent;

namespace {

// Each line is parsed on its own. A single letter names its key code in either case, "vk_" names
// map to key codes, and "type" gives one character per code point of the text, blanks included.
TEST(InputScript, LinesBecomeEvents) {
  struct Case {
    const char* line;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      {"1 key down 65", {{Kind::kKeyDown, 65}}},
      {"1 key up a", {{Kind::kKeyUp, 65}}},
      {"1 key down vk_left", {{Kind::kKeyDown, 37}}},
      {"1 key down vk_numpad0", {{Kind::kKeyDown, 96}}},
      {"1 char 8", {{Kind::kCharacter, 8}}},
      {"1 type a b", {{Kind::kCharacter, 'a'}, {Kind::kCharacter, ' '}, {Kind::kCharacter, 'b'}}},
      {"1 type \xc3\xa9", {{Kind::kCharacter, 0xe9}}},
      {"1 mouse move 10 -20", {{Kind::kMouseMove, 0, 10, -20}}},
      {"1 mouse down right", {{Kind::kButtonDown, 2}}},
      {"1 mouse up 3", {{Kind::kButtonUp, 3}}},
      {"1 wheel up", {{Kind::kWheelUp}}},
      {"1 wheel down", {{Kind::kWheelDown}}},
      {"  1\tclose  ", {{Kind::kCloseRequest}}},
      {"# a comment", {}},
      {"", {}},
      // Trailing comments: a "#" after blanks and before a blank or the end.
      {"1 key down A          # KEY: a code", {{Kind::kKeyDown, 65}}},
      {"1 type hi #", {{Kind::kCharacter, 'h'}, {Kind::kCharacter, 'i'}}},
      {"1 type a#b", {{Kind::kCharacter, 'a'}, {Kind::kCharacter, '#'}, {Kind::kCharacter, 'b'}}},
  };
  for (const Case& c : cases) {
    std::string error;
    // The second argument is the file name that error messages quote.
    const auto script = runner::ParseInputScript(c.line, "in.txt", error);
    ASSERT_TRUE(script) << c.line << ": " << error;
    std::vector<InputEvent> events;
    for (const RScriptedEvent& e : *script) {
      // An event that carries typed text stands for its characters: it adds no event of its own,
      // and the line below expands its text into one character event per code point, so both forms
      // compare against the table.
      if (e.typed.empty()) events.push_back(e.event);
      data::ForEachCodePoint(e.typed, [&](char32_t c) { events.push_back({Kind::kCharacter, int32_t(c)}); });
    }
    EXPECT_EQ(events, c.events) << c.line;
  }
}

// Typed text is kept as the text of its line: a long line costs about its
// length, not an event a character.
TEST(InputScript, TypedTextCostsAboutItsLength) {
  // 2 << 20 is 2,097,152 characters on a single line.
  const std::string text(size_t{2} << 20, 'x');
  std::string error;
  const auto script = runner::ParseInputScript("1 type " + text + "\n2 type \xc3\xa9!", "in.txt", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->size(), 2u);
  EXPECT_EQ((*script)[0].typed, text);
  EXPECT_EQ((*script)[1].typed, "\xc3\xa9!");
  size_t bytes = 0;
  // Each event costs its own size plus its string's capacity; both events together must stay
  // within 4096 bytes over the text's length.
  for (const RScriptedEvent& e : *script) bytes += sizeof e + e.typed.capacity();
  EXPECT_LT(bytes, text.size() + 4096);
}

// Every error starts with the file name and the line number, and the third case shows that comment
// lines are counted. A step number too large to read is refused just like step 0.
TEST(InputScript, FaultsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key down A", "in.txt:1: a step number (1 or more) must start the line, not 'key'"},
      {"0 key down A", "in.txt:1: a step number"},
      {"# fine\n2 key down vk_nothing", "in.txt:2: unknown key 'vk_nothing'"},
      {"1 key down 256", "in.txt:1: unknown key '256'"},
      {"1 key down AB", "in.txt:1: unknown key 'AB'"},
      {"1 key hold A", "in.txt:1: unknown event 'key hold A'"},
      {"1 mouse down 4", "in.txt:1: unknown button '4'"},
      {"1 mouse move 1.5 2", "in.txt:1: mouse move needs whole numbers X Y"},
      {"1 char -1", "in.txt:1: bad character code '-1'"},
      {"1 type \xff", "in.txt:1: type needs UTF-8 text"},
      {"1 type", "in.txt:1: type needs UTF-8 text"},
      {"3", "in.txt:1: an event is missing after the step"},
      {"99999999999999999999 close", "in.txt:1: a step number"},
      {"1 joystick 9 0 0", "in.txt:1: joystick needs N (1 to 8), then X and Y from 0 to 65535"},
      {"1 joystick 1 0 65536", "in.txt:1: joystick needs N"},
      {"1 joystick 1 0", "in.txt:1: joystick needs N"},
      {"1 joystick 1 0 0 33", "in.txt:1: joystick buttons are 1 to 32, not '33'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(runner::ParseInputScript(c.text, "in.txt", error)) << c.text;
    // rfind starting at position 0 can only match at the start, so this checks that the error
    // begins with the expected text; several cases give only a prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
}

TEST(InputScript, EventsAreOrderedByStepKeepingFileOrder) {
  std::string error;
  // The step 3 lines come first in the file but sort after the step 1 line, and the two step 3
  // events keep their file order.
  const auto script = runner::ParseInputScript("3 key down A\n1 key down B\n3 key up A\n", "in.txt", error);
  ASSERT_TRUE(script);
  const std::vector<RScriptedEvent> want = {
      {1, {Kind::kKeyDown, 66}}, {3, {Kind::kKeyDown, 65}}, {3, {Kind::kKeyUp, 65}}};
  EXPECT_EQ(*script, want);
}

TEST(InputScript, AJoystickLineSetsItsState) {
  std::string error;
  // Joystick 2 with axes 100 and 65535, pressing buttons 1 and 32.
  const auto script = runner::ParseInputScript("2 joystick 2 100 65535 1 32", "in.txt", error);
  ASSERT_TRUE(script && script->size() == 1) << error;
  const auto& stick = script->front().joystick;
  ASSERT_TRUE(stick);
  EXPECT_EQ(stick->number, 2);
  EXPECT_EQ(stick->state.axes[0], 100);
  EXPECT_EQ(stick->state.axes[1], 65535);
  // Button n sets bit n - 1: button 1 gives 0x1 and button 32 gives 0x80000000, which together
  // make 0x80000001.
  EXPECT_EQ(stick->state.buttons, 0x80000001u);
}

TEST(InputScript, AMissingFileIsReported) {
  std::string error;
  EXPECT_FALSE(runner::ReadInputScript("/nonexistent/input.txt", error));
  // The message ends with the system's text for the failed open.
  EXPECT_EQ(error, "/nonexistent/input.txt: cannot read the input file: No such file or directory");
}

}  // namespace
