// The built-in function tables and the built-in constants: unit sizes and name
// prefixes against the family table, unique well-formed names, the functions
// that take any number of arguments, and the constants' order and values.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Constant_Builtins.h"
#include "code/Function_Signatures.h"

using namespace brixel::code;

namespace {

// The first character must be a letter or underscore, and the rest may be letters, digits or
// underscores. Upper case is allowed, which names such as MCI_command need.
bool IsIdentifier(std::string_view s) {
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  if (s.empty() || !letter(s[0])) return false;
  for (char c : s)
    if (!letter(c) && !digit(c)) return false;
  return true;
}

// Linear search of the family table by unit name. Comparing a string_view with the const char*
// compares the contents, not the pointers, and nullptr means no unit has that name.
const FunctionFamily* FindUnit(std::string_view unit) {
  for (const FunctionFamily& family : BuiltinFamilies())
    if (unit == family.unit) return &family;
  return nullptr;
}

// The expected unit name and function count, checked by position against BuiltinFamilies.
struct UnitCase {
  const char* unit;
  size_t functions;
};

// In registry order. Two units hold fewer names than the family table counts
// (81 and 82, 1252 in all): the interaction family lacks one instance_, two
// room_ and one transition_ function, the particle family six part_ functions,
// none of which has a name yet.
constexpr UnitCase kUnits[] = {
    {"Function_Action", 135},
    {"Function_Math", 63},
    {"Function_Graphics", 206},
    {"Function_Interaction", 77},
    {"Function_File", 79},
    {"Function_Game", 97},
    {"Function_DPlay", 29},
    {"Function_Misc", 95},
    {"Function_Resource", 159},
    {"Function_Particles", 76},
    {"Function_Data_Structures", 110},
    {"Function_Sound", 42},
    {"Function_3D", 74},
};

// The expected number of names under each prefix of one unit. When covers_unit is false, only the
// listed prefixes are counted and the unit's other names go unchecked, as for the math unit's 16
// string_ names out of 63.
struct PrefixCase {
  const char* unit;
  bool covers_unit;  // every name of the unit starts with one of the prefixes
  std::map<std::string, size_t> prefixes;
};

// Built once on the first call and returned by reference. A prefix may also be a whole name, as
// "sleep" and "MCI_command" are.
const std::vector<PrefixCase>& PrefixCases() {
  static const std::vector<PrefixCase> cases = {
      {"Function_Action", true, {{"action_", 135}}},
      {"Function_Math", false, {{"string_", 16}}},
      {"Function_Graphics", true,
       {{"draw_", 75}, {"window_", 41}, {"tile_", 33}, {"display_", 13}, {"surface_", 13}, {"texture_", 8},
        {"color_", 6}, {"screen_", 5}, {"string_", 4}, {"make_", 3}, {"set_", 2}, {"merge_", 1}, {"sprite_", 1},
        {"background_", 1}}},
      // Counted as 18, 6 and 2 in the family table; see kUnits.
      {"Function_Interaction", true,
       {{"mp_", 19}, {"instance_", 17}, {"move_", 12}, {"room_", 4}, {"collision_", 5}, {"place_", 4},
        {"position_", 4}, {"game_", 4}, {"motion_", 2}, {"distance_", 2}, {"path_", 2}, {"transition_", 1},
        {"sleep", 1}}},
      {"Function_File", true,
       {{"file_", 40}, {"registry_", 11}, {"ini_", 10}, {"filename_", 6}, {"directory_", 2}, {"export_", 2},
        {"execute_", 2}, {"parameter_", 2}, {"disk_", 2}, {"discard_", 1}, {"environment_", 1}}},
      {"Function_Game", true,
       {{"splash_", 19}, {"joystick_", 14}, {"keyboard_", 13}, {"highscore_", 12}, {"message_", 11},
        {"show_", 10}, {"get_", 7}, {"mouse_", 7}, {"io_", 2}, {"load_", 1}, {"draw_", 1}}},
      {"Function_DPlay", true, {{"mplay_", 29}}},
      {"Function_Misc", true,
       {{"date_", 47}, {"external_", 21}, {"variable_", 14}, {"event_", 4}, {"clipboard_", 3}, {"execute_", 2},
        {"set_", 2}, {"window_", 1}, {"show_", 1}}},
      {"Function_Resource", true,
       {{"path_", 33}, {"sprite_", 29}, {"object_", 22}, {"room_", 20}, {"background_", 18}, {"font_", 14},
        {"sound_", 10}, {"timeline_", 8}, {"script_", 5}}},
      // part_ is counted as 79 in the family table; see kUnits.
      {"Function_Particles", true, {{"part_", 73}, {"effect_", 3}}},
      {"Function_Data_Structures", true, {{"ds_", 110}}},
      {"Function_Sound", true, {{"sound_", 23}, {"cd_", 18}, {"MCI_command", 1}}},
      {"Function_3D", true, {{"d3d_", 74}}},
  };
  return cases;
}

}  // namespace

