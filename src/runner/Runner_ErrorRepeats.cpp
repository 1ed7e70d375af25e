// Folding repeated errors; see Runner_ErrorRepeats.h.
#include "runner/Runner_ErrorRepeats.h"

#include <ostream>

namespace brixel::runner {

CRepeatFoldingForm::~CRepeatFoldingForm() { Flush(); }

platform::ErrorFormResult CRepeatFoldingForm::Show(std::string_view message, platform::IgnoreButton ignore) {
  if (copies_ > 0 && message == last_) {
    // Held back copies take the answer the shown ones got: Ignore, headless.
    if (++copies_ > kCopiesShown) return platform::ErrorFormResult::kIgnore;
  } else {
    Flush();
    last_ = message;
    copies_ = 1;
  }
  return form_.Show(message, ignore);
}

void CRepeatFoldingForm::Flush() {
  if (copies_ > kCopiesShown) {
    out_ << "(the same error " << copies_ - kCopiesShown << " more times)\n";
    out_.flush();
  }
  copies_ = 0;
  last_.clear();
}

}  // namespace brixel::runner
