// Saving what was drawn as PNG files: the drawn area of the back buffer
// (screenshots, screen_save) or a surface (surface_save).
#pragma once

#include <filesystem>

#include "graphics/Graphics_Layer.h"

namespace brixel::graphics {

// A rectangle of the drawn area, cut to it. False when nothing could be read
// or the file could not be written.
bool SaveScreenPng(CGraphics& graphics, const std::filesystem::path& file, int x, int y, int w, int h);
// A rectangle of a surface, cut to it; false as above or for a bad index.
bool SaveSurfacePng(CGraphics& graphics, int surface, const std::filesystem::path& file, int x, int y, int w,
                    int h);

}  // namespace brixel::graphics