// Checks the order as well as the sizes: the families must come in exactly the kUnits order, so
// moving a unit in the registry fails here even with unchanged counts.
TEST(FunctionSignatures, UnitsInRegistryOrderWithTheirSizes) {
  auto families = BuiltinFamilies();
  ASSERT_EQ(families.size(), std::size(kUnits));
  size_t total = 0;
  for (size_t i = 0; i < families.size(); ++i) {
    const UnitCase& expected = kUnits[i];
    EXPECT_STREQ(families[i].unit, expected.unit);
    EXPECT_EQ(families[i].functions.size(), expected.functions) << expected.unit;
    total += families[i].functions.size();
  }
  EXPECT_EQ(total, 1242u);  // 1252 less the ten functions without a name
}

TEST(FunctionSignatures, NamePrefixesPerUnit) {
  for (const PrefixCase& c : PrefixCases()) {
    const FunctionFamily* family = FindUnit(c.unit);
    ASSERT_NE(family, nullptr) << c.unit;
    // The operator[] in the final loop gives an unmatched prefix the count 0, so a listed prefix
    // that no name uses fails its count instead of being skipped.
    std::map<std::string, size_t> found;
    for (const BuiltinSignature& f : family->functions) {
      std::string_view name = f.name;
      size_t matches = 0;
      for (const auto& [prefix, count] : c.prefixes) {
        if (name.starts_with(prefix)) {
          ++found[prefix];
          ++matches;
        }
      }
      // In a covering unit each name must match exactly one prefix. A count of 0 means the name is
      // outside the list, and 2 means two listed prefixes overlap on it.
      if (c.covers_unit) {
        EXPECT_EQ(matches, 1u) << c.unit << ": " << name;
      }
    }
    for (const auto& [prefix, count] : c.prefixes) EXPECT_EQ(found[prefix], count) << c.unit << ": " << prefix;
  }
}

// One set spans every unit, so a name registered in two different units fails as well. Names are
// capped at 64 characters, and fixed argument counts at 0 to 16.
TEST(FunctionSignatures, NamesAreUniqueIdentifiersWithPlausibleCounts) {
  std::set<std::string_view> seen;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      EXPECT_TRUE(IsIdentifier(f.name)) << f.name;
      EXPECT_LE(std::string_view(f.name).size(), 64u) << f.name;
      EXPECT_TRUE(seen.insert(f.name).second) << "registered twice: " << f.name;
      bool fixed = f.argument_count >= 0 && f.argument_count <= 16;
      EXPECT_TRUE(fixed || f.argument_count == kAnyArgumentCount)
          << f.name << " " << f.argument_count;
    }
  }
}

// Comparing the whole sets fails both when a new function takes any number of arguments and when
// one of these loses kAnyArgumentCount.
TEST(FunctionSignatures, OnlyTheseTakeAnyNumberOfArguments) {
  const std::set<std::string_view> expected = {"min",          "max",           "mean",          "median",
                                               "choose",       "disk_free",     "disk_size",     "external_define",
                                               "external_call", "execute_string", "execute_file", "script_execute",
                                               // Kept for old games and doing nothing: whatever they are given.
                                               "action_path_old", "action_draw_font", "action_draw_font_old",
                                               "action_fill_color", "action_line_color", "action_highscore"};
  std::set<std::string_view> found;
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions)
      if (f.argument_count == kAnyArgumentCount) found.insert(f.name);
  EXPECT_EQ(found, expected);
}

