// TMessageForm as data: the one message form of the run, its look (which the
// message_ functions change for every later dialog), and the rules of its
// text, buttons, layout and keys. Drawing it is the form presenter's business
// (Support_Forms.h); everything here is plain and testable.
//
// A dialog is a RMessageRequest: the text, the labels of buttons 1 to 3
// (empty hides a button) and, for get_integer and get_string, the input line.
// Its answer is the number of the button that closed it (0: Escape or closed)
// and the input line's text at that moment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "code/Variable_Class.h"
#include "data/Bitmap32.h"

namespace brixel::system {

struct RFormFont {
  std::string name = "MS Sans Serif";
  int32_t size = 8;            // points
  int32_t colour = 0xFFFFFF;   // 0xBBGGRR
  int32_t style = 0;           // 0 normal, 1 bold, 2 italic, 3 bold italic
  // The message_*_font rule: an empty name, a negative size or colour and a
  // style outside 0..3 leave that part as it was.
  void Apply(const std::string& new_name, double new_size, double new_colour, double new_style);
};

// The look of the message form; the defaults are those of a new run.
struct RMessageSettings {
  std::optional<data::TBitmap32> background;           // none: the built-in picture
  std::optional<std::array<data::TBitmap32, 3>> buttons;  // normal, mouse over, pressed
  int32_t alpha = 255;
  RFormFont text_font;
  RFormFont button_font{"MS Sans Serif", 8, 0xFFFFFF, 1};
  RFormFont input_font;
  int32_t mouse_colour = 0xFFFFFF;
  int32_t input_colour = 0x3C3C3C;
  int32_t x = -1, y = -1;          // negative: centred along that axis
  int32_t width = -1, height = -1;  // below 1: the layout decides
  bool caption_shown = false;
  std::string caption;
};

constexpr int32_t kBuiltinBackgroundWidth = 320;
constexpr int32_t kBuiltinBackgroundHeight = 140;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 25;

struct RMessageRequest {
  std::string text;                    // after MessageLineBreaks
  std::array<std::string, 3> labels;  // buttons 1 to 3; empty: hidden
  bool input = false;                  // the input line is shown
  std::string input_text;              // its default, selected
};

struct RMessageAnswer {
  int32_t button = 0;  // 0: Escape or closed
  std::string input;   // the input line's text when the form closed
};

// The text a show_message argument gives: a string as it is, a whole real in
// decimal, any other real with two decimals.
std::string MessageArgumentText(const code::RValue& value);
// "#" (and a CR, with or without its LF) becomes a line break, "\#" a "#";
// one blank is appended.
std::string MessageLineBreaks(std::string_view text);

// The request of each dialog function.
RMessageRequest MessageRequest(std::string text);                      // show_message: "OK" as button 2
RMessageRequest QuestionRequest(std::string text);                     // show_question: "Yes" 1, "No" 3
RMessageRequest InputRequest(std::string text, std::string default_text);  // get_integer, get_string

// The shortcut a label sets: the character after its last "&" that is not
// the label's last character, upper-cased; 0 when there is none.
char ButtonShortcut(std::string_view label);
// The label as drawn: each "&" hides itself ("&&" draws one "&").
std::string ButtonCaption(std::string_view label);
// The button Enter (and Space, without the input line) presses: the first
// visible one; 0 when none is visible.
int32_t DefaultButton(const RMessageRequest& request);

// A key reaching the form: a character typed, or a key going down with Ctrl
// held (its virtual-key code). The answer: the button pressed (0 for
// Escape), or nothing when the key does not close the form.
enum class FormKey { kCharacter, kCtrlKey, kEscape, kEnter };
std::optional<int32_t> MessageKey(const RMessageRequest& request, FormKey kind, int32_t code = 0);

// get_integer's reading of the input line: a decimal integer, else round(def).
int32_t ReadInteger(std::string_view text, int32_t default_value);

struct RRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

// Where everything of the form goes, in client pixels, and the form's place
// on a screen of the given size. `text_height` is the wrapped text's height
// for the text width (client width - 48) in the text font.
struct RMessageLayout {
  int32_t client_width = 0, client_height = 0;
  RRect text;
  std::array<RRect, 3> buttons;
  RRect input;
  int32_t form_left = 0, form_top = 0;
};
constexpr int32_t kInputHeight = 21;
RMessageLayout LayoutMessage(const RMessageSettings& settings, const RMessageRequest& request, int32_t text_height,
                             int32_t screen_width, int32_t screen_height);

}  // namespace brixel::system
