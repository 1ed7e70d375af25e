// The forms drawn with Dear ImGui; see Support_Forms_Gui.h.
#include "system/Support_Forms_Gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "code/Function_Main.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Program.h"
#include "platform/Platform_Stop.h"
#include "system/Dialog_Files.h"
#include "system/Support_Forms_Draw.h"

namespace brixel::system {

namespace {

using platform::InputEvent;
using platform::InputEventKind;


// Unlike Escaping, the Escape key does not count; only a close request does.
bool Closing(const std::vector<InputEvent>& events) {
  return std::any_of(events.begin(), events.end(),
                     [](const InputEvent& e) { return e.kind == InputEventKind::kCloseRequest; });
}

// The built-in pictures: a dark panel, and buttons lit by the mouse.
void DrawPanel(ImDrawList* list, ImVec2 from, ImVec2 to, float alpha) {
  // A vertical gradient from blue-grey at the top to near black at the bottom; the corner colours
  // go top-left, top-right, bottom-right, bottom-left. Alpha from 0 to 1 is scaled to 0–255.
  list->AddRectFilledMultiColor(from, to, IM_COL32(40, 48, 72, alpha * 255), IM_COL32(40, 48, 72, alpha * 255),
                                IM_COL32(12, 14, 24, alpha * 255), IM_COL32(12, 14, 24, alpha * 255));
  list->AddRect(from, to, IM_COL32(120, 130, 170, alpha * 255));
}

// The keys of the message form, by its rules; the button pressed, if any.
std::optional<int32_t> MessageKeys(const RMessageRequest& request, const std::vector<InputEvent>& events) {
  // Starts from ImGui's Ctrl state, then follows Control presses and releases through the events
  // in order. A Ctrl combination is therefore recognised even when Control and the key arrive in
  // the same frame.
  bool ctrl = ImGui::GetIO().KeyCtrl;
  for (const InputEvent& e : events) {
    // A close request answers at once with button 0, before any later event is examined.
    if (e.kind == InputEventKind::kCloseRequest) return 0;
    if (e.kind == InputEventKind::kKeyDown && e.code == kVkControl) ctrl = true;
    if (e.kind == InputEventKind::kKeyUp && e.code == kVkControl) ctrl = false;
    std::optional<int32_t> pressed;
    // Escape and Enter are tested before Ctrl, so Ctrl+Enter counts as Enter. Any other key-down
    // while Ctrl is held is passed on by its code. Printable characters (code 32 or above) are
    // passed on only without Ctrl, so the character event of a Ctrl combination is not counted
    // twice.
    if (e.kind == InputEventKind::kKeyDown && e.code == kVkEscape) pressed = MessageKey(request, FormKey::kEscape);
    else if (e.kind == InputEventKind::kKeyDown && e.code == kVkReturn) pressed = MessageKey(request, FormKey::kEnter);
    else if (e.kind == InputEventKind::kKeyDown && ctrl) pressed = MessageKey(request, FormKey::kCtrlKey, e.code);
    else if (e.kind == InputEventKind::kCharacter && e.code >= 32 && !ctrl)
      pressed = MessageKey(request, FormKey::kCharacter, e.code);
    // The first event that MessageKey maps to a button wins; any later events are ignored.
    if (pressed) return pressed;
  }
  return std::nullopt;
}

}  // namespace

// The file search is cached under the name plus the style bits (bit 1 bold, bit 2 italic), so a
// new size never searches again. A failed search is cached as empty, and an empty name is never
// searched.
int CGuiFormPresenter::FontIndex(const std::string& name, int32_t points, int32_t style) {
  const std::string key = name + "/" + std::to_string(style);
  auto found = std::find_if(font_files_.begin(), font_files_.end(), [&key](const auto& f) { return f.first == key; });
  if (found == font_files_.end()) {
    font_files_.emplace_back(key, name.empty() ? std::nullopt
                                               : platform::FindFontFile(name, (style & 1) != 0, (style & 2) != 0));
    // Points `found` at the entry just appended.
    found = std::prev(font_files_.end());
  }
  // -1 means no file was found; AtlasFont turns it into the default font.
  if (!found->second) return -1;
  // Points are clamped to 1–96 and converted to pixels at 96 per inch: 12 points give 16 pixels,
  // and 200 points clamp to 96 and give 128 pixels.
  return gui_.Font(*found->second, static_cast<float>(std::clamp(points, 1, 96)) * 96 / 72);
}

std::vector<std::pair<RTextStyle, int>> CGuiFormPresenter::LoadTextFonts(const RRichText& text) {
  std::vector<std::pair<RTextStyle, int>> fonts;
  for (const RParagraph& paragraph : text.paragraphs)
    for (const RTextRun& run : paragraph.runs) {
      // Each distinct face gets one entry, in order of first appearance; later runs with a face
      // already listed are skipped.
      const auto known = [&run](const auto& f) { return SameFace(f.first, run.style); };
      if (std::any_of(fonts.begin(), fonts.end(), known)) continue;
      const int32_t style = (run.style.bold ? 1 : 0) | (run.style.italic ? 2 : 0);
      // Half points are rounded up to whole points, so 21 half points become 11 points.
      fonts.emplace_back(run.style, FontIndex(run.style.font, (run.style.half_points + 1) / 2, style));
    }
  return fonts;
}

// If the gui reports changed fonts, the screen refreshes them before the form opens. A runner form
// also turns on keyboard navigation and window pixels, and the destructor turns both off again
// before closing the screen.
CFormFrames::CFormFrames(IFormScreen& screen, platform::Gui& gui, bool scripted, Until until, Kind kind)
    : screen_(screen), gui_(gui), scripted_(scripted), until_(until), kind_(kind) {
  if (gui_.TakeFontsChanged()) screen_.RefreshFonts(gui_);
  screen_.Open();
  if (kind_ == Kind::kRunnerForm) {
    gui_.SetNavigation(true);
    screen_.UseWindowPixels(true);
  }
}

CFormFrames::~CFormFrames() {
  // The rest of a quick click that closed the form must not reach the next.
  gui_.DropWaitingEvents();
  if (kind_ == Kind::kRunnerForm) {
    gui_.SetNavigation(false);
    screen_.UseWindowPixels(false);
  }
  screen_.Close();
}

bool CFormFrames::Frame(const FormFrame& draw) {
  std::vector<InputEvent> events;
  screen_.Poll(events);
  // A scripted form still polls, so the window stays responsive, but it ignores everything the
  // player does.
  if (scripted_) events.clear();
  // Every frame advances by a fixed 1/60 of a second, whatever time has actually passed.
  gui_.NewFrame(screen_.Area(), events, 1.0f / 60);
  const bool closed = draw(events);
  screen_.Show(gui_.Render());
  // ImGui sizes windows in their first frame; the second shows them whole.
  const int frame = frame_++;
  if (frame == 1) screen_.FirstFrameShown();
  if (frame >= 1 && ((scripted_ && until_ == Until::kScripted) || closed)) return true;
  // A stop request closes the form as its window's close box would.
  return platform::StopRequested();
}

// Only one form runs at a time. A nested call returns false, like a scripted answer, so its caller
// falls back to the scripted presenter.
bool CGuiFormPresenter::Run(std::string_view what, const FormFrame& draw, CFormFrames::Until until) {
  if (busy_) return false;
  busy_ = true;
  // Scripted when the player does not answer or the host cannot wait for `what`. The form is still
  // drawn for its frames, but the result is false, so the caller uses the scripted answer.
  const bool scripted = !PlayerAnswers() || !host_.WaitPossible(what);
  {
    // The form lives in its own scope, so its destructor (dropping waiting events, closing the
    // screen) runs before busy_ is cleared.
    CFormFrames form(screen_, gui_, scripted, until);
    // A player's form waits one frame time between frames and stops early if the wait fails; a
    // scripted form draws its frames without waiting.
    while (!form.Frame(draw))
      if (!scripted && !host_.Wait(CFormFrames::kFrameMicroseconds)) break;
  }
  busy_ = false;
  return !scripted;
}

// Holds busy_ until CloseCustom. A null result means another form is already running, and busy_ is
// left as it was.
std::unique_ptr<CFormFrames> CGuiFormPresenter::OpenCustom() {
  if (busy_) return nullptr;
  busy_ = true;
  return std::make_unique<CFormFrames>(screen_, gui_, !PlayerAnswers(), CFormFrames::Until::kScripted,
                                       CFormFrames::Kind::kRunnerForm);
}

// A null form returns without clearing busy_, matching OpenCustom, which never set it when it
// returned null.
void CGuiFormPresenter::CloseCustom(std::unique_ptr<CFormFrames> form) {
  if (!form) return;
  // The frames are destroyed before busy_ is cleared, as in Run.
  form.reset();
  busy_ = false;
}

RMessageAnswer CGuiFormPresenter::Message(const RMessageRequest& request, const RMessageSettings& settings) {
  // Button 0 and the request's own input text are the answer unless the player changes them.
  RMessageAnswer answer{0, request.input_text};
  std::optional<int32_t> pressed;
  // Keyboard focus goes to the input line only on the first frame, so later clicks on buttons are
  // not pulled back to it.
  bool focus_input = true;
  const platform::Size area = screen_.Area();
  const auto font_of = [this](const RFormFont& f) { return FontIndex(f.name, f.size, f.style); };
  // The three font indices are looked up once, before the frames start, so the font files are
  // searched only once.
  const int text_index = font_of(settings.text_font), button_index = font_of(settings.button_font),
            input_index = font_of(settings.input_font);
  const bool player = Run("show_message", [&](const std::vector<InputEvent>& events) {
    ImFont* text_font = AtlasFont(text_index);
    ImFont* button_font = AtlasFont(button_index);
    // The input line forgets its edits on Escape; the form keeps them.
    const std::string kept = answer.input;
    const float alpha = static_cast<float>(settings.alpha) / 255;
    const std::string text = request.text;
    // The wrap width is the settings' width when it is 1 or more, otherwise the background's
    // width, otherwise the built-in width, less 48 for a 24-pixel margin on each side. A width of
    // 400 wraps at 352.
    const float wrap = static_cast<float>((settings.width >= 1 ? settings.width
                                           : settings.background ? settings.background->width
                                                                 : kBuiltinBackgroundWidth) - 48);
    // The text is measured with the same wrap it is drawn with, so the layout leaves room for
    // every wrapped line.
    const int32_t text_height =
        static_cast<int32_t>(text_font->CalcTextSizeA(text_font->FontSize, FLT_MAX, wrap, text.c_str()).y);
    // The layout is worked out again on every frame from the area and the measured text.
    const RMessageLayout layout = LayoutMessage(settings, request, text_height, area.width, area.height);
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(layout.form_left), static_cast<float>(layout.form_top)));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(layout.client_width), static_cast<float>(layout.client_height)));
    // With no padding, cursor positions are the layout's client coordinates. The alpha fades the
    // widgets, and NoBackground leaves the panel to the hand-drawn picture.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground;
    if (!settings.caption_shown) flags |= ImGuiWindowFlags_NoTitleBar;
    // An empty caption becomes a single space; the "##message" suffix keeps the window's identity
    // the same whatever the caption.
    const std::string title = (settings.caption.empty() ? std::string(" ") : settings.caption) + "##message";
    ImGui::Begin(title.c_str(), nullptr, flags);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 end = Add(origin, static_cast<float>(layout.client_width), static_cast<float>(layout.client_height));
    if (settings.background) {
      // The background image is stretched over the whole client area and faded by the form's
      // alpha.
      list->AddImage(reinterpret_cast<ImTextureID>(screen_.ImageId(*settings.background)), origin, end, ImVec2(0, 0),
                     ImVec2(1, 1), IM_COL32(255, 255, 255, alpha * 255));
    } else {
      DrawPanel(list, origin, end, alpha);
    }
    list->AddText(text_font, text_font->FontSize, Add(origin, 24, 16), ToImColour(settings.text_font.colour, alpha),
                  text.c_str(), nullptr, wrap);
    if (request.input) {
      // SetCursorPos is relative to the window, so with no padding the layout's input rectangle
      // applies unchanged.
      ImGui::SetCursorPos(ImVec2(static_cast<float>(layout.input.left), static_cast<float>(layout.input.top)));
      ImGui::PushItemWidth(static_cast<float>(layout.input.width));
      ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImColour(settings.input_colour, alpha));
      ImGui::PushStyleColor(ImGuiCol_Text, ToImColour(settings.input_font.colour, alpha));
      ImGui::PushFont(AtlasFont(input_index));
      if (focus_input) ImGui::SetKeyboardFocusHere();
      focus_input = false;
      // AutoSelectAll selects the existing text whenever the line takes focus, so the first
      // keystroke replaces it.
      ImGui::InputText("##input", &answer.input, ImGuiInputTextFlags_AutoSelectAll);
      ImGui::PopFont();
      ImGui::PopStyleColor(2);
      ImGui::PopItemWidth();
    }
    // Three button slots, with empty labels skipped. Buttons are numbered from 1, leaving 0 for
    // Escape and the close request.
    for (int32_t b = 0; b < 3; ++b) {
      const std::string& label = request.labels[static_cast<size_t>(b)];
      if (label.empty()) continue;
      const RRect& r = layout.buttons[static_cast<size_t>(b)];
      ImGui::SetCursorPos(ImVec2(static_cast<float>(r.left), static_cast<float>(r.top)));
      ImGui::PushID(b);
      // The invisible button handles clicks and hover; its look is drawn by hand just after.
      if (ImGui::InvisibleButton("button", ImVec2(static_cast<float>(r.width), static_cast<float>(r.height))))
        pressed = b + 1;
      ImGui::PopID();
      // The hover and active queries refer to the last item submitted, which is still this button
      // after PopID. Picture 0 is normal, 1 is hovered and 2 is held down.
      const bool over = ImGui::IsItemHovered();
      const int picture = over && ImGui::IsItemActive() ? 2 : over ? 1 : 0;
      const ImVec2 from = ImGui::GetItemRectMin(), to = ImGui::GetItemRectMax();
      if (settings.buttons) {
        // The picture number picks one of the three button images; an empty image leaves that
        // state undrawn.
        const data::TBitmap32& image = (*settings.buttons)[static_cast<size_t>(picture)];
        if (!image.Empty()) list->AddImage(reinterpret_cast<ImTextureID>(screen_.ImageId(image)), from, to);
      } else {
        // The built-in button's brightness is 80 normally, 110 when hovered and 40 while held
        // down.
        const int light = picture == 2 ? 40 : picture == 1 ? 110 : 80;
        list->AddRectFilled(from, to, IM_COL32(light, light + 10, light + 40, alpha * 255), 3);
        list->AddRect(from, to, IM_COL32(170, 180, 220, alpha * 255), 3);
      }
      const std::string caption = ButtonCaption(label);
      // The caption is centred in the button rectangle, using mouse_colour while the pointer is
      // over it.
      const ImVec2 size = button_font->CalcTextSizeA(button_font->FontSize, FLT_MAX, 0, caption.c_str());
      const int32_t colour = over ? settings.mouse_colour : settings.button_font.colour;
      list->AddText(button_font, button_font->FontSize,
                    ImVec2(from.x + (to.x - from.x - size.x) / 2, from.y + (to.y - from.y - size.y) / 2),
                    ToImColour(colour, alpha), caption.c_str());
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    // A click in the same frame takes precedence over any key.
    if (!pressed) pressed = MessageKeys(request, events);
    if (pressed == 0) answer.input = kept;
    // The form closes as soon as any button is chosen.
    return pressed.has_value();
  });
  // A scripted run discards whatever the form gathered and returns the scripted answer instead.
  if (!player) return scripted_.Message(request, settings);
  answer.button = pressed.value_or(0);
  return answer;
}

