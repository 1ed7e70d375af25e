// The input handlers: keys through the key map, auto-repeat, the typed
// string's bound, and buttons.
#include <gtest/gtest.h>

#include "world/Input_Main.h"

using namespace brixel;
using world::CInputState;

namespace {

// Only the first down of a hold sets key_pressed. A second KeyDown for a key already down, after
// the step flags are cleared, leaves key_pressed[65] false while key_down[65] and keyboard_key
// stay set.
TEST(InputKeys, AutoRepeatPressesOncePerHold) {
  CInputState input;
  world::KeyDown(input, 65);
  EXPECT_TRUE(input.key_pressed[65]);
  // ClearStepFlags stands for the end of a step. Without it, the pressed flag from the first
  // KeyDown would still be set and the check below could not tell a repeat from a fresh press.
  input.ClearStepFlags();
  world::KeyDown(input, 65);  // auto-repeat
  EXPECT_TRUE(input.key_down[65]);
  EXPECT_FALSE(input.key_pressed[65]);
  EXPECT_EQ(input.keyboard_key, 65);
}

// A down and an up within one step leave both pressed and released set for that step. key_down
// ends false and keyboard_key falls back to 0, while keyboard_lastkey keeps 37.
TEST(InputKeys, DownAndUpBetweenStepsLeavesPressedAndReleased) {
  CInputState input;
  world::KeyDown(input, 37);
  world::KeyUp(input, 37);
  EXPECT_FALSE(input.key_down[37]);
  EXPECT_TRUE(input.key_pressed[37]);
  EXPECT_TRUE(input.key_released[37]);
  EXPECT_EQ(input.keyboard_key, 0);
  EXPECT_EQ(input.keyboard_lastkey, 37);
}

// Releasing the current key clears keyboard_key, as the test above shows. Releasing 37 while 38 is
// the current key leaves 38.
TEST(InputKeys, ReleasingAnotherKeyKeepsTheCurrentKey) {
  CInputState input;
  world::KeyDown(input, 37);
  world::KeyDown(input, 38);
  world::KeyUp(input, 37);
  EXPECT_EQ(input.keyboard_key, 38);
}

// key_map turns the raw code into the code the game sees. 37 mapped to 65 sets key_down[65] and
// keyboard_lastkey to 65, and slot 37 stays untouched.
TEST(InputKeys, TheKeyMapDecidesTheKeySeen) {
  CInputState input;
  input.key_map[37] = 65;
  world::KeyDown(input, 37);
  EXPECT_TRUE(input.key_down[65]);
  EXPECT_FALSE(input.key_down[37]);
  EXPECT_EQ(input.keyboard_lastkey, 65);
}

// Each of -1, 256 and 100000 falls outside the key table, so both KeyDown and KeyUp change nothing
// for it.
TEST(InputKeys, KeysOutsideTheTableAreIgnored) {
  CInputState input;
  for (int32_t key : {-1, 256, 100000}) {
    world::KeyDown(input, key);
    world::KeyUp(input, key);
  }
  // A mapped target of 300 is outside the table as well, so KeyDown(40) sets no slot and
  // keyboard_lastkey stays 0.
  input.key_map[40] = 300;  // only game code could break the map; it is ignored too
  world::KeyDown(input, 40);
  EXPECT_EQ(input.keyboard_lastkey, 0);
  for (bool down : input.key_down) EXPECT_FALSE(down);
}

// keyboard_string is kept as UTF-8. For example, é becomes two bytes and € three, and a backspace
// removes a whole character rather than one byte. Control characters other than backspace only set
// keyboard_lastchar. The lone surrogate U+D800 is dropped entirely, so lastchar stays "a".
TEST(InputCharacters, TypedStringFollowsTheCharacters) {
  struct Case {
    const char* name;
    std::u32string typed;
    std::string string;
    std::string lastchar;
  };
  const Case cases[] = {
      {"printable", U"ab", "ab", "b"},
      {"backspace deletes the last", U"ab\b", "a", "\b"},
      {"backspace on empty", U"\b", "", "\b"},
      {"other control characters only set the last", U"a\r\x1b", "a", "\x1b"},
      {"non-ASCII kept whole", U"h\u00e9\u20ac", "h\xc3\xa9\xe2\x82\xac", "\xe2\x82\xac"},
      {"backspace removes a whole character", U"a\u00e9\b", "a", "\b"},
      {"no surrogates", U"a\xd800", "a", "a"},
  };
  // Each case starts from a fresh CInputState, so no string carries over between cases.
  for (const Case& c : cases) {
    CInputState input;
    for (char32_t ch : c.typed) world::CharacterTyped(input, ch);
    EXPECT_EQ(input.keyboard_string, c.string) << c.name;
    EXPECT_EQ(input.keyboard_lastchar, c.lastchar) << c.name;
  }
}

// The 1024 bound is applied before a character is appended, never after it. After 1100 typed
// characters the string therefore holds 1024 + 1 = 1025 bytes. The next character trims it to
// characters 76..1099 and then appends "!".
TEST(InputCharacters, TypedStringKeepsItsLast1024BeforeAppending) {
  CInputState input;
  std::string first;
  for (int i = 0; i < 1100; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    first += ch;
    world::CharacterTyped(input, static_cast<char32_t>(ch));
  }
  EXPECT_EQ(input.keyboard_string.size(), 1025u);  // cut only before the next character
  world::CharacterTyped(input, U'!');
  EXPECT_EQ(input.keyboard_string, first.substr(1100 - 1024) + "!");
}

// Unlike keys, buttons set button_pressed on every ButtonDown, even one that repeats a button
// already down. Buttons 4 and 0 are ignored, so mouse_lastbutton stays 1. ButtonUp clears
// mouse_button to 0 but keeps mouse_lastbutton.
TEST(InputButtons, PressedOnEveryDownAndOnlyButtonsOneToThree) {
  CInputState input;
  world::ButtonDown(input, 1);
  input.ClearStepFlags();
  world::ButtonDown(input, 1);
  EXPECT_TRUE(input.button_pressed[1]);
  EXPECT_EQ(input.mouse_button, 1);
  world::ButtonDown(input, 4);
  world::ButtonDown(input, 0);
  EXPECT_EQ(input.mouse_lastbutton, 1);
  world::ButtonUp(input, 1);
  EXPECT_FALSE(input.button_down[1]);
  EXPECT_TRUE(input.button_released[1]);
  EXPECT_EQ(input.mouse_button, 0);
  EXPECT_EQ(input.mouse_lastbutton, 1);
}

}  // namespace
