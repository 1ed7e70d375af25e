// The game window in a browser: the page's canvas, drawn with WebGL 2 (the
// OpenGL ES 3.0 of the web, which the OpenGL render device draws through),
// or offscreen a canvas of its own that the page never shows. The page's
// style scales the canvas's picture to fill the page at the game's aspect,
// so the window's size is the picture's size in pixels. A page has no
// place, border or stacking of its own: those are only remembered, and
// full screen asks the browser (which allows it only after a click or a
// key). An offscreen window answers as the native offscreen one does.
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "platform/Platform_Window.h"
#include "platform/web/Platform_Web.h"

extern "C" {
void brixel_web_canvas_open(int offscreen, int width, int height);
void brixel_web_canvas_size(int offscreen, int width, int height);
void brixel_web_set_title(const char* text);
void brixel_web_set_cursor(const char* name);
void brixel_web_set_full_screen(int on);
int brixel_web_full_screen();
int brixel_web_screen_width();
int brixel_web_screen_height();
}

namespace brixel::platform {

namespace {

const char* CssCursor(Cursor cursor) {
  switch (cursor) {
    case Cursor::Normal: return "default";
    case Cursor::Hidden: return "none";
    case Cursor::Wait: return "wait";
    case Cursor::Busy: return "progress";
    case Cursor::Cross: return "crosshair";
    case Cursor::Beam: return "text";
    case Cursor::SizeNESW: return "nesw-resize";
    case Cursor::SizeNS: return "ns-resize";
    case Cursor::SizeNWSE: return "nwse-resize";
    case Cursor::SizeWE: return "ew-resize";
    case Cursor::SizeAll: return "move";
    case Cursor::Hand: return "pointer";
    case Cursor::No: return "not-allowed";
  }
  return "default";
}

class CWebWindow final : public Window {
 public:
  explicit CWebWindow(const WindowOptions& options)
      : mode_(options.mode),
        size_{std::max(options.client.width, 1), std::max(options.client.height, 1)},
        caption_(options.caption),
        application_title_(options.application_title),
        border_(options.border),
        sizeable_(options.sizeable),
        stay_on_top_(options.stay_on_top) {
    brixel_web_canvas_open(Offscreen(), size_.width, size_.height);
    // The page starts with the game's first caption as its title
    // (brixel-pack --web puts it there); it stays until the game's own.
    if (!caption_.empty()) ShowTitle();
    Centre();
  }
  ~CWebWindow() override {
    if (context_) emscripten_webgl_destroy_context(context_);
  }