int32_t CGuiFormPresenter::Menu(const std::vector<std::string>& items, std::optional<std::pair<int32_t, int32_t>> at) {
  const std::vector<int32_t> numbers = MenuNumbers(items);
  // -1 is the answer when the menu closes without a choice.
  int32_t chosen = -1;
  std::optional<ImVec2> place;
  if (at) place = ImVec2(static_cast<float>(at->first), static_cast<float>(at->second));
  bool done = false;
  const bool player = Run("show_menu", [&](const std::vector<InputEvent>& events) {
    // With no place given, the mouse position on the first frame is used and kept, so the menu
    // does not follow the pointer.
    if (!place) place = ImGui::GetIO().MousePos;
    ImGui::SetNextWindowPos(*place);
    ImGui::Begin("##menu", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove);
    for (size_t i = 0; i < items.size(); ++i) {
      if (numbers[i] < 0) {
        ImGui::Separator();
        continue;
      }
      // Per-index IDs keep items with the same text apart; a negative number draws a separator
      // instead of an item.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(items[i].c_str())) {
        chosen = numbers[i];
        done = true;
      }
      ImGui::PopID();
    }
    // A click anywhere outside the menu window closes it without a choice.
    const bool outside = ImGui::IsMouseClicked(0) && !ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImGui::End();
    // Escape or a close request also closes the menu; chosen keeps whatever was clicked in that
    // same frame.
    for (const InputEvent& e : events)
      if ((e.kind == InputEventKind::kKeyDown && e.code == kVkEscape) || e.kind == InputEventKind::kCloseRequest)
        done = true;
    return done || outside;
  });
  return player ? chosen : scripted_.Menu(items, at);
}

