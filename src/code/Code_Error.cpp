// Composing code errors, and the error and action-error reporters.
#include "code/Code_Error.h"

#include <algorithm>
#include <fstream>

#include "code/Code_Main.h"
#include "data/Option_Main.h"

namespace brixel::code {

namespace {

constexpr std::string_view kCR = "\r";
constexpr std::string_view kCRLF = "\r\n";

bool IsLineBreak(std::string_view text, size_t i) {
  return text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
}

struct LinePlace {
  int32_t line = 1;
  int32_t column = 0;
  std::string_view text;  // the line's text
};

// `index` is the 0-based index of the failing character, inside the text.
LinePlace FindLine(std::string_view text, size_t index) {
  LinePlace place;
  for (size_t i = 0; i <= index && i < text.size(); ++i) {
    if (IsLineBreak(text, i)) {
      ++place.line;
      place.column = 0;
    } else {
      ++place.column;
    }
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
  return place;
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
    message.append("Error in expression:").append(text).append(kCR);
    message.append(" position ").append(column).append(": ").append(words);
    return message;
  }
  message.append("Error in code at line ").append(std::to_string(place.line)).append(":").append(kCR);
  message.append("   ").append(place.text).append(kCR);
  message.append(static_cast<size_t>(place.column) + 1, ' ').append("^").append(kCR);
  message.append("at position ").append(column).append(": ").append(words);
  return message;
}

std::string CodeLocation(const CCode& unit, int32_t position) {
  const data::RCodeOrigin* origin = unit.Origin();
  if (!origin) return {};
  const std::string text = unit.Source();
  // Line and column as an editor counts them: a CR LF pair is one break.
  int32_t line = 1;
  int32_t column = 1;
  const int32_t length = std::max(static_cast<int32_t>(text.size()), 1);
  const auto failing = static_cast<size_t>(std::clamp(position, 1, length) - 1);
  for (size_t i = 0; i < failing && i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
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
