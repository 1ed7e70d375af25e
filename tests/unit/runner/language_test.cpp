// The load sequence prepares the game language: constants, then scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_ErrorForm.h"
#include "runner/Runner_Form.h"

using namespace brixel;

namespace {

// Records the text of each message box. Questions are answered yes and menus report no choice
// (-1).
class Messages : public platform::Dialogs {
 public:
  void ShowMessage(const std::string&, const std::string& text) override { shown.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int PopupMenu(const std::vector<std::string>&, int, int) override { return -1; }
  std::vector<std::string> shown;
};

// The error form, collecting what game code reports.
class CollectingForm : public platform::IErrorForm {
 public:
  // Answers every reported error with Ignore and keeps its text in order.
  platform::ErrorFormResult Show(std::string_view message, platform::IgnoreButton) override {
    messages.emplace_back(message);
    return platform::ErrorFormResult::kIgnore;
  }
  std::vector<std::string> messages;
};

struct PrepareCase {
  std::vector<data::RConstant> constants;
  std::vector<std::pair<std::string, std::string>> scripts;  // name, source
  bool ok;
  std::vector<std::string> messages;  // message boxes
  std::vector<std::string> errors;    // the error form
};

// Each case gives the constants and scripts, whether PrepareGame succeeds, and the message boxes
// and error-form texts it must produce, in order.
class PrepareLanguage : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareLanguage, Messages) {
  Messages dialogs;
  CollectingForm errors;
  runner::RunnerContext context;
  context.dialogs = &dialogs;
  context.error_form = &errors;
  runner::TRunnerForm form(context);
  form.Game().constants = GetParam().constants;
  // The "wall" constant in the first case refers to this object by name.
  form.Game().objects.Add("obj_wall", std::make_unique<data::CObject>());
  for (const auto& [name, source] : GetParam().scripts) {
    auto script = std::make_unique<data::CScript>();
    script->source = source;
    form.Game().scripts.Add(name, std::move(script));
  }
  // Any constant or script fault makes PrepareGame return false.
  EXPECT_EQ(form.PrepareGame(), GetParam().ok);
  EXPECT_EQ(dialogs.shown, GetParam().messages);
  EXPECT_EQ(errors.messages, GetParam().errors);
}

// The first case shows a constant built from an object and an earlier constant, and a script that
// names itself. The later cases show a name starting with a digit, a value adding a string to a
// number, and a script cut off after "=".
INSTANTIATE_TEST_SUITE_P(
    Steps, PrepareLanguage,
    ::testing::Values(
        PrepareCase{{{"big", "2 * 1000"}, {"wall", "obj_wall + big"}}, {{"scr_a", "return big + scr_a"}}, true, {}, {}},
        PrepareCase{{{"9lives", "1"}}, {}, false,
                    {"Constant name 9lives  is not valid.", "Failed to define the constants."}, {}},
        PrepareCase{{{"bad", "\"a\" + 1"}}, {}, false,
                    {"Value for constant bad  is not valid.", "Failed to define the constants."}, {}},
        PrepareCase{{}, {{"scr_ok", "x = 1"}, {"scr_bad", "x = "}}, false, {"Failed to compile the scripts."},
                    {"COMPILATION ERROR in Script: scr_bad\rError in code at line 1:\r   x = \r     ^\r"
                     "at position 4: Unexpected symbol in expression."}}));

}  // namespace
