// The message form's rules; see Support_Message.h.
#include "system/Support_Message.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "code/Code_Function.h"
#include "code/Function_Main.h"

namespace brixel::system {

// Each part is checked on its own, so one call can change the size and keep the name. The style is
// rounded before its range check, so 3.2 becomes 3 and is taken, while 4.0 leaves the style as it
// was.
void RFormFont::Apply(const std::string& new_name, double new_size, double new_colour, double new_style) {
  if (!new_name.empty()) name = new_name;
  if (new_size >= 0) size = code::RoundToInt32(new_size);
  if (new_colour >= 0) colour = code::RoundToInt32(new_colour);
  const int32_t s = code::RoundToInt32(new_style);
  if (s >= 0 && s <= 3) style = s;
}

std::string MessageArgumentText(const code::RValue& value) {
  return value.IsString() ? value.Str() : code::FormatReal(value.Real());
}

std::string MessageLineBreaks(std::string_view text) {
  std::string out;
  // One extra character is reserved for the blank appended at the end.
  out.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // A CR, with or without its LF, breaks the line as in a label.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else if (c == '#') {
      // The backslash was already copied, so it is overwritten with the '#' instead of a break
      // being added; "a\#b#c" gives "a#b", a line break, then "c ".
      if (!out.empty() && out.back() == '\\') {
        out.back() = '#';
      } else {
        out += '\n';
      }
    } else {
      out += c;
    }
  }
  out += ' ';
  return out;
}

// The labels fill buttons 1 to 3 in order, so "OK" in the middle slot makes button 2 both the only
// visible button and the default.
RMessageRequest MessageRequest(std::string text) { return {std::move(text), {"", "OK", ""}, false, ""}; }

RMessageRequest QuestionRequest(std::string text) { return {std::move(text), {"Yes", "", "No"}, false, ""}; }

RMessageRequest InputRequest(std::string text, std::string default_text) {
  return {std::move(text), {"", "OK", ""}, true, std::move(default_text)};
}

char ButtonShortcut(std::string_view label) {
  char shortcut = 0;
  // The loop stops before the last character, and each later '&' overwrites the one before it;
  // "&Yes&No" gives 'N', and a label ending in '&' sets nothing from that '&'.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] == '&') shortcut = static_cast<char>(std::toupper(static_cast<unsigned char>(label[i + 1])));
  }
  return shortcut;
}

std::string ButtonCaption(std::string_view label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&') {
      // A '&' drops itself and keeps the next character, so "Save && &Quit" is drawn as "Save &
      // Quit"; a trailing lone '&' is dropped.
      if (i + 1 < label.size()) out += label[++i] == '&' ? "&" : std::string(1, label[i]);
      continue;
    }
    out += label[i];
  }
  return out;
}

int32_t DefaultButton(const RMessageRequest& request) {
  for (int32_t b = 0; b < 3; ++b)
    if (!request.labels[static_cast<size_t>(b)].empty()) return b + 1;
  return 0;
}

namespace {

std::optional<int32_t> ShortcutButton(const RMessageRequest& request, int32_t code) {
  // Only the low byte of the code is compared. A zero answers nothing, since ButtonShortcut also
  // returns 0 for a label without a shortcut, and it would otherwise match such a label.
  const int upper = std::toupper(code & 0xFF);
  if (upper == 0) return std::nullopt;
  for (int32_t b = 0; b < 3; ++b) {
    const std::string& label = request.labels[static_cast<size_t>(b)];
    if (!label.empty() && ButtonShortcut(label) == static_cast<char>(upper)) return b + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> MessageKey(const RMessageRequest& request, FormKey kind, int32_t code) {
  switch (kind) {
    case FormKey::kEscape: return 0;
    case FormKey::kEnter: {
      const int32_t button = DefaultButton(request);
      if (button != 0) return button;
      return std::nullopt;
    }
    case FormKey::kCharacter:
      // While the input line is shown, typed characters go to it, so neither Space nor a shortcut
      // letter closes the form; Ctrl keys still do.
      if (request.input) return std::nullopt;
      if (code == ' ' && DefaultButton(request) != 0) return DefaultButton(request);
      return ShortcutButton(request, code);
    case FormKey::kCtrlKey: return ShortcutButton(request, code);
  }
  return std::nullopt;
}

int32_t ReadInteger(std::string_view text, int32_t default_value) {
  // Blanks around the number are allowed, as a number field allows them.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // from_chars does not accept a leading '+', so it is stripped here; " +12 " reads 12. Trailing
  // text such as "12a", an empty line or a value out of int32 range gives the default.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return default_value;
  return value;
}

// With the built-in picture and buttons, a text_height of 40 and no input line, the form is 320 by
// 113. The button row is at top 72, with buttons at left 24, 120 and 216. On a 640x480 screen the
// form sits at (160, 183).
RMessageLayout LayoutMessage(const RMessageSettings& settings, const RMessageRequest& request, int32_t text_height,
                             int32_t screen_width, int32_t screen_height) {
  RMessageLayout layout;
  const int32_t picture_width = settings.background ? settings.background->width : kBuiltinBackgroundWidth;
  // The normal button picture sets the size of all three buttons.
  const int32_t button_width = settings.buttons ? (*settings.buttons)[0].width : kButtonWidth;
  const int32_t button_height = settings.buttons ? (*settings.buttons)[0].height : kButtonHeight;
  layout.client_width = settings.width >= 1 ? settings.width : picture_width;
  layout.text = {24, 16, layout.client_width - 48, text_height};
  if (settings.height >= 1) {
    layout.client_height = settings.height;
  } else {
    layout.client_height = text_height + button_height + 48 + (request.input ? kInputHeight + 16 : 0);
  }
  const int32_t top = layout.client_height - button_height - 16;
  layout.buttons[0] = {24, top, button_width, button_height};
  layout.buttons[1] = {(layout.client_width - button_width) / 2, top, button_width, button_height};
  layout.buttons[2] = {layout.client_width - button_width - 24, top, button_width, button_height};
  // The input line is placed 16 pixels above the button row even when it is hidden.
  layout.input = {24, top - kInputHeight - 16, layout.client_width - 48, kInputHeight};
  layout.form_left = settings.x >= 0 ? settings.x : (screen_width - layout.client_width) / 2;
  layout.form_top = settings.y >= 0 ? settings.y : (screen_height - layout.client_height) / 2;
  return layout;
}

}  // namespace brixel::system
