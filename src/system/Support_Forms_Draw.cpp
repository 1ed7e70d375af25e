// Drawing pieces the forms share; see Support_Forms_Draw.h.
#include "system/Support_Forms_Draw.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

#include <imgui_stdlib.h>

#include "code/Function_Main.h"

namespace brixel::system {

using platform::InputEvent;
using platform::InputEventKind;

// Turns a colour stored with red in its lowest byte, green in the next and blue in the third into
// ImGui's packed form. Alpha runs from 0 to 1 and is scaled to 0–255, so the default of 1 gives an
// opaque colour. For example, 0x0000FF becomes red 255, green 0, blue 0.
ImU32 ToImColour(int32_t bgr, float alpha) {
  return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, static_cast<int>(alpha * 255));
}

// Returns a new point shifted by x and y and leaves `a` as it was; the drawing code builds every
// corner and text position from an origin with it.
ImVec2 Add(ImVec2 a, float x, float y) { return ImVec2(a.x + x, a.y + y); }

// True when any event this frame is a close request or a key-down of Escape; how many such events
// there are, and in what order, makes no difference.
bool Escaping(const std::vector<InputEvent>& events) {
  return std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
    return e.kind == InputEventKind::kCloseRequest || (e.kind == InputEventKind::kKeyDown && e.code == kVkEscape);
  });
}

namespace {

// Points to pixels of the form's font (96 pixels an inch).
float PixelSize(const RTextStyle& style) { return static_cast<float>(style.half_points) / 3 * 2; }

}  // namespace

// Formatted text from the window's cursor, `width` wide.
void DrawRichText(const RRichText& text, float width, const StyleFaces& faces, RLaidOutText& laid_out) {
  // The measure given to the layout. A run's width is the font's advance for the string at the
  // face's size, plus one pixel when bold is faked by drawing twice. A line's height is 1.25 times
  // the face size, so a 16-pixel face gives 20-pixel lines.
  const RTextMeasure measure{
      [&faces](std::string_view s, const RTextStyle& style) {
        const RStyleFace face = faces(style);
        return face.font->CalcTextSizeA(face.size, FLT_MAX, 0, s.data(), s.data() + s.size()).x +
               (face.fake_bold ? 1.0f : 0.0f);
      },
      [&faces](const RTextStyle& style) { return faces(style).size * 1.25f; }};
  // The cached layout is rebuilt only when the width differs; the initial width of -1 forces a
  // layout on the first call. A caller that shows a different text or set of faces must start from
  // a fresh RLaidOutText.
  if (laid_out.width != width) laid_out = {width, LayoutRichText(text, width, measure)};
  const RTextLayout& layout = laid_out.layout;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Only the lines in sight are drawn, so a long text scrolls as fast as a short one.
  const float seen_top = list->GetClipRectMin().y, seen_bottom = list->GetClipRectMax().y;
  for (const RPlacedText& piece : layout.pieces) {
    // Piece positions are relative to the cursor at entry; a piece lying wholly below or above the
    // clip rectangle is skipped.
    if (origin.y + piece.top > seen_bottom || origin.y + piece.top + piece.height < seen_top) continue;
    const RStyleFace face = faces(piece.style);
    const float size = face.size;
    // Each piece is set at the bottom of its line box: top plus height, less the face's line
    // height. With a 25-pixel line and a 16-pixel face (20-pixel line height), the text starts 5
    // pixels below the line's top.
    const ImVec2 at = Add(origin, piece.x, piece.top + piece.height - size * 1.25f);
    const char* begin = piece.text.data();
    const char* end = begin + piece.text.size();
    // A negative background means none. Otherwise a box as wide as the piece and one face line
    // tall is filled behind the text.
    if (piece.style.background >= 0)
      list->AddRectFilled(at, Add(at, piece.width, size * 1.25f), ToImColour(piece.style.background));
    const ImU32 colour = ToImColour(piece.style.colour);
    // Remembers the vertex count before the text, so that the italic shear below moves only this
    // piece's glyphs, including the second pass of a faked bold.
    const int first = list->VtxBuffer.Size;
    list->AddText(face.font, size, at, colour, begin, end);
    if (face.fake_bold) list->AddText(face.font, size, Add(at, 1, 0), colour, begin, end);
    // Faked italic shears each new vertex to the right by a fifth of its height above the line at
    // at.y + size. The bottom stays put and the top leans over: at size 16, a vertex at at.y moves
    // 3.2 pixels.
    if (face.fake_italic)
      for (int v = first; v < list->VtxBuffer.Size; ++v) list->VtxBuffer[v].pos.x += (at.y + size - list->VtxBuffer[v].pos.y) * 0.2f;
    // The underline runs one face size below the top of the text, across the piece's full width.
    if (piece.style.underline) list->AddLine(Add(at, 0, size), Add(at, piece.width, size), colour);
  }
  // Reserves the text's whole area as one item, so that the window's scrolling and any following
  // items account for its height. It is at least one pixel tall, so an empty text still places an
  // item.
  ImGui::Dummy(ImVec2(width, std::max(layout.height, 1.0f)));
}

