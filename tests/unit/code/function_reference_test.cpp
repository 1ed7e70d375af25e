// The reference of the built-in names: every variable and constant has its
// texts, every name a text points to exists, and spot entries read as a
// maker should see them, for each kind of name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "code/Code_Constant_Builtins.h"
#include "code/Function_Reference.h"
#include "code/Function_Signatures.h"
#include "code/Variable_Reference.h"

using namespace brixel::code;

namespace {

std::set<std::string_view> Subjects(std::span<const char* const> subjects) {
  return {subjects.begin(), subjects.end()};
}

TEST(Reference, EveryVariableHasItsTexts) {
  const std::set<std::string_view> subjects = Subjects(VariableSubjects());
  for (const BuiltinVariableText& v : BuiltinVariableTexts()) {
    SCOPED_TRACE(v.name);
    EXPECT_TRUE(subjects.count(v.subject)) << v.subject;
    EXPECT_TRUE(std::string_view(v.summary).ends_with(".")) << v.summary;
    EXPECT_NE(std::string_view(v.values), "");
    EXPECT_GE(v.array_length, 0);
  }
}

TEST(Reference, EveryConstantHasItsTextsAndAFamily) {
  const std::span<const BuiltinConstant> constants = BuiltinConstants();
  std::set<std::string_view> firsts;
  for (const BuiltinConstantGroup& group : BuiltinConstantGroups()) {
    EXPECT_NE(std::string_view(group.title), "");
    EXPECT_TRUE(std::string_view(group.description).ends_with(".")) << group.description;
    firsts.insert(group.first);
  }
  // The families start at the first constant and each at a constant there is.
  ASSERT_FALSE(constants.empty());
  EXPECT_TRUE(firsts.count(constants.front().name));
  size_t found = 0;
  for (const BuiltinConstant& c : constants) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.meaning, nullptr);
    EXPECT_NE(std::string_view(c.meaning), "");
    found += firsts.count(c.name);
  }
  EXPECT_EQ(found, firsts.size());
}

// "See also", "stands for" and "taken by" name only names there are.
TEST(Reference, EveryNameATextPointsToExists) {
  for (const ReferenceItem& item : AllReferenceItems()) {
    std::string_view related = item.related;
    while (!related.empty()) {
      const size_t comma = related.find(", ");
      std::string_view name = related.substr(0, comma);
      // An action may stand for an assignment, "hspeed = -hspeed", or an element, "alarm[N]".
      name = name.substr(0, name.find_first_of(" ["));
      EXPECT_TRUE(LookUpReference(name)) << item.name << " names " << name;
      related = comma == std::string_view::npos ? std::string_view() : related.substr(comma + 2);
    }
  }
}

struct EntryCase {
  const char* name;
  const char* text;  // the whole entry, or its start when `whole` is false
  bool whole;
};

