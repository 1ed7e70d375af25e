// Error reporting of the game language.
//
// Three reporters, one path. The code error recorder keeps the first error of
// a compilation or execution as a composed message naming the line, caret and
// position of the failing code. The error reporter shows a message in the
// error form, writes it to "game_errors.log" when the settings ask for it,
// remembers it for `error_last` and `error_occurred`, and ends the game when
// the error is fatal. The action-error reporter puts the event and action
// being executed in front of the message.
//
// Everything the reporter touches outside the language arrives through small
// interfaces: the error form (a window or standard error), the input state
// and the room request (the world), and the action being executed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform_ErrorForm.h"

namespace brixel::data {
struct GameSettings;
}

namespace brixel::code {

class CCode;

// --- Code errors -------------------------------------------------------------

// The message for an error at a 1-based position of a unit's text: for a
// program the line, the line's text, a caret and the column; for an
// expression the whole text and the column. Lines break at CR, or at an LF
// not preceded by CR; in CR LF text the LF opens the next line.
std::string ComposeCodeError(std::string_view text, bool is_expression, int32_t position,
                             std::string_view words);

// "at FILE:LINE:COLUMN": the project place of a 1-based position of the
// unit's text, or empty when the unit's origin is not known. Errors whose
// unit has an origin end with it as their last line.
std::string CodeLocation(const CCode& unit, int32_t position);

// The error flag and message of the running compilation or execution. The
// caller that reports a recorded message (the action-error reporter's
// caller, say) clears it afterwards.
class CCodeErrorRecorder {
 public:
  // A compilation or execution starts.
  void Clear() {
    failed_ = false;
    message_.clear();
  }
  // Keeps the first error only.
  void Record(const CCode& unit, int32_t position, std::string_view words);
  // An error that belongs to no place in code: the words alone.
  void RecordText(std::string_view words);
  // An error inside something called: heading + ":" + CR in front.
  void Prefix(std::string_view heading);
  // An error inside a called script: "In script " + name + ":" + CR in front.
  void PrefixScript(std::string_view script_name);

  bool Failed() const { return failed_; }
  const std::string& Message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

// --- Reporting -------------------------------------------------------------

enum class Fatality { kNotFatal, kFatal };

struct ErrorSettings {
  bool display_errors = true;
  bool write_errors = false;
  bool abort_on_error = false;
};

// The three error settings of the game settings record.
ErrorSettings ErrorSettingsFrom(const data::GameSettings& settings);

// What a reported error does to the game.
class IErrorEffects {
 public:
  virtual ~IErrorEffects() = default;
  // Keys pressed while the form was open must not reach the game.
  virtual void ClearInputState() = 0;
  // Room request -400, then ask the application to terminate.
  virtual void EndGameAfterError() = 0;
};

// Where the action being executed lies, for the header of action errors.
struct ActionPlace {
  bool in_time_line = false;
  int32_t action_index = 0;     // 0-based
  std::string event_name;       // "Step Event", ...; objects only
  std::string object_name;      // objects only
  int32_t time_step = 0;        // time lines only
  std::string time_line_name;   // time lines only
};

class IActionContext {
 public:
  virtual ~IActionContext() = default;
  // Nothing outside event and time-line execution.
  virtual std::optional<ActionPlace> CurrentAction() const = 0;
};

// The header of an action error ("ERROR in" ... ":" CR LF CR LF), or nothing.
std::string ActionErrorHeader(const ActionPlace& place, Fatality fatality);

class CErrorReporter {
 public:
  // An empty log path writes no log.
  CErrorReporter(ErrorSettings settings, platform::IErrorForm& form, IErrorEffects& effects,
                 std::string log_path = "game_errors.log");

  void Report(std::string_view message, Fatality fatality);
  // With the context of the action being executed in front, when there is one.
  void ReportAction(std::string_view message, Fatality fatality, const IActionContext& context);

  // `error_occurred` and `error_last`; both writable from game code.
  bool ErrorOccurred() const { return error_occurred_; }
  void SetErrorOccurred(bool occurred) { error_occurred_ = occurred; }
  const std::string& LastError() const { return last_error_; }
  void SetLastError(std::string_view text) { last_error_ = text; }

  bool Aborting() const { return aborting_; }
  // Ends the game as a fatal error does, without showing anything (the
  // player interrupted it); later reports are dropped.
  void Abort();
  const ErrorSettings& Settings() const { return settings_; }

 private:
  void WriteLog(std::string_view message);

  ErrorSettings settings_;
  platform::IErrorForm& form_;
  IErrorEffects& effects_;
  std::string log_path_;
  bool first_log_write_ = true;
  bool aborting_ = false;
  bool error_occurred_ = false;
  std::string last_error_;
};

}  // namespace brixel::code
