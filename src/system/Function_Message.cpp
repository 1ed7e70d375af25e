// The message and question dialogs, the message_ settings, the colour and
// file choosers and the pop-up menus. Every function that shows a form
// clears the input state when it closes, so that keys typed into the form
// never reach the game.
#include <algorithm>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "system/Support_Forms.h"
#include "world/World_Main.h"

namespace brixel::system {

using code::RFunctionCall;

// Creates the shared form state on first use and returns that same object on every later call, so
// the message, score and splash settings set by one function are seen by the others.
CForms& Forms(code::CRuntime& runtime) {
  if (!runtime.forms) runtime.forms = std::make_shared<CForms>();
  return *runtime.forms;
}

// Does nothing when no world is loaded, because the input state is held by the world.
void ClearInputAfterForm(code::CRuntime& runtime) {
  if (runtime.world) runtime.world->input.ClearAll();
}

namespace {

// Shows the request with the current message settings. Input is cleared only after the presenter
// returns, so keys that closed the form never reach the game.
RMessageAnswer Show(RFunctionCall& c, const RMessageRequest& request) {
  CForms& forms = Forms(c.runtime);
  RMessageAnswer answer = forms.Presenter().Message(request, forms.message);
  ClearInputAfterForm(c.runtime);
  return answer;
}

// Argument 0 is turned into message text and passed through MessageLineBreaks before any message
// or question form uses it.
std::string ArgumentText(RFunctionCall& c) { return MessageLineBreaks(MessageArgumentText(c.Arg(0))); }

void ShowMessage(RFunctionCall& c) { Show(c, MessageRequest(ArgumentText(c))); }

void ShowMessageExt(RFunctionCall& c) {
  // Arguments 1 to 3 are the button labels. The result is the button number the presenter reports.
  RMessageRequest request{ArgumentText(c), {c.Str(1), c.Str(2), c.Str(3)}, false, ""};
  c.result = Show(c, request).button;
}

// Only button 1 gives 1. Any other button value gives 0.
void ShowQuestion(RFunctionCall& c) { c.result = Show(c, QuestionRequest(ArgumentText(c))).button == 1 ? 1 : 0; }

// The default is used twice: as the input box's starting text (7 shows as "7") and as the second
// argument that ReadInteger receives with the typed text.
void GetInteger(RFunctionCall& c) {
  const int32_t def = c.Int(1);
  RMessageAnswer answer = Show(c, InputRequest(MessageLineBreaks(c.Str(0)), std::to_string(def)));
  c.result = ReadInteger(answer.input, def);
}

void GetString(RFunctionCall& c) {
  RMessageAnswer answer = Show(c, InputRequest(MessageLineBreaks(c.Str(0)), c.Str(1)));
  c.result = code::RValue(std::move(answer.input));
}

// A second argument of 0.5 or more makes the report fatal. For example, 0.4 gives a non-fatal
// report.
void ShowError(RFunctionCall& c) {
  c.runtime.ReportAction(c.Str(0), c.Real(1) >= 0.5 ? code::Fatality::kFatal : code::Fatality::kNotFatal);
}

void MessageBackground(RFunctionCall& c) {
  // With no world loaded, the call reports the same error as for an unknown background index.
  data::CBackground* background = c.runtime.world ? c.runtime.world->game.backgrounds.Get(c.Int(0)) : nullptr;
  if (!background) {
    c.Error("Trying to set a non-existing message background");
    return;
  }
  // The image is unpacked before it is stored in the message settings.
  background->image.Unpack();
  Forms(c.runtime).message.background = background->image;
}

void MessageButton(RFunctionCall& c) {
  data::CSprite* sprite = c.runtime.world ? c.runtime.world->game.sprites.Get(c.Int(0)) : nullptr;
  if (!sprite) {
    c.Error("Trying to set a non-existing message button");
    return;
  }
  sprite->Unpack();
  // Up to three frames are taken in order. Frames past the third are ignored, and a sprite with
  // fewer frames leaves the remaining pictures default-constructed.
  std::array<data::TBitmap32, 3> pictures;
  for (size_t i = 0; i < 3 && i < sprite->frames.size(); ++i) pictures[i] = sprite->frames[i];
  Forms(c.runtime).message.buttons = std::move(pictures);
}

void MessageAlpha(RFunctionCall& c) {
  // The 0..1 argument is scaled to 0..255 and clamped. For example, 0.2 gives 51, any value of 1
  // or more gives 255, and a negative value gives 0.
  Forms(c.runtime).message.alpha = std::clamp(code::RoundToInt32(255 * c.Real(0)), 0, 255);
}

// There is one instantiation per font member, chosen by the member pointer in the handler table.
// Argument 0 and three reals go to that font's Apply.
template <RFormFont RMessageSettings::*kFont>
void MessageFont(RFunctionCall& c) {
  (Forms(c.runtime).message.*kFont).Apply(c.Str(0), c.Real(1), c.Real(2), c.Real(3));
}

// Each instantiation stores argument 0 into the integer colour member named in the table.
template <int32_t RMessageSettings::*kField>
void MessageColour(RFunctionCall& c) {
  Forms(c.runtime).message.*kField = c.Int(0);
}

void MessagePosition(RFunctionCall& c) {
  RMessageSettings& settings = Forms(c.runtime).message;
  settings.x = c.Int(0);
  settings.y = c.Int(1);
}

void MessageSize(RFunctionCall& c) {
  RMessageSettings& settings = Forms(c.runtime).message;
  settings.width = c.Int(0);
  settings.height = c.Int(1);
}

void MessageCaption(RFunctionCall& c) {
  RMessageSettings& settings = Forms(c.runtime).message;
  // An argument 0 of 0.5 or more shows the caption. The caption text is stored either way.
  settings.caption_shown = c.Real(0) >= 0.5;
  settings.caption = c.Str(1);
}

void GetColor(RFunctionCall& c) {
  // The colour chooser is given argument 0, and its return value becomes the result unchanged.
  c.result = Forms(c.runtime).Presenter().Colour(c.Int(0));
  ClearInputAfterForm(c.runtime);
}

// Input is cleared before the result is set. When the presenter returns no name, the result is the
// empty string.
void AskFileName(RFunctionCall& c, const RFileRequest& request) {
  std::optional<std::string> chosen = Forms(c.runtime).Presenter().FileName(request);
  ClearInputAfterForm(c.runtime);
  c.result = code::RValue(chosen.value_or(std::string()));
}

void GetOpenFilename(RFunctionCall& c) { AskFileName(c, {FileDialog::kOpen, c.Str(0), c.Str(1), ""}); }
void GetSaveFilename(RFunctionCall& c) { AskFileName(c, {FileDialog::kSave, c.Str(0), c.Str(1), ""}); }
// Directory requests leave the first text empty. get_directory_alt moves its argument 1 into the
// second field and its argument 0 into the fourth.
void GetDirectory(RFunctionCall& c) { AskFileName(c, {FileDialog::kDirectory, "", c.Str(0), ""}); }
void GetDirectoryAlt(RFunctionCall& c) { AskFileName(c, {FileDialog::kDirectory, "", c.Str(1), c.Str(0)}); }

// A negative index from the presenter means no item was chosen, so the default is returned as a
// real. show_menu passes no position; show_menu_pos passes arguments 0 and 1.
void Menu(RFunctionCall& c, const std::string& text, double def, std::optional<std::pair<int32_t, int32_t>> at) {
  const int32_t chosen = Forms(c.runtime).Presenter().Menu(MenuItems(text), at);
  ClearInputAfterForm(c.runtime);
  c.result = chosen >= 0 ? code::RValue(chosen) : code::RValue(def);
}

void ShowMenu(RFunctionCall& c) { Menu(c, c.Str(0), c.Real(1), std::nullopt); }
void ShowMenuPos(RFunctionCall& c) { Menu(c, c.Str(2), c.Real(3), std::make_pair(c.Int(0), c.Int(1))); }

constexpr code::RFunctionHandler kHandlers[] = {
    {"show_message", ShowMessage},
    {"show_message_ext", ShowMessageExt},
    {"show_question", ShowQuestion},
    {"get_integer", GetInteger},
    {"get_string", GetString},
    {"show_error", ShowError},
    {"message_background", MessageBackground},
    {"message_button", MessageButton},
    {"message_alpha", MessageAlpha},
    {"message_text_font", MessageFont<&RMessageSettings::text_font>},
    {"message_button_font", MessageFont<&RMessageSettings::button_font>},
    {"message_input_font", MessageFont<&RMessageSettings::input_font>},
    {"message_mouse_color", MessageColour<&RMessageSettings::mouse_colour>},
    {"message_input_color", MessageColour<&RMessageSettings::input_colour>},
    {"message_position", MessagePosition},
    {"message_size", MessageSize},
    {"message_caption", MessageCaption},
    {"get_color", GetColor},
    {"get_open_filename", GetOpenFilename},
    {"get_save_filename", GetSaveFilename},
    {"get_directory", GetDirectory},
    {"get_directory_alt", GetDirectoryAlt},
    {"show_menu", ShowMenu},
    {"show_menu_pos", ShowMenuPos},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {
// The span views an array with static storage, so it stays valid for the whole program.
std::span<const RFunctionHandler> MessageHandlers() { return system::kHandlers; }
}  // namespace brixel::code
