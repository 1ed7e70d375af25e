// The text of watch mode's screen, wrapped at the window's width: words
// stay whole where they fit, a word wider than the line is cut between
// characters, and line breaks (blank lines too) are kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Runner_WatchScreen.h"

namespace brixel::runner {
namespace {

TEST(WatchScreen, LongLinesWrapAtTheWidth) {
  // One pixel a byte: a width counts bytes.
  const auto bytes = [](const std::string& text) { return static_cast<int32_t>(text.size()); };
  const struct {
    std::string text;
    int32_t most;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 20, {"short"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa  bbb", 4, {"aaa", "bbb"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a objects/obj_sayer/create.brx:1: x", 12, {"a", "objects/obj_", "sayer/create", ".brx:1: x"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
      {"a\n\nb", 5, {"a", "", "b"}},
      {"x", 0, {"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.most, bytes), c.lines) << c.text;
}

}  // namespace
}  // namespace brixel::runner