std::string CGuiFormPresenter::Highscores(const RScoreView& view) {
  std::string typed;
  const RScoreOptions& o = view.options;
  const platform::Size area = screen_.Area();
  const int font_index = FontIndex(o.font_name, o.font_size, o.font_style);
  const bool player = Run("highscore_show", [&](const std::vector<InputEvent>& events) {
    // Escape, Enter or a close request closes the table.
    bool closed = Closing(events);
    for (const InputEvent& e : events) {
      if (e.kind == InputEventKind::kKeyDown && (e.code == kVkEscape || e.code == kVkReturn)) closed = true;
      // Typing is taken only when the new score has a rank.
      if (view.new_rank <= 0) continue;
      // Backspace arrives as character 8 and removes the last byte. Characters from 32 to 255 are
      // appended as single bytes; higher codes are dropped.
      if (e.kind == InputEventKind::kCharacter && e.code == kVkBack && !typed.empty()) typed.pop_back();
      if (e.kind == InputEventKind::kCharacter && e.code >= 32 && e.code < 256) typed += static_cast<char>(e.code);
    }
    // Rows as tall as the table's font needs, the form growing with them.
    const float line = AtlasFont(font_index)->FontSize * 1.2f;
    // The width is at least 360 pixels, or 24 lines' worth, and never more than the area less 8. A
    // 20-pixel font gives 24-pixel lines and a width of 576. The height grows in the same way with
    // the number of ranks.
    const float width = std::min(std::max(360.0f, line * 24), static_cast<float>(area.width) - 8);
    const float height = std::min(std::max(300.0f, 60 + line * (kScoreRanks + 1)), static_cast<float>(area.height) - 8);
    // The form is centred again on every frame from the current width and height.
    ImGui::SetNextWindowPos(ImVec2((area.width - width) / 2, (area.height - height) / 2));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImColour(o.form_colour));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse;
    if (!o.border) flags |= ImGuiWindowFlags_NoTitleBar;
    ImGui::PushFont(AtlasFont(font_index));
    ImGui::Begin((o.caption + "##highscores").c_str(), nullptr, flags);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    if (view.background) {
      // Below the caption bar, stretched over the rest of the form.
      const float caption = o.border ? ImGui::GetFrameHeight() : 0;
      const ImVec2 from = Add(ImGui::GetWindowPos(), 0, caption);
      list->AddImage(reinterpret_cast<ImTextureID>(screen_.ImageId(*view.background)), from,
                     Add(from, ImGui::GetWindowSize().x, ImGui::GetWindowSize().y - caption));
    }
    // The ranks share the form's height less 60 pixels, which are kept for the margins and the
    // bottom line.
    const float row = (height - 60) / kScoreRanks;
    for (int32_t rank = 1; rank <= kScoreRanks; ++rank) {
      const RScoreEntry& entry = view.rows[static_cast<size_t>(rank - 1)];
      const ImU32 colour = ToImColour(rank == view.new_rank ? o.new_colour : o.other_colour);
      const float y = origin.y + 4 + (rank - 1) * row;
      // The new rank shows the typed text followed by "|" as a caret; a stored "<nobody>" is shown
      // as the options' nobody text.
      const std::string name = rank == view.new_rank ? typed + "|" : entry.name == "<nobody>" ? o.nobody : entry.name;
      const std::string score = std::to_string(entry.score);
      list->AddText(ImVec2(origin.x + 8, y), colour, (std::to_string(rank) + ".").c_str());
      list->AddText(ImVec2(origin.x + 40, y), colour, name.c_str());
      // Scores are right-aligned, 24 pixels in from the form's width.
      list->AddText(ImVec2(origin.x + width - 24 - ImGui::CalcTextSize(score.c_str()).x, y), colour, score.c_str());
    }
    const ImVec2 bottom = ImGui::CalcTextSize(o.bottom.c_str());
    // The bottom line is centred, shifted 8 pixels left, 56 pixels above the form's bottom edge.
    list->AddText(ImVec2(origin.x + (width - bottom.x) / 2 - 8, origin.y + height - 56), ToImColour(o.other_colour),
                  o.bottom.c_str());
    ImGui::End();
    ImGui::PopFont();
    ImGui::PopStyleColor();
    return closed;
  });
  return player ? typed : scripted_.Highscores(view);
}

