// Saving what was drawn as PNG files: the drawn area of the back buffer
// (screenshots, screen_save) or a surface (surface_save).
#pragma once

#include <cstdint>
#include <filesystem>

#include "graphics/Graphics_Layer.h"

namespace brixel::graphics {

// What became of a save.
enum class PngSave { kSaved, kNothingToSave, kWriteFailed };

// A rectangle of the drawn area, cut to it. The file is replaced only by a
// complete image: a failed write keeps the old file.
PngSave SaveScreenPng(CGraphics& graphics, const std::filesystem::path& file, int x, int y, int w, int h);
// The whole window as the player sees it after the frame in the back
// buffer is shown: scaled, filtered, in its surround.
PngSave SaveWindowPng(CGraphics& graphics, const std::filesystem::path& file);
// A rectangle of a surface, cut to it; nothing to save also for a bad index.
PngSave SaveSurfacePng(CGraphics& graphics, int surface, const std::filesystem::path& file, int x, int y, int w,
                       int h);

}  // namespace brixel::graphics
