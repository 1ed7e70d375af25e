/*
 * Checks the exact text of compile errors, the way ComposeCodeError quotes a failing line and
 * places its caret, and how CErrorReporter reacts to an error. The compile cases run source
 * through a fresh CompileFixture and compare the recorder's message. The reporting cases swap the
 * error form, the end-of-game effects and the action context for recording fakes, and write the
 * log into a temporary folder of their own. In every quoted program line, the caret stands one
 * column before the failing character: for "x = #" at position 5, the '#' is at offset 7 of "   x
 * = #" and the caret is at offset 6.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "compile_env.h"
#include "platform/Platform_ErrorForm.h"

using namespace brixel::code;
using brixel::code::testing::CompileFixture;
using brixel::platform::CHeadlessErrorForm;
using brixel::platform::ErrorFormResult;
using brixel::platform::IErrorForm;
using brixel::platform::IgnoreButton;

namespace {

// --- Compile messages --------------------------------------------------------

struct MessageCase {
  const char* source;
  const char* message;
};

// Each case compares the whole message: header, quoted line, caret line and the position with its
// words.
class CompileMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CompileMessage, FullText) {
  CompileFixture fixture;
  EXPECT_EQ(fixture.Compile(GetParam().source), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMessage, CompileMessage,
    ::testing::Values(
        MessageCase{"x = #", "Error in code at line 1:\r   x = #\r      ^\rat position 5: Unexpected symbol."},
        MessageCase{"foo(1)",
                    "Error in code at line 1:\r   foo(1)\r  ^\rat position 1: Unknown function or script: foo"},
        MessageCase{"if x", "Error in code at line 1:\r   if x\r     ^\rat position 4: Unexpected end of code reached."},
        MessageCase{"{ x = 1 } y = 2",
                    "Error in code at line 1:\r   { x = 1 } y = 2\r            ^\rat position 11: "
                    "Program ends before end of the code."},
        MessageCase{"{ x = 1", "Error in code at line 1:\r   { x = 1\r        ^\rat position 7: Symbol } expected."},
        MessageCase{"switch x y = 1",
                    "Error in code at line 1:\r   switch x y = 1\r           ^\rat position 10: Symbol { expected."},
        MessageCase{"for i = 0", "Error in code at line 1:\r   for i = 0\r      ^\rat position 5: Symbol ( expected."},
        MessageCase{"x = (1 + 2",
                    "Error in code at line 1:\r   x = (1 + 2\r           ^\rat position 10: Symbol ) expected."},
        MessageCase{"show_message(1 2)",
                    "Error in code at line 1:\r   show_message(1 2)\r                 ^\rat position 16: "
                    "Symbol , or ) expected."},
        MessageCase{"a[1 2] = 0",
                    "Error in code at line 1:\r   a[1 2] = 0\r      ^\rat position 5: Symbol , or ] expected."},
        MessageCase{"x = a[1", "Error in code at line 1:\r   x = a[1\r        ^\rat position 7: Symbol ] expected."},
        MessageCase{"switch x { case 1 y = 2 }",
                    "Error in code at line 1:\r   switch x { case 1 y = 2 }\r                    ^\r"
                    "at position 19: Symbol : expected."},
        MessageCase{"do x = 1 while",
                    "Error in code at line 1:\r   do x = 1 while\r           ^\rat position 10: Keyword until expected."},
        MessageCase{"return;",
                    "Error in code at line 1:\r   return;\r        ^\rat position 7: Unexpected symbol in expression."},
        MessageCase{"player = 3",
                    "Error in code at line 1:\r   player = 3\r         ^\rat position 8: Variable name expected."},
        MessageCase{"x + 1", "Error in code at line 1:\r   x + 1\r    ^\rat position 3: Assignment operator expected."},
        MessageCase{"var x",
                    "Error in code at line 1:\r   var x\r      ^\rat position 5: Cannot redeclare a builtin variable."},
        MessageCase{"a[1,2,3] = 0",
                    "Error in code at line 1:\r   a[1,2,3] = 0\r           ^\rat position 10: "
                    "Only 1- and 2-dimensional arrays are supported."},
        MessageCase{"random(1)",
                    "Error in code at line 1:\r   random(1)\r          ^\rat position 9: "
                    "Wrong number of arguments to function or script."},
        MessageCase{"'a'.x = 1",
                    "Error in code at line 1:\r   'a'.x = 1\r  ^\rat position 1: Left hand side must be a real value."},
        MessageCase{"x = 10 div 0",
                    "Error in code at line 1:\r   x = 10 div 0\r             ^\rat position 12: Division by 0."},
        MessageCase{"x = -'a'",
                    "Error in code at line 1:\r   x = -'a'\r       ^\rat position 6: "
                    "Wrong type of arguments to unary operator."}));

// Only the words after the last ": " are compared, so these sources reach known messages by other
// paths.
TEST(CompileMessages, MoreWaysToTheSameMessages) {
  struct Case {
    const char* source;
    const char* words;
  };
  for (Case c : {Case{"var a = 5;", "Unexpected symbol in expression."},
                 Case{"show_message(,a)", "Unexpected symbol in expression."},
                 Case{"x = a.5", "Variable name expected."},
                 Case{"x = a.c_red", "Variable name expected."},
                 Case{"show_message(1", "Symbol ) expected."},
                 Case{"show_message()", "Wrong number of arguments to function or script."},
                 Case{"scr_move(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)",
                      "Wrong number of arguments to function or script."},
                 Case{"{ x = 1 ", "Symbol } expected."},
                 Case{"switch x { case 1: ", "Symbol } expected."},
                 Case{"default x", "Symbol : expected."},
                 Case{"x = 'a' + 1", "Wrong type of arguments to +."}}) {
    CompileFixture fixture;
    std::string message = fixture.Compile(c.source);
    EXPECT_TRUE(message.ends_with(std::string(": ") + c.words)) << c.source << "\n" << message;
  }
}

// A second Compile of a compiled unit fails with an internal error but leaves the unit runnable.
TEST(CompileMessages, RecompilingAndExpressionUnits) {
  CompileFixture fixture;
  CCode unit("x = 1", CodeSort::kProgram);
  ASSERT_TRUE(unit.Compile(fixture.Environment(), fixture.errors));
  EXPECT_FALSE(unit.Compile(fixture.Environment(), fixture.errors));
  EXPECT_EQ(fixture.errors.Message(),
            "Error in code at line 1:\r   x = 1\r  ^\rat position 1: Internal Error: Recompiling compiled code.");
  EXPECT_TRUE(unit.Compiled());  // still runnable

  // Expression units use a one-line form with no caret line: the text follows "Error in
  // expression:" directly.
  EXPECT_EQ(fixture.Compile("1 +", CodeSort::kExpression),
            "Error in expression:1 +\r position 3: Unexpected symbol in expression.");
}

// --- Line, caret and position --------------------------------------------

TEST(ComposeCodeError, LinesOfCrLfAndCrText) {
  struct Case {
    const char* text;
    int32_t position;
    const char* message;
  };
  for (Case c : {
           Case{"#", 1, "Error in code at line 1:\r   #\r  ^\rat position 1: W"},
           Case{"x = 1\r\n#", 8, "Error in code at line 2:\r   \n#\r   ^\rat position 2: W"},
           Case{"a = 1\r\nb = #\r\nc", 12, "Error in code at line 2:\r   \nb = #\r       ^\rat position 6: W"},
           Case{"a = 1\rb = #\rc", 11, "Error in code at line 2:\r   b = #\r      ^\rat position 5: W"},
           Case{"a\r\rb", 4, "Error in code at line 3:\r   b\r  ^\rat position 1: W"},
           Case{"ab", 0, "Error in code at line 1:\r   ab\r  ^\rat position 1: W"},
           Case{"ab", 99, "Error in code at line 1:\r   ab\r   ^\rat position 2: W"},
           Case{"", 5, "Error in code at line 1:\r   \r ^\rat position 0: W"},
       }) {
    EXPECT_EQ(ComposeCodeError(c.text, false, c.position, "W"), c.message) << c.text;
  }
}

// Lines of text with LF ends are cut at the LF too, so the message shows
// the failing line rather than the whole text.
TEST(ComposeCodeError, LinesOfLfText) {
  EXPECT_EQ(ComposeCodeError("a = 1\nb = #\nc = 2", false, 11, "W"),
            "Error in code at line 2:\r   b = #\r      ^\rat position 5: W");
  EXPECT_EQ(ComposeCodeError("a\n\nb", false, 4, "W").substr(0, 26), "Error in code at line 3:\r ");
}

TEST(ComposeCodeError, ExpressionsShowTheWholeText) {
  // The whole text is quoted, yet position 6 ('#') is counted from the start of its own line,
  // giving 2.
  EXPECT_EQ(ComposeCodeError("a +\r\n#", true, 6, "W"), "Error in expression:a +\r\n#\r position 2: W");
}

// Columns count characters, as an editor does, not the bytes of their UTF-8.
TEST(ComposeCodeError, ColumnsCountCharacters) {
  // "é" and "€" are two and three bytes; '#' is the 10th character, the 13th byte.
  EXPECT_EQ(ComposeCodeError("s = \"\xc3\xa9\xe2\x82\xac\" #", false, 13, "W"),
            "Error in code at line 1:\r   s = \"\xc3\xa9\xe2\x82\xac\" #\r           ^\rat position 10: W");
  EXPECT_EQ(ComposeCodeError("a\n\xc3\xa9#", false, 5, "W"),
            "Error in code at line 2:\r   \xc3\xa9#\r   ^\rat position 2: W");
}

// A long line is quoted as a window around the failing character, the
// caret still under it; lines of a normal length are quoted whole.
TEST(ComposeCodeError, LongLinesAreQuotedAroundTheColumn) {
  // The quoted line begins after the first CR and the caret line after the next. The test holds
  // when '#' sits one column past the caret.
  const auto caret_under_failing = [](const std::string& message) {
    const size_t quoted = message.find("\r") + 1;
    const size_t caret_line = message.find("\r", quoted) + 1;
    const size_t caret = message.find('^', caret_line) - caret_line;
    return message.find('#', quoted) - quoted == caret + 1;  // as for every first line
  };
  const struct {
    std::string line;
    size_t at;  // of the '#'
    bool cut_before, cut_after;
  } cases[] = {
      {std::string(1 << 20, 'x'), 500000, true, true},
      {std::string(1 << 20, 'x'), 10, false, true},
      {std::string(1 << 20, 'x'), (1 << 20) - 5, true, false},
      {std::string(200, 'x'), 150, false, false},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    line[c.at] = '#';
    const std::string message = ComposeCodeError(line, false, static_cast<int32_t>(c.at + 1), "W");
    SCOPED_TRACE(message.substr(0, 300));
    // Long lines must yield a message under 500 bytes; lines of 200 characters may add their own
    // length.
    EXPECT_LT(message.size(), line.size() > 200 ? 500u : 500u + line.size());
    EXPECT_TRUE(caret_under_failing(message));
    // "   ..." marks text cut before the window, and "...\r" text cut after it.
    EXPECT_EQ(message.find("   ...") != std::string::npos, c.cut_before);
    EXPECT_EQ(message.find("...\r") != std::string::npos, c.cut_after);
    EXPECT_TRUE(message.ends_with("at position " + std::to_string(c.at + 1) + ": W"));
  }
  // An expression window keeps ten characters on each side of the failing one and marks both cuts
  // with "...".
  std::string expression(1 << 20, '1');
  expression[700000] = '#';
  const std::string message = ComposeCodeError(expression, true, 700001, "W");
  EXPECT_LT(message.size(), 500u);
  EXPECT_TRUE(message.starts_with("Error in expression:...1111")) << message;
  EXPECT_NE(message.find("1111111111#1111111111"), std::string::npos) << message;
  EXPECT_NE(message.find("1111...\r position 700001: W"), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with(" position 700001: W"));
}

// A later Record does not replace the first error. PrefixScript puts "In script NAME:" and a CR
// before it, and Clear resets Failed.
TEST(CodeErrorRecorder, KeepsTheFirstErrorAndPrefixesScripts) {
  CCode unit("x = 1", CodeSort::kProgram);
  CCodeErrorRecorder recorder;
  recorder.Record(unit, 5, "first");
  recorder.Record(unit, 1, "second");
  EXPECT_EQ(recorder.Message(), "Error in code at line 1:\r   x = 1\r      ^\rat position 5: first");
  recorder.PrefixScript("scr_a");
  EXPECT_EQ(recorder.Message().substr(0, 16), "In script scr_a:");
  EXPECT_EQ(recorder.Message()[16], '\r');
  recorder.Clear();
  EXPECT_FALSE(recorder.Failed());
  recorder.Record(unit, 1, "third");
  EXPECT_EQ(recorder.Message().substr(recorder.Message().size() - 5), "third");
}

// --- Reporting -------------------------------------------------------------

class ScriptedForm : public IErrorForm {
 public:
  ErrorFormResult answer = ErrorFormResult::kIgnore;
  std::vector<std::pair<std::string, IgnoreButton>> shown;
  // Records every message with its Ignore button state and returns the preset answer.
  ErrorFormResult Show(std::string_view message, IgnoreButton ignore) override {
    shown.emplace_back(std::string(message), ignore);
    return answer;
  }
};

class CountingEffects : public IErrorEffects {
 public:
  int input_clears = 0;
  int game_ends = 0;
  void ClearInputState() override { ++input_clears; }
  void EndGameAfterError() override { ++game_ends; }
};

// An empty place stands for an error raised outside any action.
class PlaceOf : public IActionContext {
 public:
  std::optional<ActionPlace> place;
  std::optional<ActionPlace> CurrentAction() const override { return place; }
};

class Reporting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the random seed and the test name, so each test gets its own log that
    // TearDown deletes.
    dir_ = std::filesystem::temp_directory_path() /
           ("brixel_errors_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    log_ = (dir_ / "game_errors.log").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  CErrorReporter Reporter(ErrorSettings settings) { return CErrorReporter(settings, form_, effects_, log_); }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
  std::string log_;
  ScriptedForm form_;
  CountingEffects effects_;
};

// A new reporter truncates the log on its first write, then appends. CR and CR LF become LF, and
// each entry ends with two blank lines. Input state is cleared once per report, even with no form
// shown.
TEST_F(Reporting, LogIsTruncatedOnceThenAppended) {
  std::ofstream(log_) << "left over from an earlier run";
  {
    CErrorReporter reporter = Reporter({.display_errors = false, .write_errors = true});
    reporter.Report("first\rline two\r\nline three", Fatality::kNotFatal);
    reporter.Report("second", Fatality::kNotFatal);
    EXPECT_EQ(Log(), "first\nline two\nline three\n\n\nsecond\n\n\n");
    EXPECT_TRUE(form_.shown.empty());
    EXPECT_EQ(effects_.game_ends, 0);  // the game goes on
    EXPECT_EQ(effects_.input_clears, 2);
  }
  CErrorReporter next_run = Reporter({.display_errors = false, .write_errors = true});
  next_run.Report("third", Fatality::kNotFatal);
  EXPECT_EQ(Log(), "third\n\n\n");
}

// An unwritable log path leaves the report otherwise intact.
TEST_F(Reporting, LogFileErrorsAreIgnored) {
  log_ = (dir_ / "no_such_folder" / "game_errors.log").string();
  CErrorReporter reporter = Reporter({.display_errors = false, .write_errors = true});
  reporter.Report("lost", Fatality::kNotFatal);
  EXPECT_TRUE(reporter.ErrorOccurred());
  EXPECT_EQ(reporter.LastError(), "lost");
}

// Default settings show the form with Ignore and write no log; the error flag can be reset by the
// game.
TEST_F(Reporting, IgnoredErrorsAreRemembered) {
  CErrorReporter reporter = Reporter({});
  reporter.Report("oops", Fatality::kNotFatal);
  ASSERT_EQ(form_.shown.size(), 1u);
  EXPECT_EQ(form_.shown[0].second, IgnoreButton::kShown);
  EXPECT_TRUE(reporter.ErrorOccurred());
  EXPECT_EQ(reporter.LastError(), "oops");
  EXPECT_EQ(effects_.game_ends, 0);
  EXPECT_FALSE(std::filesystem::exists(log_));  // write errors is off
  reporter.SetErrorOccurred(false);
  EXPECT_FALSE(reporter.ErrorOccurred());
}

// After an abort, later reports are dropped entirely: no form, no new last error and no second
// end.
TEST_F(Reporting, AbortOrClosingTheFormEndsTheGame) {
  form_.answer = ErrorFormResult::kAbort;
  CErrorReporter reporter = Reporter({});
  reporter.Report("bad", Fatality::kNotFatal);
  EXPECT_EQ(effects_.game_ends, 1);
  EXPECT_TRUE(reporter.Aborting());
  reporter.Report("ignored after the end", Fatality::kFatal);
  EXPECT_EQ(form_.shown.size(), 1u);
  EXPECT_EQ(reporter.LastError(), "bad");
  EXPECT_EQ(effects_.game_ends, 1);
}

TEST_F(Reporting, AbortOnErrorMakesEveryErrorFatalWithoutIgnore) {
  CErrorReporter reporter = Reporter({.abort_on_error = true});
  reporter.Report("first", Fatality::kNotFatal);
  ASSERT_EQ(form_.shown.size(), 1u);
  EXPECT_EQ(form_.shown[0].second, IgnoreButton::kHidden);
  EXPECT_EQ(effects_.game_ends, 1);
}

TEST_F(Reporting, FatalErrorsEndTheGameEvenWithoutDisplay) {
  CErrorReporter reporter = Reporter({.display_errors = false});
  reporter.Report("COMPILATION ERROR in Script: s", Fatality::kFatal);
  EXPECT_EQ(effects_.game_ends, 1);
  EXPECT_EQ(reporter.LastError(), "COMPILATION ERROR in Script: s");
}

// Without a place the message is kept as is. action_index 2 is shown as "action number 3". A
// time-line place names its step, and kFatal adds "FATAL ".
TEST_F(Reporting, ActionErrorsCarryTheirPlace) {
  PlaceOf context;
  CErrorReporter reporter = Reporter({});
  reporter.ReportAction("outside events", Fatality::kNotFatal, context);
  EXPECT_EQ(reporter.LastError(), "outside events");

  ActionPlace step;
  step.action_index = 2;
  step.event_name = "Step Event";
  step.object_name = "obj_hero";
  context.place = step;
  reporter.ReportAction("msg", Fatality::kNotFatal, context);
  EXPECT_EQ(reporter.LastError(),
            "ERROR in\r\naction number 3\r\nof Step Event\r\nfor object obj_hero:\r\n\r\nmsg");

  ActionPlace moment;
  moment.in_time_line = true;
  moment.time_step = 30;
  moment.time_line_name = "tl_intro";
  context.place = moment;
  reporter.ReportAction("msg", Fatality::kFatal, context);
  EXPECT_EQ(reporter.LastError(),
            "FATAL ERROR in\r\naction number 1\r\nat time step 30\r\nof time line tl_intro:\r\n\r\nmsg");
}

TEST(ErrorForm, MemoLinesAndHeadlessOutput) {
  // Memo lines start with a blank line and 43 underscores, then split the message on CR LF and CR.
  EXPECT_EQ(brixel::platform::ErrorMemoLines("a\r\nb\rc"),
            (std::vector<std::string>{"", std::string(43, '_'), "a", "b", "c"}));
  std::ostringstream out;
  CHeadlessErrorForm form(out);
  // The headless form writes the message with LF line ends and always answers Ignore here.
  EXPECT_EQ(form.Show("Error in code at line 1:\r   x\r\n  ^", IgnoreButton::kShown), ErrorFormResult::kIgnore);
  EXPECT_EQ(out.str(), "Error in code at line 1:\n   x\n  ^\n");

  // The windowed form's memo keeps every message until cleared.
  brixel::platform::CErrorMemo memo;
  memo.Add("first");
  memo.Add("second\rline");
  EXPECT_EQ(memo.Text(), "\n" + std::string(43, '_') + "\nfirst\n\n" + std::string(43, '_') + "\nsecond\nline\n");
  // Tail(2) gives only the last two lines of the memo.
  EXPECT_EQ(memo.Tail(2), "second\nline\n");
  memo.Clear();
  EXPECT_EQ(memo.Text(), "");
}

}  // namespace
