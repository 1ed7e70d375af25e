// The edit distance and the nearest-name suggestion of "did you mean".
#include <gtest/gtest.h>

#include "data/Text_Suggest.h"

namespace brixel::data {
namespace {

TEST(TextSuggest, EditDistance) {
  const struct {
    const char* a;
    const char* b;
    size_t distance;
  } cases[] = {
      {"", "", 0},           {"", "abc", 3},          {"abc", "", 3},         {"same", "same", 0},
      {"obj_bal", "obj_ball", 1},  // one inserted
      {"obj_balll", "obj_ball", 1},  // one removed
      {"obj_boll", "obj_ball", 1},   // one changed
      {"game_strat", "game_start", 1},  // two neighbours swapped
      {"ca", "abc", 3},      // restricted: a swapped pair is not edited again
      {"kitten", "sitting", 3}, {"Obj_Ball", "obj_ball", 2},  // case counts here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance);
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance);
  }
}

TEST(TextSuggest, NearestNameOnlyWhenClose) {
  const std::vector<std::string> names = {"obj_ball", "obj_wall", "obj_paddle", "vk_left", "vk_right", "up", "--headless"};
  const struct {
    const char* word;
    const char* nearest;  // "" for none
  } cases[] = {
      {"obj_bal", "obj_ball"},     {"obj_wal", "obj_wall"},     {"Obj_Ball", "obj_ball"},  // case is free
      {"obj_padle", "obj_paddle"}, {"vk_lfet", "vk_left"},      {"--hedless", "--headless"},
      {"obj_ball", "obj_wall"},    // the word itself is passed over
      {"obj_xyzzy", ""},           // too far
      {"banana", ""},              {"u", ""},  // a one-letter word is never near enough
      {"ip", "up"},                {"obj_xall", "obj_ball"},  // ties go to the first listed
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::optional<std::string> nearest = NearestName(c.word, names);
    EXPECT_EQ(nearest.value_or(""), c.nearest);
    EXPECT_EQ(DidYouMean(c.word, names), *c.nearest ? "; did you mean \"" + std::string(c.nearest) + "\"?" : "");
  }
}

TEST(TextSuggest, OptionsInUsage) {
  EXPECT_EQ(OptionsInUsage("usage: prog [--steps N] [-- ARGS]\n  --no-check   x\n  --steps N  again; see a--b and --\n"),
            (std::vector<std::string>{"--steps", "--no-check"}));
}

}  // namespace
}  // namespace brixel::data
