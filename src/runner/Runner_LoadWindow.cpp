// The loading form's window; see Runner_LoadWindow.h.
#include "runner/Runner_LoadWindow.h"

#include <algorithm>

namespace brixel::runner {
namespace {

// Colours of the form without pictures (game colours, 0xBBGGRR).
constexpr int32_t kPanel = 0x302020;
constexpr int32_t kEmptyBar = 0x605050;
constexpr int32_t kFullBar = 0xE0A040;
// The progress text: black, as a form's label, over the bars.
constexpr int32_t kText = 0x000000;
constexpr int32_t kTextHeight = 11;
constexpr int32_t kTextIndent = 4;

// -1 stands for no texture. textures.Get finds no record for it, so Draw falls back to plain
// colours.
int TextureOf(graphics::CGraphics& layer, const std::optional<data::TBitmap32>& image) {
  return image && !image->Empty() ? layer.Textures().CreateFromImage(*image) : -1;
}

}  // namespace

bool CLoadWindow::Open(const TLoadForm& form, platform::VideoMode mode) {
  // Reopening first frees any earlier window, textures and font.
  Close();
  const Rect place = form.Form();
  // A form with no area opens no window.
  if (place.width < 1 || place.height < 1) return false;
  platform::WindowOptions options{.mode = mode,
                                  .client = {place.width, place.height},
                                  .caption = "",
                                  .border = platform::Border::None,
                                  .opacity = form.Alpha() / 255.0};
  if (const auto key = form.ColourKey(); key && form.Image()) {
    // The key is a game colour (0xBBGGRR); the window wants 0xRRGGBB.
    options.shape = &*form.Image();
    // Swaps the red and blue bytes; for example, the game colour 0x0000FF becomes 0xFF0000.
    options.shape_key = (*key & 0xFF) << 16 | (*key & 0xFF00) | (*key >> 16 & 0xFF);
  }
  video_ = graphics::StartVideo(options, platform::Vsync::Off);
  if (!IsOpen()) {
    // Frees whatever StartVideo did manage to create before reporting failure.
    Close();
    return false;
  }
  video_.window->SetCursor(platform::Cursor::Wait);
  // The font is opened only when the label will be drawn.
  if (form.LabelVisible()) font_ = std::make_unique<CLabelFont>(kTextHeight);
  graphics::CGraphics& layer = *video_.graphics;
  layer.SetRegionSize(place.width, place.height, true);
  image_ = TextureOf(layer, form.Image());
  back_ = TextureOf(layer, form.BackImage());
  front_ = TextureOf(layer, form.FrontImage());
  return true;
}

void CLoadWindow::Draw(const TLoadForm& form) {
  if (!IsOpen()) return;
  graphics::CGraphics& layer = *video_.graphics;
  const auto& textures = layer.Textures();
  layer.BeginFrame();
  layer.Clear(kPanel);
  // The loading picture covers the form from its top-left corner.
  if (image_ >= 0) layer.DrawTexture(image_, 0, 0);
  if (form.BarsVisible()) {
    // A picture stretched over a bar, or a plain one in its colour.
    auto bar = [&](int texture, const Rect& rect, int32_t colour, bool stretch) {
      // A filled bar at 0% has no width and is not drawn.
      if (rect.width < 1 || rect.height < 1) return;
      const graphics::RTexture* record = textures.Get(texture);
      if (!record) {
        // Without a picture, the colour fills only the bar's viewport, and then the viewport is
        // reset to the whole drawing area for what follows.
        layer.SetViewport(rect.x, rect.y, rect.width, rect.height);
        layer.Clear(colour);
        layer.SetViewport(0, 0, layer.DrawingArea().width, layer.DrawingArea().height);
        return;
      }
      // A stretched picture is scaled whole onto the bar. Otherwise at most the bar's width of it
      // is taken. For example, a 289-wide picture on a 142-wide filled bar shows its left 142
      // columns at scale 1, but with stretching all 289 are squeezed by 142/289.
      const double width = stretch ? record->width : std::min<double>(record->width, rect.width);
      layer.DrawTexturePart(texture, {0, 0, width, static_cast<double>(record->height)},
                            {.x = static_cast<double>(rect.x),
                             .y = static_cast<double>(rect.y),
                             .xscale = rect.width / width,
                             .yscale = static_cast<double>(rect.height) / record->height});
    };
    // The empty bar's picture is always stretched; only the filled bar follows the game's setting.
    bar(back_, form.EmptyBar(), kEmptyBar, true);
    bar(front_, form.FullBar(), kFullBar, form.StretchFront());
  }
  if (form.LabelVisible()) DrawLabel(form);
  layer.EndFrame();
}

void CLoadWindow::DrawLabel(const TLoadForm& form) {
  graphics::CGraphics& layer = *video_.graphics;
  if (!font_ || !font_->Ready()) return;
  // The text is re-rendered only when it changed or has no texture. A render that gave nothing
  // leaves -1, so it is tried again on the next draw.
  if (form.Text() != text_shown_ || text_ < 0) {
    layer.Textures().Free(text_);
    text_ = -1;
    text_shown_ = form.Text();
    if (const auto text = font_->Render(text_shown_))
      text_ = layer.Textures().CreateFromCoverage(text->width, text->height, text->coverage);
  }
  const graphics::RTexture* record = layer.Textures().Get(text_);
  if (!record) return;
  // Cut at the label's right edge; centred in its height.
  const Rect label = form.Label();
  // The text is cut at the label's right edge after the indent, and nothing is drawn if no column
  // would remain.
  const double width = std::min(record->width, label.width - kTextIndent);
  if (width < 1) return;
  // The text is centred in the label's height by integer division. For example, a 16-pixel label
  // and 13-pixel text give an offset of 1.
  layer.DrawTexturePart(text_, {0, 0, width, static_cast<double>(record->height)},
                        {.x = static_cast<double>(label.x + kTextIndent),
                         .y = static_cast<double>(label.y + (label.height - record->height) / 2),
                         .colour = kText});
}

void CLoadWindow::Close() {
  // The layer goes before its device, the device before its window.
  video_.graphics.reset();
  video_.device.reset();
  video_.window.reset();
  video_.failure.clear();
  // The handles are reset to -1 and the shown text is cleared, so the next Open and DrawLabel
  // start from nothing.
  image_ = back_ = front_ = text_ = -1;
  text_shown_.clear();
  font_.reset();
}

}  // namespace brixel::runner