// One of each kind, as --function-reference NAME and the language server's
// hover show them.
constexpr EntryCase kEntries[] = {
    {"string_format",
     "string_format(val, tot, dec)\n"
     "Function (Strings): Writes a number with a fixed number of decimals, padded with blanks on the left.\n"
     "Arguments:\n"
     "  0 val (value): the number (a text is returned as it is)\n"
     "  1 tot (number): the width to pad to with blanks; a longer text is not cut\n"
     "  2 dec (number): the decimals, 0 to 18\n"
     "Returns: the text, e.g. string_format(3.14159, 6, 2) is \"  3.14\"\n"
     "Errors: \"Resulting string is too long.\" for a width above 268435456 (then 0)\n"
     "See also: string\n",
     true},
    {"ds_list_find_value",
     "ds_list_find_value(id, pos)\n"
     "Function (Data structures: lists): The value at a position of a list.\n"
     "Arguments:\n"
     "  0 id (id): the list, from ds_list_create\n"
     "  1 pos (number): the position, from 0\n"
     "Returns: the value; 0 outside the list\n"
     "Errors: \"Data structure with index does not exist.\"\n"
     "See also: ds_list_find_index\n",
     true},
    {"action_if_score",
     "action_if_score(value, comparison)\n"
     "Action (Score, lives and health): Question: compares the score with a value.\n"
     "Stands for: score\n"
     "Arguments:\n"
     "  0 value (number): the value\n",
     false},
    {"alarm",
     "alarm[0..11]\n"
     "Variable of each instance (The instance), can be set: The alarm clocks: each counts down by one every step; "
     "its alarm event runs when it reaches 0.\n"
     "Value: steps left; -1 when not set\n"
     "See also: action_set_alarm\n",
     true},
    {"fps",
     "fps\n"
     "Variable of the game (The game), read-only: How many frames were drawn in the last second.\n"
     "Value: frames per second\n"
     "See also: room_speed\n",
     true},
    {"vk_left",
     "vk_left = 37\n"
     "Constant (Keys): the left arrow key.\n"
     "Taken by: keyboard_check, keyboard_check_pressed, keyboard_check_released\n",
     true},
    {"pi", "pi = 3.141592653589793\nConstant (Instances and truth): the ratio of a circle's circumference", false},
};

TEST(Reference, EntriesReadAsAMakerSeesThem) {
  for (const EntryCase& c : kEntries) {
    const std::optional<std::string> entry = FunctionEntry(c.name);
    ASSERT_TRUE(entry) << c.name;
    const std::string_view expected = c.text;
    EXPECT_EQ(c.whole ? std::string_view(*entry) : std::string_view(*entry).substr(0, expected.size()), expected);
  }
  EXPECT_FALSE(FunctionEntry("draw_sprit"));
}

// A constant nobody names by itself is taken by what takes its family.
TEST(Reference, AConstantOfAFamilyIsTakenByWhatTakesTheFamily) {
  const std::optional<ReferenceItem> f5 = LookUpReference("vk_f5");
  ASSERT_TRUE(f5);
  EXPECT_EQ(f5->related.substr(0, std::string_view("keyboard_check,").size()), "keyboard_check,");
  EXPECT_TRUE(f5->read_only);
}

// What the language server reads for signature help: the arguments with
// their kinds and meanings, the count, the subject.
TEST(Reference, ItemsCarryWhatSignatureHelpShows) {
  const std::optional<ReferenceItem> item = LookUpReference("draw_sprite_ext");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, ReferenceKind::kFunction);
  EXPECT_EQ(item->signature, "draw_sprite_ext(sprite, subimg, x, y, xscale, yscale, rot, color, alpha)");
  EXPECT_EQ(item->argument_count, 9);
  ASSERT_EQ(item->arguments.size(), 9u);
  EXPECT_EQ(item->arguments[7].name, "color");
  EXPECT_EQ(item->arguments[7].kind, "colour");
  EXPECT_EQ(item->subject, "Drawing sprites and backgrounds");
  EXPECT_EQ(item->errors, "\"Trying to draw non-existing sprite.\"");

  const std::optional<ReferenceItem> choose = LookUpReference("choose");
  ASSERT_TRUE(choose);
  EXPECT_EQ(choose->argument_count, kAnyArgumentCount);
  EXPECT_EQ(choose->arguments.back().name, "...");

  const std::optional<ReferenceItem> x = LookUpReference("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->kind, ReferenceKind::kVariable);
  EXPECT_TRUE(x->per_instance);
  EXPECT_FALSE(x->read_only);
  EXPECT_STREQ(ReferenceKindName(LookUpReference("c_red")->kind), "constant");
}

TEST(Reference, TheNearestNameIsOffered) {
  EXPECT_EQ(NearestReferenceName("draw_sprit"), "draw_sprite");
  EXPECT_EQ(NearestReferenceName("imagespeed"), "image_speed");
  EXPECT_EQ(NearestReferenceName("c_rde"), "c_red");
  EXPECT_FALSE(NearestReferenceName("completely_unlike_anything"));
}

}  // namespace
