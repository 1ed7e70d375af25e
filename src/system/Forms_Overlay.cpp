// The forms open over the running game, and the picture of a splash screen;
// see Support_Forms_Gui.h.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "system/Support_Forms_Draw.h"
#include "system/Support_Forms_Gui.h"

namespace brixel::system {

namespace {

using platform::InputEvent;
using platform::InputEventKind;
using Clock = std::chrono::steady_clock;

constexpr int32_t kVkPause = 19, kVkF1 = 112, kVkF10 = 121, kVkF12 = 123;


bool Inside(const RBox& box, ImVec2 point) {
  return point.x >= static_cast<float>(box.left) && point.y >= static_cast<float>(box.top) &&
         point.x < static_cast<float>(box.left + box.width) && point.y < static_cast<float>(box.top + box.height);
}

}  // namespace

// --- The picture of a splash screen ------------------------------------------------

CSplashPicture::CSplashPicture(const RSplashView& view) : view_(view) {}

bool CSplashPicture::ReadFrame(bool loop) {
  platform::VideoFrame frame;
  const double previous = next_time_;
  if (!view_.video->Next(frame)) {
    if (!loop || !view_.video->Rewind() || !view_.video->Next(frame)) return false;
    // The next round starts when the last frame of this one has had its time.
    round_start_ += static_cast<int64_t>((previous + interval_) * 1000);
  } else if (frame.time > previous) {
    interval_ = frame.time - previous;
  }
  next_.width = frame.width;
  next_.height = frame.height;
  next_.pixels = std::move(frame.bgra);
  next_time_ = frame.time;
  next_ready_ = true;
  return true;
}

bool CSplashPicture::Advance(int64_t milliseconds, bool real_time) {
  if (!view_.video) return true;
  if (!real_time) {
    // The first frame is shown first; then one more each call.
    if (!started_) return started_ = true;
    if (!ReadFrame(false)) return false;
    view_.image = std::move(next_);
    next_ready_ = false;
    fresh_ = true;
    return true;
  }
  // The frames whose time has come, the last of them shown: a slow
  // machine skips frames rather than slowing the video down.
  for (int frames = 0; frames < 64; ++frames) {
    const auto due = [&] { return round_start_ + static_cast<int64_t>(next_time_ * 1000); };
    // At the end the last frame stays for as long as the others did.
    if (!next_ready_ && !ReadFrame(view_.loop)) return milliseconds < due() + static_cast<int64_t>(interval_ * 1000);
    if (due() > milliseconds) break;
    view_.image = std::move(next_);
    next_ready_ = false;
    fresh_ = true;
  }
  return true;
}

intptr_t CSplashPicture::Texture(IFormScreen& screen) {
  if (view_.kind == SplashKind::kText) return 0;
  if (!view_.video) return screen.ImageId(view_.image);
  if (fresh_ || texture_ == 0) texture_ = screen.StreamImage(view_.image);
  fresh_ = false;
  return texture_;
}

// --- The forms open over the game -----------------------------------------------

struct CGuiFormPresenter::ROverlays {
  struct RInformation {
    data::GameInformation info;
    RRichText text;
    TextFonts fonts;
    RLaidOutText laid_out;
  };
  struct RSplash {
    explicit RSplash(const RSplashView& view) : picture(view) {}
    CSplashPicture picture;
    TextFonts fonts;
    RLaidOutText laid_out;
    int64_t start = 0;  // milliseconds, on the overlays' clock
    RBox box;
  };
  std::optional<RInformation> information;
  std::optional<RSplash> splash;
  CDebugState* debug = nullptr;
  std::function<RDebugView()> refresh;
  std::function<void(bool)> hold_heard;  // told when HoldStep starts or stops holding
  bool told_held = false;
  RDebugView view;
  bool read_again = true;
  std::string new_watch;
  std::vector<InputEvent> pending;  // for the next frame
  std::set<int32_t> taken_keys;     // down, taken: their release is taken too
  uint32_t taken_buttons = 0;
  bool want_mouse = false, want_keyboard = false;  // as the last frame left them
  std::vector<ImRect> windows;                     // where the last frame drew them
  bool holding = false;                            // the held game's picture is kept
  bool pointer_hidden = false;
  ImVec2 mouse{-1, -1};
  Clock::time_point last_frame = Clock::now();
  // The overlays' clock: the wall clock with a player; headless, the game
  // time of the frames drawn, so that nothing waits.
  Clock::time_point created = Clock::now();
  int64_t game_time = 0;
  std::function<int64_t()> step_length;
  int64_t Now(bool real_time) const {
    if (!real_time) return game_time;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - created).count();
  }