void CGuiFormPresenter::Information(const data::GameInformation& info, const RRichText& text) {
  // Shown in a window of its own without freezing, it stays open over the game.
  if (!info.in_game_window && !info.freeze_game) {
    OpenInformation(info, text);
    if (!screen_.Interactive()) scripted_.Information(info, text);
    return;
  }
  const platform::Size area = screen_.Area();
  // The box and the fonts are worked out once, before the first frame.
  const RBox box = InformationBox(info, area.width, area.height);
  const TextFonts fonts = LoadTextFonts(text);
  RLaidOutText laid_out;
  const bool player = Run("show_info", [&](const std::vector<InputEvent>& events) {
    const bool open = DrawInformationWindow(info, text, box, fonts, laid_out);
    // The window closes on Escape, a close request or its own close box.
    return Escaping(events) || !open;
  });
  if (!player) scripted_.Information(info, text);
}

void CGuiFormPresenter::Splash(const RSplashView& view) {
  const RSplashSettings& s = view.settings;
  // Without interrupting, it stays open over the running game.
  if (!s.interrupt) {
    OpenSplash(view);
    if (!screen_.Interactive()) scripted_.Splash(view);
    return;
  }
  const platform::Size area = screen_.Area();
  // The start time drives both the delay and the picture's playback.
  const auto start = std::chrono::steady_clock::now();
  // The pointer is hidden for the whole splash and shown again after it.
  if (!s.cursor) screen_.HidePointer(true);
  const TextFonts fonts = LoadTextFonts(view.text);
  RLaidOutText laid_out;
  CSplashPicture picture(view);
  // While the picture is playing, even a scripted run keeps going until the splash stops, instead
  // of ending after two frames.
  const bool player = Run("a splash screen", [&](const std::vector<InputEvent>& events) {
    bool stopped = std::any_of(events.begin(), events.end(), [&](const InputEvent& e) { return StopsSplash(s, e); });
    const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The delay is in milliseconds; a delay of 0 or less never ends the splash on its own.
    if (view.delay > 0 && shown.count() >= view.delay) stopped = true;
    // Advance returning false means the picture has finished, which ends the splash.
    if (!picture.Advance(shown.count(), screen_.Interactive())) stopped = true;
    // The box is worked out again on every frame from the picture's current view.
    const RBox box = SplashBox(picture.View(), area.width, area.height);
    const bool open = DrawSplashWindow(picture.View(), box, picture.Texture(screen_), fonts, laid_out);
    return stopped || !open;
  }, picture.Playing() ? CFormFrames::Until::kClosed : CFormFrames::Until::kScripted);
  if (!s.cursor) screen_.HidePointer(false);
  if (!player) scripted_.Splash(view);
}