  VideoMode Mode() const override { return mode_; }
  Size ClientSize() const override { return size_; }
  Size DrawableSize() const override { return size_; }
  void SetClientSize(Size size) override {
    if (size.width <= 0 || size.height <= 0) return;
    size_ = size;
    brixel_web_canvas_size(Offscreen(), size.width, size.height);
  }
  Size ScreenSize() const override {
    if (mode_ == VideoMode::Offscreen) return kOffscreenScreen;
    return {brixel_web_screen_width(), brixel_web_screen_height()};
  }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    ShowTitle();
  }
  std::string Caption() const override { return caption_; }
  void SetApplicationTitle(const std::string& title) override {
    application_title_ = title;
    ShowTitle();
  }
  uint64_t NativeHandle() const override { return 0; }
  Point Position() const override { return position_; }
  void SetPosition(Point position) override { position_ = position; }
  void SetVisible(bool on) override { visible_ = on; }
  bool Visible() const override { return visible_; }
  void SetBorder(Border border) override { border_ = border; }
  Border CurrentBorder() const override { return border_; }
  void SetSizeable(bool on) override { sizeable_ = on; }
  bool Sizeable() const override { return sizeable_; }
  void SetStayOnTop(bool on) override { stay_on_top_ = on; }
  bool StayOnTop() const override { return stay_on_top_; }
  void SetFullScreen(bool on) override {
    full_screen_ = on;
    if (mode_ == VideoMode::Windowed) brixel_web_set_full_screen(on ? 1 : 0);
  }
  bool FullScreen() const override { return full_screen_; }
  void Centre() override {
    const Size screen = ScreenSize();
    position_ = {(screen.width - size_.width) / 2, (screen.height - size_.height) / 2};
  }
  DisplayMode CurrentDisplayMode() const override {
    if (game_mode_) return *game_mode_;
    if (mode_ == VideoMode::Offscreen) return kOffscreenDesktop;
    return {brixel_web_screen_width(), brixel_web_screen_height(), 32, 60};
  }
  // A page cannot change the display's mode: the modes it offers are those
  // of the offscreen window, taken only as the game's own.
  bool HasDisplayMode(const DisplayMode& mode) const override { return Offered(mode); }
  bool SetDisplayMode(const DisplayMode& mode) override {
    if (!Offered(mode)) return false;
    DisplayMode chosen = mode;
    const DisplayMode current = CurrentDisplayMode();
    if (chosen.width == -1) chosen.width = current.width;
    if (chosen.height == -1) chosen.height = current.height;
    if (chosen.bits == -1) chosen.bits = current.bits;
    if (chosen.frequency == -1) chosen.frequency = current.frequency;
    game_mode_ = chosen;
    return true;
  }
  void RestoreDisplayMode() override { game_mode_.reset(); }
  std::optional<Point> DesktopMouse() const override { return std::nullopt; }
  // A page may not move the player's pointer.
  void WarpMouse(Point) override {}
  void SetVsync(Vsync vsync) override { vsync_ = vsync; }
  void SetCursor(Cursor cursor) override {
    cursor_ = cursor;
    if (mode_ == VideoMode::Windowed) brixel_web_set_cursor(CssCursor(cursor));
  }
  Cursor CurrentCursor() const override { return cursor_; }
  bool MakeCurrent() override {
    if (!context_) {
      EmscriptenWebGLContextAttributes attributes;
      emscripten_webgl_init_context_attributes(&attributes);
      attributes.majorVersion = 2;
      attributes.minorVersion = 0;
      // With alpha, although the picture is opaque: without it Chromium's
      // WebGL refused every blit of the frame to the canvas ("Blit feedback
      // loop"), and the page kept showing the first frame.
      attributes.alpha = true;
      attributes.depth = true;
      attributes.stencil = false;
      attributes.antialias = false;
      attributes.preserveDrawingBuffer = true;  // read back after the frame is shown (screenshots)
      context_ = emscripten_webgl_create_context(Offscreen() ? "#brixel-offscreen" : "#canvas", &attributes);
      if (context_ <= 0) {
        context_ = 0;
        return false;
      }
    }
    return emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
  }
  // The browser shows what was drawn once the runner hands it control; a
  // game that never waits hands it over here, about once a frame.
  void SwapBuffers() override { web::YieldIfDue(); }

 private:
  int Offscreen() const { return mode_ == VideoMode::Offscreen ? 1 : 0; }
  void ShowTitle() {
    if (mode_ == VideoMode::Windowed)
      brixel_web_set_title((caption_.empty() ? application_title_ : caption_).c_str());
  }
  bool Offered(const DisplayMode& asked) const {
    const DisplayMode current = CurrentDisplayMode();
    const int bits = asked.bits == -1 ? current.bits : asked.bits;
    const int frequency = asked.frequency == -1 ? current.frequency : asked.frequency;
    if (frequency != 60 || (bits != 16 && bits != 32)) return false;
    const int width = asked.width == -1 ? current.width : asked.width;
    const int height = asked.height == -1 ? current.height : asked.height;
    return std::any_of(std::begin(kOffscreenModeSizes), std::end(kOffscreenModeSizes),
                       [&](Size size) { return size.width == width && size.height == height; });
  }

  VideoMode mode_;
  Size size_;
  std::string caption_, application_title_;
  Border border_;
  bool sizeable_, stay_on_top_;
  Point position_;
  bool visible_ = true;
  bool full_screen_ = false;
  std::optional<DisplayMode> game_mode_;
  Vsync vsync_ = Vsync::Off;
  Cursor cursor_ = Cursor::Normal;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string*) {
  return std::make_unique<CWebWindow>(options);
}

bool LoadWindowLibrary(std::string&) { return true; }

// The page's canvas is always there to draw on.
bool OpenDisplay(std::string&) { return true; }

}  // namespace brixel::platform
