// The screen between two runs of --watch; see Runner_WatchScreen.h.
#include "runner/Runner_WatchScreen.h"

#include <sstream>
#include <vector>

#include "runner/Runner_Input.h"

namespace brixel::runner {

namespace {

constexpr int32_t kBackground = 0x202020;  // 0xBBGGRR
constexpr int32_t kText = 0xE0E0E0;
constexpr int32_t kTextHeight = 14;
constexpr int32_t kMargin = 8;

}  // namespace

void CWatchScreen::Show(const std::string& text) {
  if (!video_.window) video_ = graphics::StartVideo(platform::VideoMode::Windowed, 640, 480, platform::Vsync::Off);
  if (video_.window && video_.device && !video_.graphics) {
    const platform::Size size = video_.window->ClientSize();
    video_.graphics = std::make_unique<graphics::CGraphics>(*video_.device, video_.window.get());
    video_.graphics->Start(size.width, size.height, platform::Vsync::Off);
  }
  if (!video_.window || !video_.graphics || !video_.graphics->Started()) return;
  if (!devices_) devices_ = OpenInputDevices(false, nullptr);
  if (!font_) font_ = std::make_unique<CLabelFont>(kTextHeight);
  graphics::CGraphics& layer = *video_.graphics;
  const platform::Size size = video_.window->ClientSize();
  layer.SetRegionSize(size.width, size.height, true);
  layer.BeginFrame();
  layer.Clear(kBackground);
  std::vector<int> textures;
  if (font_->Ready()) {
    std::istringstream lines(text);
    std::string line;
    double y = kMargin;
    while (std::getline(lines, line) && y < size.height) {
      if (const auto pixels = font_->Render(line)) {
        const int texture = layer.Textures().CreateFromCoverage(pixels->width, pixels->height, pixels->coverage);
        layer.DrawTexturePart(texture, {0, 0, static_cast<double>(pixels->width), static_cast<double>(pixels->height)},
                              {.x = static_cast<double>(kMargin), .y = y, .colour = kText});
        textures.push_back(texture);
      }
      y += kTextHeight + 4;
    }
  }
  layer.EndFrame();
  for (const int texture : textures) layer.Textures().Free(texture);
}

bool CWatchScreen::StillWanted() {
  if (!devices_) return true;
  std::vector<platform::InputEvent> events;
  devices_->Poll(events);
  for (const platform::InputEvent& event : events)
    if (event.kind == platform::InputEventKind::kCloseRequest) return false;
  return true;
}

void CWatchScreen::Hide() {
  devices_.reset();
  font_.reset();
  video_.graphics.reset();
}

}  // namespace brixel::runner