bool CGuiFormPresenter::WebPage(const std::string& address) {
  // A non-interactive screen gets the scripted answer.
  if (!screen_.Interactive()) return scripted_.WebPage(address);
  // Forgets browser processes that have already ended before starting another.
  std::erase_if(browsers_, [](int process) { return !platform::ProgramRunning(process); });
  // The address is passed to xdg-open as a single argument; a negative process number means the
  // start failed, and the result is false.
  const int process = platform::StartProgram("xdg-open", {address});
  if (process < 0) return false;
  browsers_.push_back(process);
  return true;
}

namespace {

// OK and Cancel at the window's bottom right; true when either was pressed.
bool OkCancel(bool& ok) {
  const float button = 72;
  // Two 72-pixel buttons are right-aligned, but never placed left of the current cursor, so in a
  // narrow window they do not overlap what came before.
  ImGui::SetCursorPosX(std::max(ImGui::GetWindowContentRegionMax().x - 2 * button - ImGui::GetStyle().ItemSpacing.x,
                                ImGui::GetCursorPosX()));
  // Assigning true to ok also makes the function return true.
  if (ImGui::Button("OK", ImVec2(button, 0))) return ok = true;
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(button, 0))) {
    ok = false;
    return true;
  }
  return false;
}

}  // namespace

