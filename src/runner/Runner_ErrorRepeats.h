// Headless, the error form is standard error, and an error repeated every
// step would bury everything else. This form passes the first few copies of
// one message in a row on to the real form, then only counts them, and
// writes one line "(the same error N more times)" when another message comes
// or the run ends. The error log (game_errors.log) keeps every copy: it is
// written by the reporter, not through the form.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/Platform_ErrorForm.h"

namespace brixel::runner {

class CRepeatFoldingForm : public platform::IErrorForm {
 public:
  static constexpr int64_t kCopiesShown = 3;

  // The copies shown go to `form`, the count line to `out`.
  CRepeatFoldingForm(platform::IErrorForm& form, std::ostream& out) : form_(form), out_(out) {}
  ~CRepeatFoldingForm() override;
  platform::ErrorFormResult Show(std::string_view message, platform::IgnoreButton ignore) override;
  // Writes the count of the copies held back, if any.
  void Flush();

 private:
  platform::IErrorForm& form_;
  std::ostream& out_;
  std::string last_;
  int64_t copies_ = 0;  // of `last_` in a row
};

}  // namespace brixel::runner