ImFont* AtlasFont(int index) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // An index out of range, including the -1 a failed font search gives, falls back to the font
  // ImGui is currently using.
  return index >= 0 && index < atlas->Fonts.Size ? atlas->Fonts[index] : ImGui::GetFont();
}

// Only the font name, size in half points, bold and italic are compared. Runs that differ only in
// colour, background or underline therefore share one loaded font.
bool SameFace(const RTextStyle& a, const RTextStyle& b) {
  return a.font == b.font && a.half_points == b.half_points && a.bold == b.bold && a.italic == b.italic;
}


// The function holds `fonts` by reference, so that list must outlive it. The first entry with the
// same face and a valid index is drawn at that font's own size, with nothing faked. Otherwise the
// current ImGui font is drawn at the style's pixel size (24 half points give 16 pixels), with bold
// and italic faked.
StyleFaces FacesOf(const TextFonts& fonts) {
  return [&fonts](const RTextStyle& style) {
    for (const auto& [known, index] : fonts)
      if (index >= 0 && SameFace(known, style)) return RStyleFace{AtlasFont(index), AtlasFont(index)->FontSize, false, false};
    return RStyleFace{ImGui::GetFont(), PixelSize(style), style.bold, style.italic};
  };
}


// Only key-down events with exactly this virtual-key code count; character events never do.
bool KeyPressed(const std::vector<InputEvent>& events, int32_t code) {
  return std::any_of(events.begin(), events.end(),
                     [code](const InputEvent& e) { return e.kind == InputEventKind::kKeyDown && e.code == code; });
}

// A chooser's window in the middle of the area, at most `width` x `height`.
void BeginChooser(const char* title, platform::Size area, float width, float height) {
  // The window is kept 8 pixels smaller than the area, which leaves a 4-pixel margin on each side
  // once it is centred. For an area 400 wide and a width of 520, w is 392 and the left edge is at
  // 4.
  const float w = std::min(width, static_cast<float>(area.width) - 8);
  const float h = std::min(height, static_cast<float>(area.height) - 8);
  // Position and size apply only when the window appears, so the player may move or resize it for
  // the rest of that opening.
  ImGui::SetNextWindowPos(ImVec2((static_cast<float>(area.width) - w) / 2, (static_cast<float>(area.height) - h) / 2),
                          ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Appearing);
  // The window is left open: the caller draws its contents and must call ImGui::End itself.
  ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
}


// Acts on the window of the Begin currently in progress, so it must be called between Begin and
// End.
void KeepInFront() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

