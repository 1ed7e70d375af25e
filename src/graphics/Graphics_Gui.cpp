// Drawing the forms' frames; see Graphics_Gui.h.
#include "graphics/Graphics_Gui.h"

#include <algorithm>

namespace brixel::graphics {

namespace {

// Texture indices travel through ImGui shifted by one, so that 0 stays "none".
intptr_t ToId(int texture) { return texture + 1; }
// FromId undoes ToId: texture index 0 travels as id 1 and comes back as 0, and the id 0 that marks
// "none" comes back as -1.
int FromId(intptr_t id) { return static_cast<int>(id) - 1; }
// The font's id, whatever index its texture gets when it is made.
constexpr intptr_t kFontId = -1;

}  // namespace

CGuiDrawer::CGuiDrawer(CGraphics& graphics, platform::Gui& gui) : graphics_(graphics), gui_(gui) {
  // The font is given the fixed id kFontId, not a shifted index, because its texture is only made
  // by the first Draw that uses it. Draw swaps kFontId for the real index batch by batch.
  gui.SetFontTexture(kFontId);
}

void CGuiDrawer::RefreshFonts(platform::Gui& gui) {
  // Freeing the texture and setting -1 makes the next Draw that has a font batch call
  // MadeFontTexture again, which builds a texture from the new atlas.
  if (font_texture_ >= 0) graphics_.Textures().Free(font_texture_);
  font_texture_ = -1;
  // The atlas is built again now, before the next frame starts.
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
  gui.FontCoverage(width, height, coverage);
  // The id stays kFontId, so batches recorded before and after the refresh name the font the same
  // way.
  gui.SetFontTexture(kFontId);
}

int CGuiDrawer::MadeFontTexture() {
  // -1 means not made yet. The texture is built once from the atlas coverage and kept until
  // RefreshFonts or the destructor frees it.
  if (font_texture_ < 0) {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    gui_.FontCoverage(width, height, coverage);
    font_texture_ = graphics_.Textures().CreateFromCoverage(width, height, coverage);
  }
  return font_texture_;
}

CGuiDrawer::~CGuiDrawer() {
  // Every texture this drawer made is freed here: the background, each cached image, the stream
  // and the font. Fields still at -1 are skipped.
  ReleaseBackground();
  for (const auto& [image, texture] : images_) graphics_.Textures().Free(texture);
  if (stream_ >= 0) graphics_.Textures().Free(stream_);
  if (font_texture_ >= 0) graphics_.Textures().Free(font_texture_);
}

void CGuiDrawer::CaptureBackground() {
  // Releasing first means only one captured picture is held at a time.
  ReleaseBackground();
  const platform::Size area = graphics_.DrawingArea();
  // When the screen read fails, background_ stays -1, and Draw then draws nothing behind the
  // batches.
  if (std::optional<data::TBitmap32> frame = graphics_.ReadScreen(0, 0, area.width, area.height))
    background_ = graphics_.Textures().CreateFromImage(*frame);
}

void CGuiDrawer::ReleaseBackground() {
  if (background_ >= 0) graphics_.Textures().Free(background_);
  background_ = -1;
}

intptr_t CGuiDrawer::ImageId(const data::TBitmap32& image) {
  // A linear search compares whole images. An image equal to one already seen reuses its texture,
  // so asking twice yields one texture. Entries are kept until the drawer is destroyed.
  for (const auto& [known, texture] : images_)
    if (known == image) return ToId(texture);
  const int texture = graphics_.Textures().CreateFromImage(image);
  images_.emplace_back(image, texture);
  return ToId(texture);
}

intptr_t CGuiDrawer::StreamImage(const data::TBitmap32& image) {
  // A texture of another size is freed and made afresh. One of the same size is refilled with
  // Fill, so a run of video frames of one size keeps a single texture.
  if (stream_ >= 0 && (image.width != stream_width_ || image.height != stream_height_)) {
    graphics_.Textures().Free(stream_);
    stream_ = -1;
  }
  if (stream_ < 0) {
    stream_ = graphics_.Textures().CreateFromImage(image);
    stream_width_ = image.width;
    stream_height_ = image.height;
  } else {
    graphics_.Textures().Fill(stream_, image);
  }
  return ToId(stream_);
}

void CGuiDrawer::Draw(const std::vector<platform::GuiBatch>& batches, bool present) {
  // The font texture is made before drawing starts.
  const bool font = std::any_of(batches.begin(), batches.end(),
                                [](const platform::GuiBatch& batch) { return batch.texture == kFontId; });
  // The scan means the font texture is made only when some batch really uses the font.
  const int font_texture = font ? MadeFontTexture() : -1;
  const platform::Size area = graphics_.DrawingArea();
  // For its lifetime, plain turns 3D mode and culling off and the world transform to identity. Its
  // destructor restores them when Draw returns.
  const CGraphics::CPlainDrawing plain(graphics_);
  // Forms draw into the back buffer even when a surface was the drawing target.
  graphics_.SurfaceResetTarget();
  graphics_.SetViewport(0, 0, area.width, area.height);
  graphics_.SetProjection(0, 0, area.width, area.height, 0);
  // In window frames the area is the window's drawable size. The captured picture is scaled into
  // PictureRect over black. For example, a 640×480 capture shown in a 1280×960 rect gets xscale
  // and yscale 2.
  if (graphics_.InWindowFrames()) {
    graphics_.Clear(0);
    if (const RTexture* picture = graphics_.Textures().Get(background_)) {
      const platform::Rect shown = graphics_.PictureRect();
      const double width = picture->width, height = picture->height;
      graphics_.DrawTexturePart(background_, {0, 0, width, height},
                                {.x = static_cast<double>(shown.x),
                                 .y = static_cast<double>(shown.y),
                                 .xscale = shown.width / width,
                                 .yscale = shown.height / height});
    }
  } else if (background_ >= 0) {
    // Outside window frames the picture is drawn unscaled at the origin.
    graphics_.DrawTexture(background_, 0, 0);
  }
  for (const platform::GuiBatch& batch : batches) {
    const platform::Rect& c = batch.clip;
    // A batch with an empty clip would draw nothing and gets no viewport.
    if (c.width <= 0 || c.height <= 0) continue;
    // The viewport clips; ImGui places pixel corners on whole numbers.
    graphics_.SetViewport(c.x, c.y, c.width, c.height);
    graphics_.SetProjection(c.x + 0.5, c.y + 0.5, c.width, c.height, 0);
    const int texture = batch.texture == kFontId ? font_texture : FromId(batch.texture);
    // Kind 4 is a kind that Draw3D also handles as a plain list of triangles.
    graphics_.DrawPrimitive(4, texture, batch.vertices);
  }
  // The whole area is restored, so drawing after Draw is not clipped to the last batch's rect.
  graphics_.SetViewport(0, 0, area.width, area.height);
  graphics_.SetProjection(0, 0, area.width, area.height, 0);
  if (present) graphics_.EndFrame();
}

}  // namespace brixel::graphics