int32_t CGuiFormPresenter::Colour(int32_t preset) {
  float rgb[3];
  // The preset is split into three components from 0 to 1, which the picker edits in place.
  ColourToRgb(preset, rgb);
  bool ok = false;
  const platform::Size area = screen_.Area();
  const bool player = Run("get_color", [&](const std::vector<InputEvent>& events) {
    BeginChooser("Color##chooser", area, 300, 330);
    // The picker is about as tall as wide; room is left for its value line
    // and the buttons.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The picker is as wide as the smaller of the width and the height less three lines, and at
    // least 64 pixels.
    ImGui::SetNextItemWidth(std::max(std::min(room.x, room.y - 3 * ImGui::GetFrameHeightWithSpacing()), 64.0f));
    ImGui::ColorPicker3("##colour", rgb, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_DisplayRGB);
    bool closed = OkCancel(ok);
    ImGui::End();
    // Enter accepts. Escape or a close request, tested afterwards, cancels, and wins if both
    // arrive in the same frame.
    if (KeyPressed(events, kVkReturn)) closed = ok = true;
    if (Escaping(events)) {
      closed = true;
      ok = false;
    }
    return closed;
  });
  if (!player) return scripted_.Colour(preset);
  // -1 means cancelled.
  return ok ? RgbToColour(rgb) : -1;
}