bool DrawInformationWindow(const data::GameInformation& info, const RRichText& text, const RBox& box,
                           const TextFonts& fonts, RLaidOutText& laid_out) {
  // Only a window of its own that has a border gets a title bar, a close box and the freedom to be
  // moved; otherwise the window is fixed and has no title.
  const bool own_window = !info.in_game_window && info.show_border;
  bool open = true;
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(box.left), static_cast<float>(box.top)), ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(box.width), static_cast<float>(box.height)), ImGuiCond_Appearing);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
  if (!own_window) flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
  if (!info.sizeable) flags |= ImGuiWindowFlags_NoResize;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImColour(info.background_colour));
  // The "##information" suffix keeps the window's identity the same whatever its caption says.
  // Without a close box, `open` stays true.
  ImGui::Begin((info.caption + "##information").c_str(), own_window ? &open : nullptr, flags);
  if (info.stay_on_top) KeepInFront();
  // The text gets at least 16 pixels of width, so a tiny window still lays it out.
  DrawRichText(text, std::max(ImGui::GetContentRegionAvail().x, 16.0f), FacesOf(fonts), laid_out);
  ImGui::End();
  ImGui::PopStyleColor();
  return open;
}

bool DrawSplashWindow(const RSplashView& view, const RBox& box, intptr_t picture, const TextFonts& fonts,
                      RLaidOutText& laid_out) {
  const RSplashSettings& s = view.settings;
  // A splash that is full screen (by the view or by its settings) or shown in the main window
  // fills its box with no frame of its own.
  const bool own_box = !(view.full_screen || s.full_screen || s.main);
  const bool titled = own_box && s.border;
  bool open = true;
  // Position and size are set on every frame, so the window follows the box, for instance when a
  // video frame changes the box.
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(box.left), static_cast<float>(box.top)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(box.width), static_cast<float>(box.height)));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove;
  if (!titled) flags |= ImGuiWindowFlags_NoTitleBar;
  // Only a text splash may scroll.
  if (view.kind != SplashKind::kText) flags |= ImGuiWindowFlags_NoScrollbar;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImColour(s.colour));
  // A border shows only on an own box that asks for one. Boxes that are not their own lose their
  // padding, so the picture reaches the edges. The three style values pushed here are popped
  // together after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, own_box && s.border ? 1.0f : 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, own_box ? ImGui::GetStyle().WindowPadding : ImVec2(0, 0));
  // A close box appears only when there is a title bar and the settings ask for it.
  ImGui::Begin((s.caption + "##splash").c_str(), titled && s.close_button ? &open : nullptr, flags);
  if (s.top) KeepInFront();
  const ImVec2 from = ImGui::GetCursorScreenPos();
  const ImVec2 room = ImGui::GetContentRegionAvail();
  if (view.kind != SplashKind::kText) {
    // The content region in screen pixels is truncated to whole numbers, and SplashImageBox places
    // the picture within it.
    const RBox inner{static_cast<int32_t>(from.x), static_cast<int32_t>(from.y), static_cast<int32_t>(room.x),
                     static_cast<int32_t>(room.y)};
    const RBox image = SplashImageBox(view, inner);
    // A texture of 0 draws nothing.
    if (picture != 0)
      ImGui::GetWindowDrawList()->AddImage(
          reinterpret_cast<ImTextureID>(picture), ImVec2(static_cast<float>(image.left), static_cast<float>(image.top)),
          ImVec2(static_cast<float>(image.left + image.width), static_cast<float>(image.top + image.height)));
  } else {
    // Fills the content region with the text's background. The height is kept at 0 or more, so an
    // overfull window never gets an inverted rectangle.
    ImGui::GetWindowDrawList()->AddRectFilled(from, Add(from, room.x, std::max(room.y, 0.0f)),
                                              ToImColour(view.background));
    DrawRichText(view.text, std::max(room.x, 16.0f), FacesOf(fonts), laid_out);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
  return open;
}

