// PNG files of the screen and of surfaces.
#include "graphics/Graphics_Screenshot.h"

#include "data/Support_Png.h"
#include "platform/Platform_WriteFile.h"

namespace brixel::graphics {
namespace {

PngSave WritePng(const std::optional<data::TBitmap32>& image, const std::filesystem::path& file) {
  if (!image) return PngSave::kNothingToSave;
  // The old file stays until the new one is complete.
  std::string reason;
  return platform::ReplaceFile(file, data::EncodePng(*image), reason) ? PngSave::kSaved : PngSave::kWriteFailed;
}

}  // namespace

PngSave SaveScreenPng(CGraphics& graphics, const std::filesystem::path& file, int x, int y, int w, int h) {
  return WritePng(graphics.ReadScreen(x, y, w, h), file);
}

PngSave SaveWindowPng(CGraphics& graphics, const std::filesystem::path& file) {
  graphics.EndFrame();
  return WritePng(graphics.ReadWindow(), file);
}

PngSave SaveSurfacePng(CGraphics& graphics, int surface, const std::filesystem::path& file, int x, int y, int w,
                       int h) {
  return WritePng(graphics.SurfaceRead(surface, x, y, w, h), file);
}

}  // namespace brixel::graphics
