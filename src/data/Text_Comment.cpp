// Trailing comments; see Text_Comment.h.
#include "data/Text_Comment.h"

namespace brixel::data {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Where the comment starts (the line's size when none), quotes heeded or not.
size_t CommentStart(std::string_view line, bool heed_quotes, bool& unclosed_quote) {
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (heed_quotes && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '#' && i > 0 && IsBlank(line[i - 1]) && (i + 1 == line.size() || IsBlank(line[i + 1]))) {
      return i;
    }
  }
  unclosed_quote = quote != 0;
  return line.size();
}

}  // namespace

std::string_view WithoutTrailingComment(std::string_view line) {
  bool unclosed_quote = false;
  size_t end = CommentStart(line, true, unclosed_quote);
  // An apostrophe in plain text ("Bob's game") opens no string.
  if (unclosed_quote) end = CommentStart(line, false, unclosed_quote);
  while (end > 0 && IsBlank(line[end - 1])) --end;
  return line.substr(0, end);
}

}  // namespace brixel::data
