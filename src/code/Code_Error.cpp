// Composing code errors, and the error and action-error reporters.
#include "code/Code_Error.h"

#include <algorithm>
#include <fstream>

#include "code/Code_Main.h"
#include "data/Option_Main.h"
#include "data/Text_Utf8.h"

namespace brixel::code {

namespace {

constexpr std::string_view kCR = "\r";
constexpr std::string_view kCRLF = "\r\n";

bool IsLineBreak(std::string_view text, size_t i) {
  return text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
}

struct LinePlace {
  int32_t line = 1;
  int32_t column = 0;     // in characters, as an editor counts them
  std::string_view text;  // the line's text
  size_t failing = 0;     // the failing character's byte offset within `text`
};

// `index` is the 0-based index of the failing byte, inside the text.
LinePlace FindLine(std::string_view text, size_t index) {
  LinePlace place;
  int32_t bytes = 0;  // of the failing line up to and with the failing byte
  for (size_t i = 0; i <= index && i < text.size(); ++i) {
    if (IsLineBreak(text, i)) {
      ++place.line;
      bytes = 0;
    } else {
      ++bytes;
    }
  }
  // Characters, not bytes: the bytes before the failing one, then it.
  if (bytes > 0) {
    const size_t first = index + 1 - static_cast<size_t>(bytes);
    place.column = static_cast<int32_t>(data::CountCharacters(text.substr(first, static_cast<size_t>(bytes) - 1))) + 1;
  }
  size_t start = 0;
  for (size_t i = std::min(index, text.size()); i > 0; --i) {
    if (IsLineBreak(text, i - 1)) {
      start = i;
      break;
    }
  }
  size_t end = start;
  while (end < text.size() && !IsLineBreak(text, end)) ++end;
  place.text = text.substr(start, end - start);
  place.failing = std::min(index, end) - start;
  return place;
}

// A line longer than this many characters is quoted in part: the window of
// characters around the failing one, with "..." where it was cut.
constexpr size_t kLongestQuotedLine = 200;
constexpr size_t kWindowBefore = 80;
constexpr size_t kWindowAfter = 80;
constexpr std::string_view kCut = "...";

struct QuotedLine {
  std::string text;
  int32_t shift = 0;  // how far the failing character moved right (negative: left)
};

// The line as quoted, around the character at byte offset `failing`.
QuotedLine Quote(std::string_view line, size_t failing) {
  if (line.size() <= kLongestQuotedLine || data::CountCharacters(line) <= kLongestQuotedLine)
    return {std::string(line), 0};
  const size_t before = data::CountCharacters(line.substr(0, failing));
  const size_t first = before > kWindowBefore ? before - kWindowBefore : 0;
  const size_t from = data::CharacterOffset(line, first);
  const size_t to = from + data::CharacterOffset(line.substr(from), before - first + kWindowAfter);
  QuotedLine quoted;
  if (first > 0) quoted.text.append(kCut);
  quoted.text.append(line.substr(from, to - from));
  if (to < line.size()) quoted.text.append(kCut);
  quoted.shift = (first > 0 ? static_cast<int32_t>(kCut.size()) : 0) - static_cast<int32_t>(first);
  return quoted;
}

}  // namespace

std::string ComposeCodeError(std::string_view text, bool is_expression, int32_t position,
                             std::string_view words) {
  int32_t length = static_cast<int32_t>(text.size());
  position = std::clamp(position, 1, std::max(length, 1));
  LinePlace place = FindLine(text, static_cast<size_t>(position - 1));
  std::string column = std::to_string(place.column);
  std::string message;
  if (is_expression) {
    message.append("Error in expression:").append(Quote(text, static_cast<size_t>(position - 1)).text).append(kCR);
    message.append(" position ").append(column).append(": ").append(words);
    return message;
  }
  const QuotedLine quoted = Quote(place.text, place.failing);
  message.append("Error in code at line ").append(std::to_string(place.line)).append(":").append(kCR);
  message.append("   ").append(quoted.text).append(kCR);
  message.append(static_cast<size_t>(std::max(0, place.column + 1 + quoted.shift)), ' ').append("^").append(kCR);
  message.append("at position ").append(column).append(": ").append(words);
  return message;
}

std::string CodeLocation(const CCode& unit, int32_t position) {
  const data::RCodeOrigin* origin = unit.Origin();
  if (!origin) return {};
  const std::string text = unit.Source();
  // Line and column as an editor counts them: a CR LF pair is one break,
  // and a column is a character.
  int32_t line = 1;
  size_t line_start = 0;
  const int32_t length = std::max(static_cast<int32_t>(text.size()), 1);
  const auto failing = static_cast<size_t>(std::clamp(position, 1, length) - 1);
  for (size_t i = 0; i < failing && i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  const std::string_view before = std::string_view(text).substr(line_start, failing - line_start);
  const auto column = static_cast<int32_t>(data::CountCharacters(before)) + 1;
  return "at " + data::OriginText(*origin, line, column);
}

void CCodeErrorRecorder::Record(const CCode& unit, int32_t position, std::string_view words) {
  if (failed_) return;
  failed_ = true;
  message_ = ComposeCodeError(unit.Source(), unit.IsExpression(), position, words);
  if (std::string location = CodeLocation(unit, position); !location.empty())
    message_.append(kCR).append(location);
}

void CCodeErrorRecorder::RecordText(std::string_view words) {
  if (failed_) return;
  failed_ = true;
  message_ = words;
}

void CCodeErrorRecorder::Prefix(std::string_view heading) {
  message_ = std::string(heading) + ":" + std::string(kCR) + message_;
}

void CCodeErrorRecorder::PrefixScript(std::string_view script_name) { Prefix("In script " + std::string(script_name)); }

ErrorSettings ErrorSettingsFrom(const data::GameSettings& settings) {
  return ErrorSettings{settings.display_errors, settings.write_errors, settings.abort_on_error};
}

std::string ActionErrorHeader(const ActionPlace& place, Fatality fatality) {
  std::string header = fatality == Fatality::kFatal ? "FATAL " : "";
  header.append("ERROR in").append(kCRLF);
  header.append("action number ").append(std::to_string(place.action_index + 1)).append(kCRLF);
  if (place.in_time_line) {
    header.append("at time step ").append(std::to_string(place.time_step)).append(kCRLF);
    header.append("of time line ").append(place.time_line_name);
  } else {
    header.append("of ").append(place.event_name).append(kCRLF);
    header.append("for object ").append(place.object_name);
  }
  header.append(":").append(kCRLF).append(kCRLF);
  return header;
}

CErrorReporter::CErrorReporter(ErrorSettings settings, platform::IErrorForm& form,
                               IErrorEffects& effects, std::string log_path)
    : settings_(settings), form_(form), effects_(effects), log_path_(std::move(log_path)) {}

void CErrorReporter::Report(std::string_view message, Fatality fatality) {
  if (aborting_) return;
  bool fatal = fatality == Fatality::kFatal || settings_.abort_on_error;
  if (settings_.display_errors) {
    auto ignore = fatal ? platform::IgnoreButton::kHidden : platform::IgnoreButton::kShown;
    if (form_.Show(message, ignore) != platform::ErrorFormResult::kIgnore) fatal = true;
  }
  effects_.ClearInputState();
  if (settings_.write_errors) WriteLog(message);
  last_error_ = message;
  error_occurred_ = true;
  if (fatal) {
    aborting_ = true;
    effects_.EndGameAfterError();
  }
}

void CErrorReporter::Abort() {
  if (aborting_) return;
  aborting_ = true;
  effects_.EndGameAfterError();
}

void CErrorReporter::ReportAction(std::string_view message, Fatality fatality,
                                  const IActionContext& context) {
  std::optional<ActionPlace> place = context.CurrentAction();
  if (!place) {
    Report(message, fatality);
    return;
  }
  Report(ActionErrorHeader(*place, fatality) + std::string(message), fatality);
}

// The log is truncated by the first write of the run only; a file that cannot
// be opened or written is ignored.
void CErrorReporter::WriteLog(std::string_view message) {
  if (log_path_.empty()) return;
  auto mode = std::ios::binary | (first_log_write_ ? std::ios::trunc : std::ios::app);
  first_log_write_ = false;
  std::ofstream log(log_path_, std::ios::out | mode);
  if (!log) return;
  // The messages break lines with CR (and CR LF); the log, read with this
  // system's tools, gets this system's line ends.
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r') {
      log << '\n';
      if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      log << message[i];
    }
  }
  log << "\n\n\n";
}

}  // namespace brixel::code
