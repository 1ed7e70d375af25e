// Positions, URIs and code around a position; see Editor_Text.h.
#include "editor/Editor_Text.h"

#include <algorithm>
#include <cctype>

#include "code/Code_Phase1.h"

namespace brixel::editor {

namespace {

// The length of the line break at `i`, or 0.
size_t BreakAt(std::string_view text, size_t i) {
  // Callers keep i below text.size(); "\r\n" is one break two bytes long, and a lone "\r" is a
  // break too.
  if (text[i] == '\n') return 1;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return 0;
}

// The bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  // Lead bytes 0xC0 to 0xDF give 2, 0xE0 to 0xEF give 3 and 0xF0 to 0xF7 give 4; continuation
  // bytes and 0xF8 to 0xFF count as one byte each.
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

size_t LineStart(std::string_view text, int32_t line) {
  size_t i = 0;
  for (int32_t l = 0; l < line; ++l) {
    while (i < text.size() && !BreakAt(text, i)) ++i;
    if (i >= text.size()) return text.size();
    i += BreakAt(text, i);
  }
  return i;
}

std::string_view LineText(std::string_view text, int32_t line) {
  const size_t start = LineStart(text, line);
  size_t end = start;
  while (end < text.size() && !BreakAt(text, end)) ++end;
  return text.substr(start, end - start);
}

// A four-byte sequence is two UTF-16 units (a surrogate pair), any other one: "é" (2 bytes) is 1
// unit, "😀" (4 bytes) is 2; a sequence cut off by `bytes` still counts whole.
int32_t Utf16Length(std::string_view line, size_t bytes) {
  int32_t units = 0;
  for (size_t i = 0; i < bytes && i < line.size();) {
    const size_t n = SequenceLength(static_cast<unsigned char>(line[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

// A character past the line's end stops before its break; one inside a surrogate pair moves past
// the pair: in "😀x", character 1 gives byte 4, the offset of "x".
size_t OffsetOf(std::string_view text, RPosition position) {
  if (position.line < 0) return 0;
  const size_t start = LineStart(text, position.line);
  const std::string_view line = LineText(text, position.line);
  size_t i = 0;
  for (int32_t units = 0; i < line.size() && units < position.character;) {
    const size_t n = SequenceLength(static_cast<unsigned char>(line[i]));
    units += n == 4 ? 2 : 1;
    // The min keeps a sequence cut off at the line's end from running past it.
    i = std::min(line.size(), i + n);
  }
  return start + i;
}

RPosition PositionOf(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  RPosition position;
  size_t line_start = 0;
  for (size_t i = 0; i < offset;) {
    const size_t n = BreakAt(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    if (i + n > offset) break;  // inside a "\r\n"
    i += n;
    ++position.line;
    line_start = i;
  }
  position.character = Utf16Length(text.substr(line_start), offset - line_start);
  return position;
}

void ApplyEdit(std::string& text, const RRange& range, std::string_view replacement) {
  // Positions past the text clamp to its end, so an edit beyond the last line appends.
  size_t begin = OffsetOf(text, range.start);
  size_t end = OffsetOf(text, range.end);
  if (end < begin) std::swap(begin, end);
  text.replace(begin, end - begin, replacement);
}

std::optional<std::filesystem::path> PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      }))
    return std::nullopt;
  uri.remove_prefix(kScheme.size());
  // "file://localhost/path" names this machine too.
  if (uri.starts_with("localhost/")) uri.remove_prefix(9);
  if (uri.empty() || uri[0] != '/') return std::nullopt;
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    // A "%" not followed by two hex digits is kept as it is; a query or fragment ends the path,
    // and a decoded NUL byte makes the whole URI unusable.
    if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
      i += 2;
    } else if (uri[i] == '?' || uri[i] == '#') {
      break;
    } else {
      path += uri[i];
    }
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  // Normalising turns "/a/./b/../c" into "/a/c", the form the server's project paths are compared
  // in.
  return std::filesystem::path(path).lexically_normal();
}

std::string UriOfPath(const std::filesystem::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path.string()) {
    // Every other byte, ":" and each byte of a multi-byte character included, is written as "%"
    // and two uppercase hex digits: a space becomes "%20"; PathOfUri decodes them back.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// An offset touching no name gives an empty range at the offset, as does a run of name characters
// starting with a digit: in "x = 12ab", an offset inside "12ab" yields none.
std::pair<size_t, size_t> NameAround(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t begin = offset, end = offset;
  while (begin > 0 && IsNameCharacter(text[begin - 1])) --begin;
  while (end < text.size() && IsNameCharacter(text[end])) ++end;
  // A number is no name.
  if (begin < end && text[begin] >= '0' && text[begin] <= '9') return {offset, offset};
  return {begin, end};
}

std::vector<RCodeToken> ScanCode(std::string_view code) {
  std::vector<RCodeToken> tokens;
  int32_t position = 1;
  // Code at or over the lexer's length limit gives no tokens at all.
  if (code.size() >= code::kMaxSourceLength) return tokens;
  for (;;) {
    const code::RToken1 token = code::NextToken(code, position);
    if (token.kind == code::tok::kEndOfText) return tokens;
    // NextToken counts from 1 and moves `position` past the token; both are turned into 0-based
    // byte offsets, end clamped to the code and never before begin, and bad characters are
    // dropped.
    const size_t begin = static_cast<size_t>(token.position - 1);
    const size_t end = std::min(code.size(), static_cast<size_t>(position - 1));
    if (token.kind != code::tok::kBadCharacter) tokens.push_back({token.kind, begin, std::max(begin, end)});
  }
}

// Comments are not tokens, so they are searched for in the gap after the last token starting
// before the offset.
bool InCommentOrString(std::string_view code, size_t offset) {
  offset = std::min(offset, code.size());
  size_t gap = 0;  // where the text after the last token before `offset` starts
  for (const RCodeToken& token : ScanCode(code)) {
    if (token.begin >= offset) break;
    if (token.kind == code::tok::kString) {
      // Between its quotes, or anywhere after a quote never closed.
      const bool closed = token.end >= token.begin + 2 && code[token.end - 1] == code[token.begin];
      if (offset < token.end || (offset == token.end && !closed)) return true;
    }
    gap = token.end;
  }
  // Only blanks and comments lie between that token and the offset.
  for (size_t i = gap; i < offset && i + 1 < code.size();) {
    if (code[i] == '/' && code[i + 1] == '/') {
      const size_t line_end = code.find_first_of("\r\n", i);
      if (line_end == std::string_view::npos || line_end >= offset) return true;
      i = line_end;
    } else if (code[i] == '/' && code[i + 1] == '*') {
      const size_t close = code.find("*/", i + 1);  // "/*/" closes itself, as the lexer reads it
      if (close == std::string_view::npos || close + 2 > offset) return true;
      i = close + 2;
    } else {
      ++i;
    }
  }
  return false;
}

// Tokens ending at or before the offset are read, so a name being typed at the cursor counts; the
// argument is the count of commas in the innermost named "(" still open: in "f(a, g(b), [c," the
// result is f with argument 2.
std::optional<RCallAt> CallAround(std::string_view code, size_t offset) {
  // The brackets open at the offset; a call is a "(" after a name.
  struct Open {
    std::string name;  // empty for "[" and for a "(" that groups
    size_t name_begin = 0;
    int32_t argument = 0;
  };
  std::vector<Open> open;
  const std::vector<RCodeToken> tokens = ScanCode(code);
  for (size_t t = 0; t < tokens.size() && tokens[t].end <= offset; ++t) {
    const RCodeToken& token = tokens[t];
    switch (token.kind) {
      case code::tok::kOpenParen: {
        Open o;
        if (t > 0 && tokens[t - 1].kind == code::tok::kIdentifier) {
          o.name = std::string(code.substr(tokens[t - 1].begin, tokens[t - 1].end - tokens[t - 1].begin));
          o.name_begin = tokens[t - 1].begin;
        }
        open.push_back(o);
        break;
      }
      case code::tok::kOpenBracket:
        open.emplace_back();
        break;
      case code::tok::kCloseParen:
      case code::tok::kCloseBracket:
        if (!open.empty()) open.pop_back();
        break;
      case code::tok::kComma:
        if (!open.empty()) ++open.back().argument;
        break;
      case code::tok::kSemicolon:
      case code::tok::kBegin:
      case code::tok::kEnd:
        open.clear();  // a call does not reach over a statement's end
        break;
      default:
        break;
    }
  }
  // Checked after the scan so that a cursor inside a string or comment gets no call.
  if (InCommentOrString(code, offset)) return std::nullopt;
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (!it->name.empty()) return RCallAt{it->name, it->name_begin, it->argument};
  return std::nullopt;
}

}  // namespace brixel::editor