std::optional<std::string> CGuiFormPresenter::FileName(const RFileRequest& request) {
  const bool folders_only = request.kind == FileDialog::kDirectory;
  const std::vector<RFileFilter> filters = ParseFileFilter(request.filter);
  size_t filter = 0;
  std::filesystem::path folder = ChooserStartFolder(request.name);
  // The name without its folders, which games write with "\".
  std::string typed = folders_only ? std::string() : request.name.substr(request.name.find_last_of("\\/") + 1);
  std::vector<RFolderEntry> entries;
  // `stale` makes the next frame list the folder again.
  bool stale = true, ok = false;
  const char* title = request.kind == FileDialog::kSave ? "Save As##chooser"
                      : folders_only ? "Select Folder##chooser" : "Open##chooser";
  const platform::Size area = screen_.Area();
  const bool player = Run("the file chooser", [&](const std::vector<InputEvent>& events) {
    // The folder is listed again only after the folder or the filter changes. Folder mode lists
    // without a filter.
    if (stale) entries = ListFolder(folder, folders_only ? nullptr : &filters[filter], folders_only);
    stale = false;
    BeginChooser(title, area, 520, 380);
    if (!request.caption.empty()) ImGui::TextWrapped("%s", request.caption.c_str());
    // Up works only while the folder has a parent that differs from itself, which stops it at the
    // root.
    if (ImGui::Button("Up") && folder.has_parent_path() && folder.parent_path() != folder) {
      folder = folder.parent_path();
      stale = true;
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(folder.string().c_str());
    // Room is kept below the list for the name line, the filter and the buttons, or for the
    // buttons alone in folder mode.
    const float below = ImGui::GetFrameHeightWithSpacing() * (folders_only ? 1 : 3) + 4;
    bool chosen = false;
    if (ImGui::BeginChild("##entries", ImVec2(0, -below), true)) {
      for (size_t i = 0; i < entries.size(); ++i) {
        const RFolderEntry& entry = entries[i];
        // Folders are shown in brackets, and the "##" index keeps entries with the same name
        // apart.
        const std::string label = (entry.folder ? "[" + entry.name + "]" : entry.name) + "##" + std::to_string(i);
        if (ImGui::Selectable(label.c_str(), !entry.folder && entry.name == typed,
                              ImGuiSelectableFlags_AllowDoubleClick)) {
          // In folder mode a single click opens a folder; otherwise only a double-click does.
          if (entry.folder && (folders_only || ImGui::IsMouseDoubleClicked(0))) {
            folder /= entry.name;
            stale = true;
          } else if (!entry.folder) {
            typed = entry.name;
            // A double-click on a file accepts it at once.
            chosen = ImGui::IsMouseDoubleClicked(0);
          }
        }
      }
    }
    ImGui::EndChild();
    if (!folders_only) {
      ImGui::SetNextItemWidth(-1);
      ImGui::InputText("##name", &typed);
      ImGui::SetNextItemWidth(-1);
      if (ImGui::BeginCombo("##filter", filters[filter].description.c_str())) {
        for (size_t i = 0; i < filters.size(); ++i)
          if (ImGui::Selectable((filters[i].description + "##" + std::to_string(i)).c_str(), i == filter)) {
            filter = i;
            stale = true;
          }
        ImGui::EndCombo();
      }
    }
    bool closed = OkCancel(ok);
    ImGui::End();
    if (chosen || KeyPressed(events, kVkReturn)) closed = ok = true;
    if (Escaping(events)) {
      closed = true;
      ok = false;
    }
    // A file chooser needs a name to answer with.
    if (closed && ok && !folders_only && typed.empty()) closed = false;
    return closed;
  });
  if (!player) return scripted_.FileName(request);
  if (!ok) return std::nullopt;
  if (folders_only) return folder.string();
  const std::filesystem::path name(typed);
  // A typed absolute path is used as it is; a relative one is joined to the folder. Normalising
  // removes "." and "..", so "/home/a" with "../b.txt" gives "/home/b.txt".
  return (name.is_absolute() ? name : folder / name).lexically_normal().string();
}

std::optional<platform::ErrorFormResult> CGuiFormPresenter::ErrorForm(
    platform::CErrorMemo& memo, platform::IgnoreButton ignore, const std::function<void(const std::string&)>& copy) {
  // A non-interactive screen returns at once with no answer.
  if (!screen_.Interactive()) return std::nullopt;
  // Abort is the answer unless Ignore is pressed.
  platform::ErrorFormResult result = platform::ErrorFormResult::kAbort;
  std::string text = memo.Text();
  // The memo scrolls to its end once, on the first frame.
  bool scroll = true;
  const platform::Size area = screen_.Area();
  const bool player = Run("the error form", [&](const std::vector<InputEvent>& events) {
    BeginChooser("Error Messages##errors", area, 560, 320);
    const float buttons = ImGui::GetFrameHeightWithSpacing() + 4;
    if (ImGui::BeginChild("##memo", ImVec2(0, -buttons), true, ImGuiWindowFlags_HorizontalScrollbar)) {
      ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
      if (scroll) ImGui::SetScrollHereY(1.0f);
      scroll = false;
    }
    ImGui::EndChild();
    bool closed = false;
    // Ignore exists only when the caller shows it.
    if (ignore == platform::IgnoreButton::kShown && ImGui::Button("Ignore", ImVec2(72, 0))) {
      result = platform::ErrorFormResult::kIgnore;
      closed = true;
    }
    if (ignore == platform::IgnoreButton::kShown) ImGui::SameLine();
    if (ImGui::Button("Abort", ImVec2(72, 0))) closed = true;
    ImGui::SameLine();
    // Clear empties both the memo and the copy shown, and the form stays open.
    if (ImGui::Button("Clear", ImVec2(72, 0))) {
      memo.Clear();
      text.clear();
    }
    ImGui::SameLine();
    // Copy passes the memo's current text, and does nothing when no copy function was given.
    if (ImGui::Button("Copy", ImVec2(72, 0)) && copy) copy(memo.Text());
    ImGui::End();
    // Escape, a close request or Enter aborts, overriding an Ignore pressed in the same frame.
    if (Escaping(events) || KeyPressed(events, kVkReturn)) {
      result = platform::ErrorFormResult::kAbort;
      closed = true;
    }
    return closed;
  });
  // No answer unless the player gave one.
  if (!player) return std::nullopt;
  return result;
}

// Paused in a window, the game is held by the debug overlay (DrawOverlays);
// the scripted answers serve where no player can pause it.
DebugAction CGuiFormPresenter::Debug(CDebugState& state, const std::function<RDebugView()>& refresh) {
  // Every debug request is handed to the scripted presenter.
  return scripted_.Debug(state, refresh);
}

}  // namespace brixel::system
