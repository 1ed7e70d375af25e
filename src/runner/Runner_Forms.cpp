// The game window for the forms; see Runner_Forms.h.
#include "runner/Runner_Forms.h"

namespace brixel::runner {

void CRunnerFormScreen::Close() {
  // The game's picture back without the form, for games that draw nothing
  // until their next step.
  drawer_.Draw({}, false);
  drawer_.ReleaseBackground();
}

void CRunnerFormScreen::Poll(std::vector<platform::InputEvent>& events) {
  const size_t first = events.size();
  devices_.Poll(events);
  for (size_t i = first; i < events.size(); ++i) MouseToArea(events[i]);
}

void CRunnerFormScreen::UseWindowPixels(bool on) {
  if (on) graphics_.BeginWindowFrames();
  else graphics_.EndWindowFrames();
}

void CRunnerFormScreen::MouseToArea(platform::InputEvent& e) {
  // In window frames the area is the window's pixels, as the mouse's are.
  if (e.kind != platform::InputEventKind::kMouseMove || graphics_.InWindowFrames()) return;
  if (const auto point = graphics_.WindowToArea({static_cast<double>(e.x), static_cast<double>(e.y)})) {
    e.x = static_cast<int32_t>(point->x);
    e.y = static_cast<int32_t>(point->y);
  }
}

void CRunnerFormScreen::HidePointer(bool hidden) {
  platform::Window* window = graphics_.GameWindow();
  if (!window) return;
  if (hidden && !kept_cursor_) {
    kept_cursor_ = window->CurrentCursor();
    window->SetCursor(platform::Cursor::Hidden);
  } else if (!hidden && kept_cursor_) {
    window->SetCursor(*kept_cursor_);
    kept_cursor_.reset();
  }
}

}  // namespace brixel::runner
