// The memo lines of the error form and its headless backend.
#include "platform/Platform_ErrorForm.h"

#include <ostream>

namespace brixel::platform {

namespace {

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

CHeadlessErrorForm::CHeadlessErrorForm(std::ostream& out) : out_(out) {}

ErrorFormResult CHeadlessErrorForm::Show(std::string_view message, IgnoreButton) {
  for (const std::string& line : MessageLines(message)) out_ << line << '\n';
  out_.flush();
  return ErrorFormResult::kIgnore;
}

}  // namespace brixel::platform
