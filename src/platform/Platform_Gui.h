// Dear ImGui for the runner's forms (dialogs, menus, the highscore table):
// one context, fed with the runner's own input events, whose frames come
// out as plain triangle batches that the graphics layer draws through the
// rendering layer. No window or GL header is needed by its users.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Platform_Input.h"
#include "platform/Platform_Render.h"

struct ImGuiContext;

namespace brixel::platform {

// Triangles (three vertices each, in area pixels) with one texture, clipped
// to `clip`. `texture` is what the user set as the font's or an image's id.
struct GuiBatch {
  intptr_t texture = 0;
  Rect clip;
  std::vector<Vertex> vertices;
};

class Gui {
 public:
  Gui();
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  // The font atlas as coverage bytes, width * height of them; the graphics
  // layer makes a texture of it and gives its id back.
  void FontCoverage(int& width, int& height, std::vector<uint8_t>& coverage);
  void SetFontTexture(intptr_t texture);
  // The atlas index of the font in `file` at `pixels`, added when new (at
  // most kMaxFonts of them); -1 when the file is no TrueType or OpenType
  // font that can be read. Once fonts were added, the atlas must be handed
  // to the graphics layer again before the next frame (FontsChanged).
  static constexpr int kMaxFonts = 24;
  int Font(const std::string& file, float pixels);
  // True once after fonts were added.
  bool TakeFontsChanged();

  // Starts a frame of an area of `size` pixels. Events are the runner's
  // (virtual-key codes, characters, mouse in area pixels). A key or mouse
  // button that changes twice within `events` (a quick tap or click) takes
  // its second change, and everything after it, into the next frame.
  void NewFrame(Size size, std::span<const InputEvent> events, float seconds);
  // Moving between a form's items without a mouse, in the frames from now
  // on: the arrow keys move, Enter or Space presses or toggles the item
  // (on a slider: takes it, the arrows then change it, Enter or Escape
  // let it go), Tab goes to the next item; and so do the gamepad's inputs
  // given with SetPadNavigation. Off unless a form asks for it (the game's
  // own forms read their keys themselves).
  struct RPadNavigation {
    bool up = false, down = false, left = false, right = false;
    bool activate = false, cancel = false;
    bool operator==(const RPadNavigation&) const = default;
  };
  void SetNavigation(bool on);
  // The gamepad's inputs held in the next frame.
  void SetPadNavigation(const RPadNavigation& pad) { pad_ = pad; }
  // Forgets the events still waiting for a frame (those of a form that
  // closed) and lets go of every key and button held: their releases go to
  // the game, and the next form must not find them still held.
  void DropWaitingEvents();
  // Ends the frame: what it draws, in order.
  std::vector<GuiBatch> Render();

 private:
  void BuildAtlasOnce();

  ImGuiContext* context_ = nullptr;
  bool atlas_built_ = false;
  bool navigation_ = false;
  RPadNavigation pad_;
  std::optional<intptr_t> font_texture_;  // as last set
  struct RLoadedFont {
    std::string file;
    float pixels = 0;
    int index = -1;
  };
  std::vector<RLoadedFont> fonts_;
  bool fonts_changed_ = false;
  // Events that wait for a later frame, in the order they came.
  static constexpr int kKeyCount = 512;
  static constexpr size_t kMostWaitingEvents = 4096;
  std::vector<InputEvent> waiting_;
  static size_t EventsForThisFrame(const std::vector<InputEvent>& queue);
};

}  // namespace brixel::platform