  bool Shown() const { return information || splash || (debug && debug->shown); }
  bool Held() const { return debug && debug->paused; }
  // The pointer is over one of the forms (or dragging in one).
  bool Pointed() const {
    if (!Shown()) return false;
    return want_mouse || std::any_of(windows.begin(), windows.end(), [this](const ImRect& r) { return r.Contains(mouse); });
  }
};

CGuiFormPresenter::CGuiFormPresenter(IFormScreen& screen, platform::Gui& gui, CScriptedFormPresenter& scripted,
                                     platform::IFrameHost& host)
    : screen_(screen), gui_(gui), scripted_(scripted), host_(host), overlays_(std::make_unique<ROverlays>()) {}

CGuiFormPresenter::~CGuiFormPresenter() {
  if (overlays_->pointer_hidden) screen_.HidePointer(false);
  if (overlays_->holding) screen_.Hold(false);
  if (overlays_->told_held && overlays_->hold_heard) overlays_->hold_heard(false);
}

void CGuiFormPresenter::OpenInformation(const data::GameInformation& info, const RRichText& text) {
  overlays_->information = ROverlays::RInformation{info, text, LoadTextFonts(text), {}};
}

void CGuiFormPresenter::OpenSplash(const RSplashView& view) {
  ROverlays& o = *overlays_;
  o.splash.emplace(view);
  o.splash->start = o.Now(screen_.Interactive());
  o.splash->fonts = LoadTextFonts(view.text);
  const bool hide = !view.settings.cursor;
  if (hide != o.pointer_hidden) screen_.HidePointer(hide);
  o.pointer_hidden = hide;
}

void CGuiFormPresenter::SetDebug(CDebugState* state, std::function<RDebugView()> refresh) {
  overlays_->debug = state;
  overlays_->refresh = std::move(refresh);
}

void CGuiFormPresenter::SetDebugHold(std::function<void(bool held)> held) {
  overlays_->hold_heard = std::move(held);
}

void CGuiFormPresenter::SetStepLength(std::function<int64_t()> milliseconds) {
  overlays_->step_length = std::move(milliseconds);
}

bool CGuiFormPresenter::OverlaysOpen() const { return overlays_->Shown(); }

void CGuiFormPresenter::TakeInput(std::vector<InputEvent>& events) {
  ROverlays& o = *overlays_;
  if (!o.Shown() && !o.debug) return;
  std::erase_if(events, [&](const InputEvent& event) {
    InputEvent e = event;
    screen_.MouseToArea(e);
    if (e.kind == InputEventKind::kMouseMove) o.mouse = ImVec2(static_cast<float>(e.x), static_cast<float>(e.y));
    const bool taken = Takes(e);
    if (o.Shown()) o.pending.push_back(e);
    return taken;
  });
}

bool CGuiFormPresenter::Takes(const InputEvent& e) {
  ROverlays& o = *overlays_;
  CDebugState* d = o.debug;
  const auto close_splash = [&] {
    o.splash.reset();
    if (o.pointer_hidden) screen_.HidePointer(false);
    o.pointer_hidden = false;
  };
  switch (e.kind) {
    case InputEventKind::kKeyDown: {
      bool take = o.Held() || o.want_keyboard;
      if (d && e.code == kVkF12) {
        d->shown = !d->shown;
        // Hidden, it holds nothing.
        if (!d->shown) d->paused = d->pause_requested = false;
        o.read_again = take = true;
      } else if (d && e.code == kVkPause && screen_.Interactive()) {
        d->shown = true;
        if (d->paused) d->paused = false;
        else d->pause_requested = true;
        take = true;
      } else if (d && e.code == kVkF10 && d->paused) {
        d->step_once = take = true;
      } else if (o.want_keyboard) {
        // Typed into a line of the debug overlay.
      } else if (o.information && (e.code == kVkEscape || e.code == kVkF1)) {
        o.information.reset();
        take = true;
      } else if (o.splash && o.splash->picture.View().settings.stop_key) {
        close_splash();
        take = true;
      }
      if (take) o.taken_keys.insert(e.code);
      return take;
    }
    case InputEventKind::kKeyUp: return o.taken_keys.erase(e.code) > 0;
    case InputEventKind::kCharacter: return o.Held() || o.want_keyboard;
    case InputEventKind::kButtonDown: {
      bool take = o.Held() || o.Pointed();
      if (o.splash && o.splash->picture.View().settings.stop_mouse && Inside(o.splash->box, o.mouse)) {
        close_splash();
        take = true;
      }
      if (take && e.code >= 1 && e.code <= 3) o.taken_buttons |= 1u << e.code;
      return take;
    }
    case InputEventKind::kButtonUp: {
      const uint32_t bit = e.code >= 1 && e.code <= 3 ? 1u << e.code : 0;
      const bool take = (o.taken_buttons & bit) != 0;
      o.taken_buttons &= ~bit;
      return take;
    }
    case InputEventKind::kWheelUp:
    case InputEventKind::kWheelDown: return o.Held() || o.Pointed();
    case InputEventKind::kCloseRequest:
      // The held game runs no step that could see the close button: it ends
      // now, as with End game, and no Escape is left for a later Continue.
      if (!o.Held()) return false;
      d->end_game = true;
      return true;
    default: return false;
  }
}

