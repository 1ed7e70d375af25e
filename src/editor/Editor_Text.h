// The texts an editor sends and asks about: positions as the Language Server
// Protocol counts them (lines from 0, characters in UTF-16 code units), file
// URIs, and a tolerant reading of code for the words, calls and comments
// around a position.
//
// Lines end at "\n", "\r\n" or "\r", as both the protocol and the game
// language's compiler count them. Offsets are byte offsets into UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::editor {

struct RPosition {
  int32_t line = 0;       // from 0
  int32_t character = 0;  // UTF-16 code units from the line's start
  bool operator==(const RPosition&) const = default;
};

struct RRange {
  RPosition start, end;
};

// The byte offset of a position; a position past a line's end is its end, a
// line past the text's end is the text's end.
size_t OffsetOf(std::string_view text, RPosition position);
RPosition PositionOf(std::string_view text, size_t offset);
// The byte offset where a line (from 0) starts, or the text's size.
size_t LineStart(std::string_view text, int32_t line);
// A line's text without its line break.
std::string_view LineText(std::string_view text, int32_t line);
// UTF-16 code units in the first `bytes` bytes of a line.
int32_t Utf16Length(std::string_view line, size_t bytes);

// Replaces the range with `replacement`.
void ApplyEdit(std::string& text, const RRange& range, std::string_view replacement);

// "file:///a/b%20c.brx" -> "/a/b c.brx"; nothing for other schemes.
std::optional<std::filesystem::path> PathOfUri(std::string_view uri);
std::string UriOfPath(const std::filesystem::path& path);

// Letters, digits and '_': the characters of a name.
bool IsNameCharacter(char c);
// The name around `offset` (the cursor may stand just after it), as
// [begin, end); an empty span when there is none.
std::pair<size_t, size_t> NameAround(std::string_view text, size_t offset);

// One token of code, with its span in the text (strings with their quotes).
struct RCodeToken {
  int32_t kind = 0;  // a code::tok code
  size_t begin = 0, end = 0;
};
// The tokens of a piece of code, passing over characters that start none.
std::vector<RCodeToken> ScanCode(std::string_view code);
// Whether `offset` lies in a comment or a string of the code.
bool InCommentOrString(std::string_view code, size_t offset);

// The innermost call whose argument list is open at `offset`: the called
// name, where it starts, and the argument the offset is in (from 0).
struct RCallAt {
  std::string name;
  size_t name_begin = 0;
  int32_t argument = 0;
};
std::optional<RCallAt> CallAround(std::string_view code, size_t offset);

}  // namespace brixel::editor
