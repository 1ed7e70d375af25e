// The memo lines of the error form and its headless backend.
#include "platform/Platform_ErrorForm.h"

#include <ostream>

namespace brixel::platform {

namespace {

// Builds the message's lines: it starts with one empty line, so an empty message still gives one
// line. Each CR opens a new line and each LF is dropped, so "a\r\nb" gives {"a", "b"} and "a\n"
// gives {"a"}, while a trailing CR leaves an empty last line.
std::vector<std::string> MessageLines(std::string_view message) {
  std::vector<std::string> lines(1);
  for (char c : message) {
    if (c == '\r') {
      lines.emplace_back();
    } else if (c != '\n') {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> ErrorMemoLines(std::string_view message) {
  std::vector<std::string> lines{"", std::string(43, '_')};
  for (std::string& line : MessageLines(message)) lines.push_back(std::move(line));
  return lines;
}

void CErrorMemo::Add(std::string_view message) {
  for (std::string& line : ErrorMemoLines(message)) lines_.push_back(std::move(line));
}

std::string CErrorMemo::Text() const { return Tail(lines_.size()); }

std::string CErrorMemo::Tail(size_t count) const {
  std::string text;
  // The start is clamped at 0, so a count past the memo's size gives the whole memo. With 5 lines
  // and a count of 2, i runs over 3 and 4.
  for (size_t i = lines_.size() > count ? lines_.size() - count : 0; i < lines_.size(); ++i) {
    text += lines_[i];
    text += '\n';
  }
  return text;
}

CHeadlessErrorForm::CHeadlessErrorForm(std::ostream& out) : out_(out) {}

// The headless form writes only the message's own lines, without the memo's empty line and rule.
ErrorFormResult CHeadlessErrorForm::Show(std::string_view message, IgnoreButton) {
  for (const std::string& line : MessageLines(message)) out_ << line << '\n';
  out_.flush();
  return ErrorFormResult::kIgnore;
}

}  // namespace brixel::platform
