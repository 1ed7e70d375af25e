// Drawing pieces the forms share, modal or open over the running game
// (Support_Forms_Gui.h, Forms_Overlay.cpp): colours, formatted text, and the
// windows of the game information, a splash screen and the debug panel.
// Each draws into the ImGui frame in progress; none waits.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform_Input.h"
#include "platform/Platform_Render.h"
#include "system/Debug_Form.h"
#include "system/Info_Text.h"
#include "system/Splash_Main.h"

namespace brixel::system {

constexpr int32_t kVkBack = 8, kVkReturn = 13, kVkEscape = 27, kVkControl = 17;

ImU32 ToImColour(int32_t bgr, float alpha = 1);
ImVec2 Add(ImVec2 a, float x, float y);
// Escape pressed or the window's close button.
bool Escaping(const std::vector<platform::InputEvent>& events);
bool KeyPressed(const std::vector<platform::InputEvent>& events, int32_t code);

// The lines of a text, laid out again only when the width changes.
struct RLaidOutText {
  float width = -1;
  RTextLayout layout;
};

// How a style is drawn: in the desktop's font of its name, size and weight
// when one was loaded, else in the forms' own font scaled, with bold drawn
// twice a pixel apart and italic sheared.
struct RStyleFace {
  ImFont* font = nullptr;
  float size = 13;
  bool fake_bold = false;
  bool fake_italic = false;
};
using StyleFaces = std::function<RStyleFace(const RTextStyle&)>;
// Each face of a text with the atlas index of its font (-1: none found).
using TextFonts = std::vector<std::pair<RTextStyle, int>>;

// Formatted text from the window's cursor, `width` wide.
void DrawRichText(const RRichText& text, float width, const StyleFaces& faces, RLaidOutText& laid_out);
// The atlas font of that index, or ImGui's own.
ImFont* AtlasFont(int index);
bool SameFace(const RTextStyle& a, const RTextStyle& b);
StyleFaces FacesOf(const TextFonts& fonts);

// A chooser's window in the middle of the area, at most `width` x `height`.
void BeginChooser(const char* title, platform::Size area, float width, float height);

// Keeps the window being drawn in front of every other (stay on top).
void KeepInFront();

// The game information window at `box`; false once its close button was
// pressed.
bool DrawInformationWindow(const data::GameInformation& info, const RRichText& text, const RBox& box,
                           const TextFonts& fonts, RLaidOutText& laid_out);

// A splash screen at `box`, its picture (image or video frame) the texture
// `picture` (0 for text); false once its close button was pressed.
bool DrawSplashWindow(const RSplashView& view, const RBox& box, intptr_t picture, const TextFonts& fonts,
                      RLaidOutText& laid_out);

// What the player did in the debug panel this frame.
struct RDebugPanelInput {
  bool changed = false;  // filter, choice or watches: read the game again
  bool pause = false;    // Pause or Continue pressed
  bool step = false;
  bool end_game = false;
};

// The debug panel: the room line, the searchable instances, the chosen
// one's variables, the watches and the buttons. `paused` names the pause
// button (Pause or Continue); `new_watch` is the text of the watch line.
RDebugPanelInput DrawDebugPanel(CDebugState& state, const RDebugView& view, bool paused, std::string& new_watch);

}  // namespace brixel::system
