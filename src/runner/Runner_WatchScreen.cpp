// The screen between two runs of --watch; see Runner_WatchScreen.h.
#include "runner/Runner_WatchScreen.h"

#include <sstream>

#include "runner/Runner_Input.h"

namespace brixel::runner {

namespace {

// Frame places lines kTextHeight plus kLineGap apart, 18 pixels from one top to the next, starting
// kMargin from the top and left. Lay wraps at the client width less two margins.
constexpr int32_t kBackground = 0x202020;  // 0xBBGGRR
constexpr int32_t kText = 0xE0E0E0;
constexpr int32_t kTextHeight = 14;
constexpr int32_t kLineGap = 4;
constexpr int32_t kMargin = 8;

// The length of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
  // Bytes below 0xC0 count as one, including stray continuation bytes, so every step of the cut
  // loop moves on by at least one byte. For example, 0xE2 gives 3 and 0xF0 gives 4.
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Appends `line` wrapped to `lines`.
void WrapLine(const std::string& line, int32_t most, const std::function<int32_t(const std::string&)>& width,
              std::vector<std::string>& lines) {
  // `current` is the output line being built. `first` marks where this call's lines begin, so a
  // blank input line still adds one empty line.
  std::string current;
  const size_t first = lines.size();
  size_t at = 0;
  while (at < line.size()) {
    // The next word with the blanks before it.
    size_t end = line.find_first_not_of(' ', at);
    // A piece is a word together with the blanks before it. For "ab  cd" taken from index 2, the
    // piece is "  cd", so those blanks stay only when the word joins the current line.
    end = end == std::string::npos ? line.size() : line.find(' ', end);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(at, end - at);
    // `width` is asked about the whole candidate line, the text so far plus the piece, and not
    // about the piece alone.
    if (width(current + word) <= most) {
      current += word;
      at = end;
      continue;
    }
    if (!current.empty()) {
      lines.push_back(current);
      current.clear();
      // After a line is flushed, the blanks before the word are dropped and the same word is tried
      // again at the start of a fresh line.
      at = line.find_first_not_of(' ', at);  // a wrapped line starts with its word
      if (at == std::string::npos) at = line.size();
      continue;
    }
    // A word wider than the line: as many whole characters as fit (one at least).
    size_t cut = 0;
    while (cut < word.size()) {
      const size_t next = std::min(word.size(), cut + SequenceLength(static_cast<unsigned char>(word[cut])));
      if (cut > 0 && width(word.substr(0, next)) > most) break;
      cut = next;
    }
    lines.push_back(word.substr(0, cut));
    // Only the bytes that were cut are consumed; the rest of the word comes next, with no blanks
    // before it.
    at += cut;
  }
  // A blank line stays; a line that ended with a cut word has no rest.
  if (!current.empty() || lines.size() == first) lines.push_back(current);
}

}  // namespace

// getline splits the text at line breaks: "a\n\nb" gives three lines with an empty middle one, and
// an empty text gives no lines at all.
std::vector<std::string> WrapText(const std::string& text, int32_t most,
                                  const std::function<int32_t(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) WrapLine(line, most, width, lines);
  return lines;
}

void CWatchScreen::Show(const std::string& title, const std::string& text) {
  if (!video_.window) {
    video_ = graphics::StartVideo({.mode = platform::VideoMode::Windowed, .client = {640, 480}, .caption = title},
                                  platform::Vsync::Off);
  } else if (video_.window->Caption().empty()) {
    video_.window->SetCaption(title);
  }
  // When Hide has dropped the graphics layer but the window and device are still there, the layer
  // is rebuilt at the current client size.
  if (video_.window && video_.device && !video_.graphics) {
    video_.window->MakeCurrent();
    const platform::Size size = video_.window->ClientSize();
    video_.graphics = std::make_unique<graphics::CGraphics>(*video_.device, video_.window.get());
    video_.graphics->Start(size.width, size.height, platform::Vsync::Off);
  }
  // The input devices and the font are made once and kept until Hide.
  if (!devices_) devices_ = OpenInputDevices(false, nullptr);
  if (!font_) font_ = std::make_unique<CLabelFont>(kTextHeight);
  text_ = text;
  // A laid width of -1 never equals a client width, so the next Frame wraps the new text.
  laid_width_ = -1;
  Frame();
}

void CWatchScreen::FreeLines() {
  // Textures can only be freed while the graphics layer exists; Hide calls this before it resets
  // that layer.
  if (video_.graphics)
    for (const RLine& line : lines_) video_.graphics->Textures().Free(line.texture);
  lines_.clear();
}

void CWatchScreen::Lay() {
  FreeLines();
  graphics::CGraphics& layer = *video_.graphics;
  const platform::Size size = video_.window->ClientSize();
  laid_width_ = size.width;
  // The width is recorded even when the font is not ready, so nothing is drawn until the width
  // changes or Show runs again.
  if (!font_->Ready()) return;
  const auto width = [this](const std::string& line) {
    const auto pixels = font_->Render(line);
    return pixels ? pixels->width : 0;
  };
  // std::max keeps the limit at 1 or more. A 10-pixel window gives 1, so each character goes on a
  // line of its own.
  for (const std::string& line : WrapText(text_, std::max(size.width - 2 * kMargin, 1), width)) {
    RLine laid;
    // A line that renders to nothing keeps texture -1 but still takes a row in Frame, which is how
    // blank lines space the text.
    if (const auto pixels = font_->Render(line)) {
      laid = {layer.Textures().CreateFromCoverage(pixels->width, pixels->height, pixels->coverage), pixels->width,
              pixels->height};
    }
    lines_.push_back(laid);
  }
}

void CWatchScreen::Frame() {
  if (!video_.window || !video_.graphics || !video_.graphics->Started() || !font_) return;
  graphics::CGraphics& layer = *video_.graphics;
  const platform::Size size = video_.window->ClientSize();
  // A resize wraps the text again at the new width before the frame is drawn.
  if (size.width != laid_width_) Lay();
  layer.SetDrawingArea(size.width, size.height);
  layer.SetRegionSize(size.width, size.height, false);
  layer.BeginFrame();
  layer.Clear(kBackground);
  double y = kMargin;
  for (const RLine& line : lines_) {
    // Rows that start below the client area are not drawn.
    if (y >= size.height) break;
    if (line.texture >= 0)
      layer.DrawTexturePart(line.texture, {0, 0, static_cast<double>(line.width), static_cast<double>(line.height)},
                            {.x = static_cast<double>(kMargin), .y = y, .colour = kText});
    y += kTextHeight + kLineGap;
  }
  layer.EndFrame();
}

bool CWatchScreen::StillWanted() {
  // Without input devices nothing can report a close, so the screen stays wanted. Events other
  // than a close request are consumed and dropped.
  if (!devices_) return true;
  std::vector<platform::InputEvent> events;
  devices_->Poll(events);
  for (const platform::InputEvent& event : events)
    if (event.kind == platform::InputEventKind::kCloseRequest) return false;
  return true;
}

void CWatchScreen::Hide() {
  FreeLines();
  laid_width_ = -1;
  devices_.reset();
  font_.reset();
  // Only the graphics layer is dropped; the window and device in `video_` stay for the game to
  // take back.
  video_.graphics.reset();
}

}  // namespace brixel::runner