void CGuiFormPresenter::DrawOverlays(OverlayFrame frame) {
  ROverlays& o = *overlays_;
  const bool running = frame == OverlayFrame::kRunning;
  // A new frame of the game replaces the held picture.
  if (running && o.holding) {
    screen_.Hold(false);
    o.holding = false;
  }
  if (!o.Shown() || busy_) {
    o.pending.clear();
    o.want_mouse = o.want_keyboard = false;
    o.windows.clear();
    return;
  }
  busy_ = true;
  o.game_time += o.step_length ? o.step_length() : 1000 / 30;
  // Watches run game code: read before the frame starts (frames cannot nest).
  if (o.debug && o.debug->shown && o.refresh && (running || o.read_again)) {
    o.view = o.refresh();
    o.read_again = false;
  }
  if (gui_.TakeFontsChanged()) screen_.RefreshFonts(gui_);
  const float seconds = std::chrono::duration<float>(Clock::now() - o.last_frame).count();
  o.last_frame = Clock::now();
  gui_.NewFrame(screen_.Area(), o.pending, std::clamp(seconds, 0.001f, 0.25f));
  o.pending.clear();
  DrawOpenForms(frame);
  const std::vector<platform::GuiBatch> batches = gui_.Render();
  o.want_mouse = ImGui::GetIO().WantCaptureMouse;
  o.want_keyboard = ImGui::GetIO().WantTextInput;
  o.windows.clear();
  for (const ImGuiWindow* window : GImGui->Windows)
    if (window->Active && !window->Hidden) o.windows.push_back(window->Rect());
  busy_ = false;
  if (running && o.debug && o.debug->pause_requested) {
    o.debug->pause_requested = false;
    o.debug->paused = true;
  }
  // The game's own frame, still without the forms, is the held picture.
  if (running && o.Held() && !o.holding) {
    screen_.Hold(true);
    o.holding = true;
  }
  screen_.DrawOver(batches);
}

void CGuiFormPresenter::DrawOpenForms(OverlayFrame) {
  ROverlays& o = *overlays_;
  const platform::Size area = screen_.Area();
  if (o.debug && o.debug->shown) {
    CDebugState& d = *o.debug;
    // A small game's overlay keeps close together; the game shows around it.
    const bool small = area.width < 480 || area.height < 360;
    const float margin = 8.0f;
    if (small) {
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 3));
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(3, 1));
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 2));
    }
    ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(560.0f, static_cast<float>(area.width) - 2 * margin),
                                    std::min(340.0f, static_cast<float>(area.height) - 2 * margin)),
                             ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Debug##overlay", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
    const RDebugPanelInput input = DrawDebugPanel(d, o.view, d.paused, o.new_watch);
    ImGui::End();
    if (small) ImGui::PopStyleVar(3);
    if (input.changed) o.read_again = true;
    if (input.pause && d.paused) d.paused = false;
    else if (input.pause) d.pause_requested = true;
    if (input.step) d.step_once = true;
    if (input.end_game) d.end_game = true;
  }
  if (o.information) {
    ROverlays::RInformation& i = *o.information;
    const RBox box = InformationBox(i.info, area.width, area.height);
    if (!DrawInformationWindow(i.info, i.text, box, i.fonts, i.laid_out)) o.information.reset();
  }
  if (o.splash) {
    ROverlays::RSplash& s = *o.splash;
    const int64_t shown = o.Now(screen_.Interactive()) - s.start;
    bool ended = !s.picture.Advance(shown, screen_.Interactive());
    const RSplashView& view = s.picture.View();
    if (view.delay > 0 && shown >= view.delay) ended = true;
    s.box = SplashBox(view, area.width, area.height);
    if (!DrawSplashWindow(view, s.box, s.picture.Texture(screen_), s.fonts, s.laid_out)) ended = true;
    if (ended) {
      o.splash.reset();
      if (o.pointer_hidden) screen_.HidePointer(false);
      o.pointer_hidden = false;
    }
  }
}

bool CGuiFormPresenter::HoldStep() {
  ROverlays& o = *overlays_;
  CDebugState* d = o.debug;
  bool held = d && d->paused;
  if (held && d->step_once) {
    d->step_once = false;
    held = false;
  }
  if (held != o.told_held) {
    o.told_held = held;
    if (o.hold_heard) o.hold_heard(held);
  }
  if (held) DrawOverlays(OverlayFrame::kHeld);
  return held;
}

}  // namespace brixel::system