TEST(BuiltinConstants, OrderAndSpotValues) {
  auto constants = BuiltinConstants();
  ASSERT_EQ(constants.size(), 289u);  // the 18 families with their numbered runs written out
  EXPECT_STREQ(constants.front().name, "self");
  EXPECT_STREQ(constants.back().name, "ef_snow");
  EXPECT_EQ(constants.back().value, 11);

  // EXPECT_EQ compares these doubles exactly, so each spot value must match the table to the last
  // bit.
  std::map<std::string_view, double> values;
  for (const BuiltinConstant& c : constants) values[c.name] = c.value;
  const std::pair<const char*, double> spot[] = {
      {"local", -7},           {"pi", 3.141592653589793}, {"c_orange", 4235519}, {"c_silver", 12632256},
      {"bm_src_alpha_sat", 11}, {"vk_return", 13},        {"vk_f12", 123},       {"vk_numpad0", 96},
      {"vk_ralt", 165},        {"ev_global_release", 13}, {"ev_joystick2_button8", 43}, {"ev_user15", 25},
      {"ev_close_button", 30}, {"fa_archive", 32},        {"cr_arrrow", -2},     {"cr_size_all", -22},
      {"ps_change_motion", 2},
  };
  for (const auto& [name, value] : spot) {
    // Checking count first makes a missing name fail under its own name, before the operator[]
    // below would insert a 0 for it.
    ASSERT_TRUE(values.count(name)) << name;
    EXPECT_EQ(values[name], value) << name;
  }
}

TEST(BuiltinConstants, NamesAreUniqueIdentifiers) {
  std::set<std::string_view> seen;
  for (const BuiltinConstant& c : BuiltinConstants()) {
    EXPECT_TRUE(IsIdentifier(c.name)) << c.name;
    EXPECT_TRUE(seen.insert(c.name).second) << "added twice: " << c.name;
  }
}

TEST(BuiltinConstants, NumberedRunsAreWrittenOutInOrder) {
  // Every name ending in a number belongs to a run whose numbers and values
  // both count up by one from entry to entry.
  struct Run {
    std::string stem;
    int first_number;
    double first_value;
    size_t length;
  };
  std::vector<Run> runs;
  for (const BuiltinConstant& c : BuiltinConstants()) {
    std::string name = c.name;
    // find_last_not_of finds the last non-digit, so digits is the length of the stem. For vk_f12
    // it is 4 and the number is 12. A name with no trailing digits has digits equal to its size
    // and is skipped.
    size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits == name.size()) continue;
    std::string stem = name.substr(0, digits);
    int number = std::stoi(name.substr(digits));
    Run* last = runs.empty() ? nullptr : &runs.back();
    // A constant extends the last run only if it has the same stem and the next number. After
    // vk_f1 (length 1), vk_f2 continues the run and must have the first value plus 1. A gap, a
    // repeat or another stem in between starts a new run.
    if (last && last->stem == stem && number == last->first_number + static_cast<int>(last->length)) {
      EXPECT_EQ(c.value, last->first_value + static_cast<double>(last->length)) << name;
      ++last->length;
    } else {
      runs.push_back({stem, number, c.value, 1});
    }
  }
  // found keeps one entry per stem, so a stem split into two runs would be hidden here. The
  // runs.size() check catches that, and also any name with trailing digits outside the five
  // expected families.
  std::map<std::string, std::pair<int, size_t>> found;
  for (const Run& r : runs) found[r.stem] = {r.first_number, r.length};
  const std::map<std::string, std::pair<int, size_t>> expected = {
      {"vk_f", {1, 12}},     {"vk_numpad", {0, 10}}, {"ev_joystick1_button", {1, 8}},
      {"ev_joystick2_button", {1, 8}}, {"ev_user", {0, 16}},
  };
  EXPECT_EQ(runs.size(), expected.size());
  EXPECT_EQ(found, expected);
}
