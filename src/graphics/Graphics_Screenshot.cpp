// PNG files of the screen and of surfaces.
#include "graphics/Graphics_Screenshot.h"

#include <fstream>

#include "data/Support_Png.h"

namespace brixel::graphics {
namespace {

bool WritePng(const std::optional<data::TBitmap32>& image, const std::filesystem::path& file) {
  if (!image) return false;
  const std::vector<uint8_t> png = data::EncodePng(*image);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool SaveScreenPng(CGraphics& graphics, const std::filesystem::path& file, int x, int y, int w, int h) {
  return WritePng(graphics.ReadScreen(x, y, w, h), file);
}

bool SaveSurfacePng(CGraphics& graphics, int surface, const std::filesystem::path& file, int x, int y, int w,
                    int h) {
  return WritePng(graphics.SurfaceRead(surface, x, y, w, h), file);
}

}  // namespace brixel::graphics
