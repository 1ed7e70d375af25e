/*
 * Checks the parts of the message, menu, colour, file, debug and highscore forms that need no
 * window: how message text breaks and numbers print, how button labels give shortcuts and
 * captions, which key presses which button, integer input, the message layout numbers, the
 * highscore entry encoding and table, and how an input script's form lines become answers. The
 * scripted presenter writes to a string stream and takes answers from a list. It checks each
 * answer against the form it is given to, and on a refusal the form falls back to its default.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "runner/Runner_Input.h"
#include "system/Run_Score.h"
#include "system/Support_Forms.h"
#include "system/Support_Message.h"

using namespace brixel;
using namespace brixel::system;

// In these cases an unescaped '#' and each CR or CR LF become a newline, a backslash before '#'
// keeps the '#' itself, and the result ends with one space even for empty text.
TEST(MessageForm, TextBreaksAtHashAndCr) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Line one#Line two", "Line one\nLine two "},
      {"Price \\#5", "Price #5 "},
      {"a\r\nb\rc", "a\nb\nc "},
      {"#", "\n "},
      {"", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageLineBreaks(c.in), c.out) << c.in;
  EXPECT_EQ(MessageArgumentText(code::RValue(2.5)), "2.50");
  EXPECT_EQ(MessageArgumentText(code::RValue(7.0)), "7");
}

// The shortcut is the upper-cased letter after the last '&' ("a&b&c" gives 'C'), and a trailing
// '&' gives none; "&&x" still gives shortcut 'X' but shows a literal '&' in its caption.
TEST(MessageForm, LabelsShortcutsAndCaptions) {
  struct Case {
    const char* label;
    char shortcut;
    const char* caption;
  } cases[] = {
      {"&Yes", 'Y', "Yes"}, {"a&b&c", 'C', "abc"}, {"End&", 0, "End"}, {"&&x", 'X', "&x"}, {"OK", 0, "OK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonShortcut(c.label), c.shortcut) << c.label;
    EXPECT_EQ(ButtonCaption(c.label), c.caption) << c.label;
  }
}

// A button number is its label's place counted from 1, with 0 for Escape and nullopt where no
// button takes the key. Enter and space press the first labelled button, Ctrl with a letter acts
// as the letter, an input request treats letters as typing and answers Enter with 2, and a request
// without labels answers Enter with nothing.
TEST(MessageForm, KeysPressButtons) {
  const RMessageRequest ext{"Go?", {"&Yes", "", "&No"}, false, ""};
  const RMessageRequest input = InputRequest("Name?", "Bob");
  const RMessageRequest none{"x", {"", "", ""}, false, ""};
  struct Case {
    const RMessageRequest* request;
    FormKey key;
    int32_t code;
    std::optional<int32_t> button;
  } cases[] = {
      {&ext, FormKey::kCharacter, 'y', 1},     {&ext, FormKey::kCharacter, 'n', 3},
      {&ext, FormKey::kEnter, 0, 1},           {&ext, FormKey::kEscape, 0, 0},
      {&ext, FormKey::kCharacter, ' ', 1},     {&ext, FormKey::kCharacter, 'q', std::nullopt},
      {&input, FormKey::kCharacter, 'o', std::nullopt},  // typed into the input line
      {&input, FormKey::kEnter, 0, 2},         {&ext, FormKey::kCtrlKey, 'N', 3},
      {&none, FormKey::kEnter, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageKey(*c.request, c.key, c.code), c.button) << c.code;
}

// Only a whole number, spaces around it allowed, is read; a fraction, letters, empty text or a
// value too large give the default.
TEST(MessageForm, ReadsIntegersOrTheDefault) {
  EXPECT_EQ(ReadInteger("42", 21), 42);
  EXPECT_EQ(ReadInteger(" -7 ", 21), -7);
  EXPECT_EQ(ReadInteger("abc", 21), 21);
  EXPECT_EQ(ReadInteger("4.5", 21), 21);
  EXPECT_EQ(ReadInteger("", 21), 21);
  EXPECT_EQ(ReadInteger("99999999999", 21), 21);
}

// Unsized, the client is 320 wide and as high as the text (13 here) plus 25 plus 48, and centring
// it on a 1920-wide screen gives form_left (1920 - 320) / 2 = 800. An input line adds kInputHeight
// + 16, and a set x is used as form_left directly.
TEST(MessageForm, Layout) {
  RMessageSettings settings;
  RMessageLayout plain = LayoutMessage(settings, MessageRequest("x"), 13, 1920, 1080);
  EXPECT_EQ(plain.client_width, 320);
  EXPECT_EQ(plain.client_height, 13 + 25 + 48);
  EXPECT_EQ(plain.buttons[1].left, 120);
  EXPECT_EQ(plain.buttons[2].left, 320 - 80 - 24);
  EXPECT_EQ(plain.form_left, 800);
  RMessageLayout input = LayoutMessage(settings, InputRequest("x", "1"), 13, 1920, 1080);
  EXPECT_EQ(input.client_height, 13 + 25 + 48 + kInputHeight + 16);
  EXPECT_EQ(input.input.top, input.buttons[0].top - kInputHeight - 16);
  settings.width = 400;
  settings.height = 200;
  settings.x = 5;
  RMessageLayout fixed = LayoutMessage(settings, MessageRequest("x"), 13, 1920, 1080);
  EXPECT_EQ(fixed.client_width, 400);
  EXPECT_EQ(fixed.buttons[0].top, 200 - 25 - 16);
  EXPECT_EQ(fixed.form_left, 5);
}

// Decoding with the same game number gives the entry back for negative and largest int32 scores
// and for negative game numbers too.
TEST(Highscores, EncodingRoundTrips) {
  EXPECT_EQ(EncodeScoreEntry({"", 0}, 0).size(), 32u);
  for (const RScoreEntry& entry : {RScoreEntry{"player", 1234}, RScoreEntry{"", -5}, RScoreEntry{"\xC3\xA9", 2147483647}})
    for (int32_t game : {0, 77, -3, 2000000000}) EXPECT_EQ(DecodeScoreEntry(EncodeScoreEntry(entry, game), game), entry);
  const std::string text = EncodeScoreEntry({"x", 1}, 12);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
  // First byte: (1 + 1 + 12) mod 256 = 14 = "AO".
  EXPECT_EQ(text.substr(0, 2), "AO");
  // A name longer than 240 characters is cut there.
  EXPECT_EQ(DecodeScoreEntry(EncodeScoreEntry({std::string(300, 'n'), 3}, 1), 1).name.size(), 240u);
}

// Insert returns the 1-based rank taken, or -1 when the score does not place; 0 does not place
// here, and an equal score goes below those already there, so "b" ends third once "c" takes the
// top. After ten scores of 30, a 5 no longer places, and Get(0) gives an empty entry.
TEST(Highscores, InsertKeepsOrderOfArrival) {
  CMemoryScoreStore store;
  TScoreTable table(store, 5);
  EXPECT_EQ(table.Insert("zero", 0), -1);
  EXPECT_EQ(table.Insert("a", 10), 1);
  EXPECT_EQ(table.Insert("b", 10), 2);
  EXPECT_EQ(table.Insert("c", 20), 1);
  EXPECT_EQ(table.Get(3), (RScoreEntry{"b", 10}));
  for (int32_t i = 0; i < 10; ++i) table.Insert("n", 30);
  EXPECT_EQ(table.Get(10).name, "n");
  EXPECT_EQ(table.Insert("low", 5), -1);
  EXPECT_EQ(table.Get(0), RScoreEntry{});
  EXPECT_EQ(store.Read(table.Key(), "Rank1").has_value(), true);
  EXPECT_EQ(table.Key(), "\\Software\\Brixel\\Scores\\5");
}

// TakeFormAnswers moves the form lines out of the script, leaving only the key line; each answer
// keeps its step, button, the optional text after the number, and "file:line" for messages.
TEST(InputScript, FormLinesAnswerForms) {
  std::string error;
  auto script = runner::ParseInputScript("1 key down A\n2 form 2 Alice Smith\n3 form -1\n", "in.txt", error);
  ASSERT_TRUE(script) << error;
  const std::vector<RFormAnswer> answers = runner::TakeFormAnswers(*script);
  ASSERT_EQ(script->size(), 1u);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], (RFormAnswer{2, 2, "Alice Smith", "in.txt:2"}));
  EXPECT_EQ(answers[1], (RFormAnswer{3, -1, std::nullopt, "in.txt:3"}));
  EXPECT_FALSE(runner::ParseInputScript("1 form yes\n", "in.txt", error));
  EXPECT_EQ(error, "in.txt:1: form needs a button number, not 'yes'");
}

// A scripted answer is a number the form has; any other is refused with the
// script's file and line, and the form takes its default (Enter) instead.
TEST(InputScript, FormAnswersTheFormDoesNotHaveAreRefused) {
  using Ask = std::function<int32_t(CScriptedFormPresenter&)>;
  const Ask question = [](CScriptedFormPresenter& p) { return p.Message(QuestionRequest("Quit?"), {}).button; };
  const Ask message = [](CScriptedFormPresenter& p) { return p.Message(MessageRequest("Hi"), {}).button; };
  const Ask ext = [](CScriptedFormPresenter& p) {
    return p.Message(RMessageRequest{"Go?", {"&Yes", "", "&No"}, false, ""}, {}).button;
  };
  const Ask menu = [](CScriptedFormPresenter& p) { return p.Menu({"New", "-", "Quit"}, std::nullopt); };
  const Ask colour = [](CScriptedFormPresenter& p) { return p.Colour(0x123456); };
  const Ask file = [](CScriptedFormPresenter& p) { return p.FileName({}).has_value() ? 1 : 0; };
  const Ask debug = [](CScriptedFormPresenter& p) {
    CDebugState state;
    return static_cast<int32_t>(p.Debug(state, [] { return RDebugView(); }));
  };
  struct Case {
    const char* name;
    const Ask* ask;
    int32_t button;
    int32_t answer;
    std::string refusal;  // empty: taken
  };
  const int32_t kContinue = static_cast<int32_t>(DebugAction::kContinue);
  // A refused answer leaves the form's default: the first labelled button, -1 for a menu, the
  // colour passed in, cancel for a file, continue for debug. The menu's "-" is not counted, so it
  // has only items 0 and 1.
  const Case cases[] = {
      {"question yes", &question, 1, 1, ""},
      {"question no", &question, 3, 3, ""},
      {"question escape", &question, 0, 0, ""},
      {"question 2", &question, 2, 1, "this message has the buttons 1 (Yes), 3 (No) and 0 (Escape)"},
      {"question 7", &question, 7, 1, "this message has the buttons 1 (Yes), 3 (No) and 0 (Escape)"},
      {"message ok", &message, 2, 2, ""},
      {"message 1", &message, 1, 2, "this message has the buttons 2 (OK) and 0 (Escape)"},
      {"labelled 3", &ext, 3, 3, ""},
      {"unlabelled 2", &ext, 2, 1, "this message has the buttons 1 (Yes), 3 (No) and 0 (Escape)"},
      {"menu item", &menu, 1, 1, ""},
      {"menu none", &menu, -1, -1, ""},
      {"menu past the end", &menu, 2, -1, "this menu has the items 0 to 1 and -1 (none)"},
      {"colour", &colour, 255, 255, ""},
      {"colour cancel", &colour, -1, -1, ""},
      {"colour too large", &colour, 0x1000000, 0x123456, "the colour chooser takes a colour from 0 to 16777215"},
      {"file chosen", &file, 1, 1, ""},
      {"file cancelled", &file, 0, 0, ""},
      {"file 2", &file, 2, 0, "the file chooser takes 1 (choose TEXT) or 0 (cancel)"},
      {"debug end", &debug, 2, static_cast<int32_t>(DebugAction::kEndGame), ""},
      {"debug 3", &debug, 3, kContinue, "the debug window takes 0 (continue), 1 (step) or 2 (end the game)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    std::vector<std::string> refused;
    CScriptedFormPresenter presenter(out, {RFormAnswer{1, c.button, "x.txt", "in.txt:4"}}, nullptr);
    presenter.wrong_answer = [&](const std::string& message) { refused.push_back(message); };
    EXPECT_EQ((*c.ask)(presenter), c.answer);
    if (c.refusal.empty()) {
      EXPECT_TRUE(refused.empty()) << refused.front();
    } else {
      ASSERT_EQ(refused.size(), 1u);
      // rfind at position 0 asserts the refusal starts with "in.txt:4: form N: " and the reason.
      EXPECT_EQ(refused[0].rfind("in.txt:4: form " + std::to_string(c.button) + ": " + c.refusal, 0), 0u) << refused[0];
    }
  }
}

// Headless, the highscore table's new rank shows the name typed for it, not
// a text caret.
TEST(Highscores, HeadlessTableShowsTheTypedName) {
  // The answer's text fills the empty row at new_rank 2 (rows index 1), which the printed table
  // must show.
  std::ostringstream out;
  CScriptedFormPresenter presenter(out, {RFormAnswer{1, 1, "Zed", "in.txt:1"}}, nullptr);
  RScoreView view;
  for (int32_t rank = 0; rank < kScoreRanks; ++rank) view.rows[static_cast<size_t>(rank)] = {"<nobody>", 0};
  view.rows[1] = {"", 50};
  view.new_rank = 2;
  EXPECT_EQ(presenter.Highscores(view), "Zed");
  EXPECT_NE(out.str().find("\n2. Zed 50\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('|'), std::string::npos) << out.str();
}