RDebugPanelInput DrawDebugPanel(CDebugState& state, const RDebugView& view, bool paused, std::string& new_watch) {
  // All flags start false; only this frame's widgets set them.
  RDebugPanelInput input;
  // Wrapped, not cut, in a small game's window.
  ImGui::TextWrapped("Room %s   step %lld   %d fps   %d instances%s", view.room.c_str(),
                     static_cast<long long>(view.step), view.fps, view.instance_count, paused ? "   (paused)" : "");
  ImGui::SetNextItemWidth(std::min(200.0f, ImGui::GetContentRegionAvail().x));
  input.changed |= ImGui::InputTextWithHint("##filter", "search instances", &state.filter);
  // The watch list takes a quarter of the height (two to four lines); the
  // watch line and the buttons follow it.
  const float line = ImGui::GetFrameHeightWithSpacing();
  // The watch list takes a quarter of the remaining height, kept between two and four lines. With
  // 400 pixels left and 25-pixel lines, that is 100 clamped to 50–100, so 100; `bottom` is then
  // 100 + 50 + 8 = 158.
  const float watches = std::clamp(ImGui::GetContentRegionAvail().y / 4, line * 2, line * 4);
  const float bottom = watches + line * 2 + 8;
  // The instance list takes half the width; the variable list takes the rest through its width of
  // 0.
  const float half = ImGui::GetContentRegionAvail().x / 2;
  // A line wider than its list (a small game's) scrolls sideways, never cut.
  if (ImGui::BeginChild("##instances", ImVec2(half, -bottom), true, ImGuiWindowFlags_HorizontalScrollbar)) {
    for (const RDebugInstance& i : view.instances) {
      const std::string label = std::to_string(i.id) + "  " + i.object + "  (" + code::FormatReal(i.x) + ", " +
                                code::FormatReal(i.y) + ")  depth " + code::FormatReal(i.depth);
      // The highlighted row is the selected id; clicking a row selects it and asks the caller to
      // read the game again.
      if (ImGui::Selectable(label.c_str(), i.id == state.selected)) {
        state.selected = i.id;
        input.changed = true;
      }
    }
  }
  ImGui::EndChild();
  ImGui::SameLine();
  if (ImGui::BeginChild("##variables", ImVec2(0, -bottom), true, ImGuiWindowFlags_HorizontalScrollbar)) {
    for (const RDebugVariable& v : view.variables) ImGui::Text("%s = %s", v.name.c_str(), v.value.c_str());
  }
  ImGui::EndChild();
  if (ImGui::BeginChild("##watches", ImVec2(0, watches), true)) {
    // Removing a watch shifts the later ones down, so the loop stops right after a removal,
    // popping its ID first to keep the ID stack balanced. The remaining rows are drawn again on
    // the next frame.
    for (size_t w = 0; w < state.watches.size(); ++w) {
      ImGui::PushID(static_cast<int>(w));
      if (ImGui::SmallButton("x")) {
        state.RemoveWatch(w);
        ImGui::PopID();
        input.changed = true;
        break;
      }
      ImGui::SameLine();
      ImGui::Text("%s = %s", state.watches[w].expression.c_str(), state.watches[w].value.c_str());
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
  // A width of -80 leaves 80 pixels beside the line for the Watch button.
  ImGui::SetNextItemWidth(-80);
  const bool entered =
      ImGui::InputTextWithHint("##watch", "expression to watch", &new_watch, ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine();
  // Either the button or Enter adds the watch. Empty text is ignored, and the line is cleared
  // after each add.
  if ((ImGui::Button("Watch") || entered) && !new_watch.empty()) {
    state.AddWatch(new_watch);
    new_watch.clear();
    input.changed = true;
  }
  input.pause = ImGui::Button(paused ? "Continue" : "Pause");
  ImGui::SameLine();
  // Step appears only while paused, and SameLine is called only then, so End game stays on the
  // same row whether or not Step is shown.
  if (paused) input.step = ImGui::Button("Step");
  if (paused) ImGui::SameLine();
  input.end_game = ImGui::Button("End game");
  return input;
}

}  // namespace brixel::system
