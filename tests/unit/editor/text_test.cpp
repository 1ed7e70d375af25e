// Positions as editors count them, URIs, and code read around a position.
#include <gtest/gtest.h>

#include "editor/Editor_Text.h"

namespace brixel::editor {
namespace {

TEST(EditorText, PositionsCountUtf16UnitsAndEveryLineBreak) {
  // "é" is 2 bytes and 1 unit; the smiley 4 bytes and 2 units.
  const std::string text = "a\xC3\xA9z\r\n\xF0\x9F\x99\x82x\ry\nlast";
  // Each case is checked both ways, offset from position and position from offset, so a pair must
  // sit on a character boundary for the round trip to hold.
  const struct {
    RPosition position;
    size_t offset;
  } cases[] = {
      {{0, 0}, 0},  {{0, 1}, 1},  {{0, 2}, 3},   {{0, 3}, 4},  {{1, 0}, 6},  {{1, 2}, 10},
      {{1, 3}, 11}, {{2, 0}, 12}, {{3, 0}, 14},  {{3, 4}, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position.line) + ":" + std::to_string(c.position.character));
    EXPECT_EQ(OffsetOf(text, c.position), c.offset);
    EXPECT_EQ(PositionOf(text, c.offset), c.position);
  }
  // Past a line's end is its end; past the text's end is the end.
  EXPECT_EQ(OffsetOf(text, {0, 99}), 4u);
  EXPECT_EQ(OffsetOf(text, {99, 0}), text.size());
  // The line's text stops before its lone CR.
  EXPECT_EQ(LineText(text, 1), "\xF0\x9F\x99\x82x");
}

TEST(EditorText, EditsReplaceRanges) {
  std::string text = "one\ntwo\nthree";
  // {1, 1} is byte 5 and {2, 2} is byte 10, so "wo\nth" becomes "X".
  ApplyEdit(text, {{1, 1}, {2, 2}}, "X");
  EXPECT_EQ(text, "one\ntXree");
  ApplyEdit(text, {{0, 3}, {0, 3}}, "\r\nnew");
  EXPECT_EQ(text, "one\r\nnew\ntXree");
  ApplyEdit(text, {{9, 0}, {9, 0}}, "!");
  EXPECT_EQ(text, "one\r\nnew\ntXree!");
}

TEST(EditorText, FileUris) {
  EXPECT_EQ(PathOfUri("file:///home/a/my%20game/objects/obj.ini"), "/home/a/my game/objects/obj.ini");
  // The scheme matches in any letter case, the host "localhost" counts as local, and "." and ".."
  // segments are resolved.
  EXPECT_EQ(PathOfUri("FILE://localhost/a/./b/../c.brx"), "/a/c.brx");
  EXPECT_EQ(PathOfUri("untitled:Untitled-1"), std::nullopt);
  // Any host other than localhost is refused.
  EXPECT_EQ(PathOfUri("file://server/share/x"), std::nullopt);
  // A percent-encoded NUL is refused rather than decoded into the path.
  EXPECT_EQ(PathOfUri("file:///a%00b"), std::nullopt);
  const std::filesystem::path odd = "/tmp/a b/ü#1.brx";
  // A space, a non-ASCII letter and "#" must survive a trip through UriOfPath and back.
  EXPECT_EQ(PathOfUri(UriOfPath(odd)), odd);
}

// The "//" inside the double-quoted string starts no comment. A line comment ends at its LF. A
// single-quoted string still open at the end of the text counts as inside.
TEST(EditorText, CommentsAndStringsOfCode) {
  const std::string code = "x = \"a // b\"; // note\n/* block */ y = 'q";
  const struct {
    std::string_view before;  // the text up to the offset asked about
    bool inside;
  } cases[] = {
      {"x", false},         {"x = \"a", true},  {"x = \"a // b\"", false}, {"x = \"a // b\"; //", true},
      {"x = \"a // b\"; // note", true}, {"x = \"a // b\"; // note\n", false},
      {"x = \"a // b\"; // note\n/* bl", true}, {"x = \"a // b\"; // note\n/* block */ y", false},
      {"x = \"a // b\"; // note\n/* block */ y = 'q", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before));
    // The offset asked about is the length of the prefix, so the prefix must really begin the
    // code.
    ASSERT_EQ(code.substr(0, c.before.size()), c.before);
    EXPECT_EQ(InCommentOrString(code, c.before.size()), c.inside);
  }
}

TEST(EditorText, TheCallAroundAPosition) {
  const struct {
    const char* code;  // "|" marks the position
    const char* name;  // "" for none
    // This is the zero-based argument index, counted by commas at the call's own nesting depth.
    int32_t argument;
  } cases[] = {
      {"draw_text(|", "draw_text", 0},
      {"draw_text(x, y, |", "draw_text", 2},
      {"draw_text(x, max(a, b|", "max", 1},
      {"draw_text(x, max(a, b), |", "draw_text", 2},
      {"f(a[1, 2], (b + c), |", "f", 2},
      {"f(a[1, |", "f", 0},
      {"f(\"a, b\", |", "f", 1},
      {"f(a); |", "", 0},
      {"f(a) |", "", 0},
      {"f(\"x|", "", 0},
      {"x = (1 + |", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::string code = c.code;
    // Erasing the marker leaves `at` as the position's offset in the cleaned code.
    const size_t at = code.find('|');
    code.erase(at, 1);
    const std::optional<RCallAt> call = CallAround(code, at);
    // An empty name means no call is expected. This covers a closed call, a position inside a
    // string, and a parenthesis with no name before it.
    if (!*c.name) {
      EXPECT_FALSE(call.has_value());
      continue;
    }
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->name, c.name);
    EXPECT_EQ(call->argument, c.argument);
  }
}

}  // namespace
}  // namespace brixel::editor
