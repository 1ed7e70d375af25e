// Surfaces, textures and the screen: making, freeing and asking about
// surfaces, drawing into them, reading, copying and saving them; the
// textures behind sprites and backgrounds and the texture states; saving,
// redrawing and showing the screen.
#include "code/Code_Arguments.h"
#include "graphics/Function_Graphics_Internal.h"
#include "graphics/Graphics_Screenshot.h"
#include "system/Secure_Mode.h"

namespace brixel::graphics::detail {

using code::TextArgument;

namespace {

constexpr const char* kNoSurface = "Trying to use non-existing surface.";

// --- Surfaces -------------------------------------------------------------------------

void SurfaceCreate(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.SurfaceCreate(call.Int(0), call.Int(1)); }
// This handler and the simple ones below it pass the script's integer arguments straight to
// d.graphics without checking that the surface exists, so any handling of an unknown id is left to
// the graphics object.
void SurfaceFree(RFunctionCall& call, CDrawing& d) { d.graphics.SurfaceFree(call.Int(0)); }
// The bool becomes 1 or 0 because the script result is numeric.
void SurfaceExists(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.SurfaceExists(call.Int(0)) ? 1 : 0; }
void SurfaceWidth(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.SurfaceWidth(call.Int(0)); }
void SurfaceHeight(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.SurfaceHeight(call.Int(0)); }
void SurfaceTexture(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.SurfaceTexture(call.Int(0)); }
void SurfaceSetTarget(RFunctionCall& call, CDrawing& d) { d.graphics.SurfaceSetTarget(call.Int(0)); }
void SurfaceResetTarget(RFunctionCall&, CDrawing& d) { d.graphics.SurfaceResetTarget(); }

// Unlike its neighbours, this handler checks the surface itself: for an unknown id it raises
// kNoSurface and leaves call.result unset.
void SurfaceGetPixel(RFunctionCall& call, CDrawing& d) {
  const int surface = call.Int(0);
  if (!d.graphics.SurfaceExists(surface)) {
    call.Error(kNoSurface);
    return;
  }
  // Arguments 1 and 2 are the pixel's x and y on the surface.
  call.result = d.graphics.SurfaceGetPixel(surface, call.Int(1), call.Int(2));
}

// Shared by surface_save and surface_save_part: argument 0 is the surface, argument 1 the file
// name, and x, y, w, h the region to write.
void SaveSurface(RFunctionCall& call, CDrawing& d, int x, int y, int w, int h) {
  const std::string file = TextArgument(call, 1);
  // An empty name is rejected before any path is resolved.
  if (file.empty()) {
    call.Error("Trying to save surface to empty image file name.");
    return;
  }
  // When WritePath gives no path, nothing is written and this handler adds no error of its own.
  const auto path = system::WritePath(call, file);
  // Only kWriteFailed becomes a script error; any other result of SaveSurfacePng passes silently.
  if (path && SaveSurfacePng(d.graphics, call.Int(0), *path, x, y, w, h) == PngSave::kWriteFailed)
    call.Error("Cannot write the file " + file + ".");
}
void SurfaceSave(RFunctionCall& call, CDrawing& d) {
  const int surface = call.Int(0);
  // Saves the whole surface from (0,0) at its own size, e.g. a 320x240 surface gives a 320x240
  // image.
  SaveSurface(call, d, 0, 0, d.graphics.SurfaceWidth(surface), d.graphics.SurfaceHeight(surface));
}
void SurfaceSavePart(RFunctionCall& call, CDrawing& d) {
  // Arguments 2 to 5 are the x, y, width and height of the part to save.
  SaveSurface(call, d, call.Int(2), call.Int(3), call.Int(4), call.Int(5));
}

void SurfaceCopy(RFunctionCall& call, CDrawing& d) {
  // Argument 3 is the source; arguments 0 to 2 are the destination surface and the x and y to copy
  // to.
  const int source = call.Int(3);
  // Copies the whole source, from its (0,0) corner at its full width and height.
  d.graphics.SurfaceCopy(call.Int(0), call.Int(1), call.Int(2), source, 0, 0, d.graphics.SurfaceWidth(source),
                         d.graphics.SurfaceHeight(source));
}
void SurfaceCopyPart(RFunctionCall& call, CDrawing& d) {
  // Arguments 4 to 7 give the source rectangle's x, y, width and height.
  d.graphics.SurfaceCopy(call.Int(0), call.Int(1), call.Int(2), call.Int(3), call.Int(4), call.Int(5), call.Int(6),
                         call.Int(7));
}

// --- Textures --------------------------------------------------------------------------

void SpriteTexture(RFunctionCall& call, CDrawing& d) {
  const int32_t sprite = call.Int(0);
  const data::CSprite* record = d.world.game.sprites.Get(sprite);
  // The result is set to -1 first, so both the error path and a sprite without frames return -1.
  call.result = -1;
  if (!record) {
    call.Error("Trying to draw non-existing sprite.");
    return;
  }
  const int64_t count = static_cast<int64_t>(record->frames.size());
  // A sprite with no frames returns -1 without raising an error.
  if (count == 0) return;
  // SpriteFrame reads the frame from argument 1, given the frame count.
  call.result = d.textures.Sprite(sprite, SpriteFrame(call, 1, count), CResourceTextures::Use::kOwn);
}

void BackgroundTexture(RFunctionCall& call, CDrawing& d) {
  const int32_t background = call.Int(0);
  // As for sprites, -1 is the result whenever no texture is returned.
  call.result = -1;
  if (!d.world.game.backgrounds.Get(background)) {
    call.Error("Background does not exist.");
    return;
  }
  call.result = d.textures.Background(background, CResourceTextures::Use::kOwn);
}

void TextureExists(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Textures().Exists(call.Int(0)) ? 1 : 0; }
// Width and height are reported from the texture's UScale and VScale values.
void TextureWidth(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Textures().UScale(call.Int(0)); }
void TextureHeight(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Textures().VScale(call.Int(0)); }
// Flag reads argument 0 as on or off; the same applies to blending and repeat below.
void TextureInterpolation(RFunctionCall& call, CDrawing& d) { d.graphics.SetInterpolation(Flag(call, 0)); }
void TextureBlending(RFunctionCall& call, CDrawing& d) { d.graphics.SetTextureBlending(Flag(call, 0)); }
void TextureRepeat(RFunctionCall& call, CDrawing& d) { d.graphics.SetTextureRepeat(Flag(call, 0)); }
// Textures live where the device keeps them; there is nothing to load early
// nor to rank.
void TextureKeep(RFunctionCall&, CDrawing&) {}

// --- Screen -------------------------------------------------------------------------------

void SaveScreen(RFunctionCall& call, CDrawing& d, int x, int y, int w, int h) {
  // Here the file name is argument 0, because no surface argument comes first.
  const std::string file = TextArgument(call, 0);
  if (file.empty()) {
    call.Error("Trying to save screen to empty image file name.");
    return;
  }
  const auto path = system::WritePath(call, file);
  // As with surfaces, only kWriteFailed is reported, and a missing path adds no error here.
  if (path && SaveScreenPng(d.graphics, *path, x, y, w, h) == PngSave::kWriteFailed)
    call.Error("Cannot write the file " + file + ".");
}
void ScreenSave(RFunctionCall& call, CDrawing& d) {
  // The full drawing area is saved, starting at (0,0).
  const platform::Size area = d.graphics.DrawingArea();
  SaveScreen(call, d, 0, 0, area.width, area.height);
}
void ScreenSavePart(RFunctionCall& call, CDrawing& d) {
  // Arguments 1 to 4 are the x, y, width and height of the part.
  SaveScreen(call, d, call.Int(1), call.Int(2), call.Int(3), call.Int(4));
}

// This only stores the flag in the world; nothing is drawn here.
void SetAutomaticDraw(RFunctionCall& call, CDrawing& d) { d.world.automatic_drawing = Flag(call, 0); }

// The room drawn and shown at once. A draw event that redraws the screen
// gets the room drawn once more, but not again from inside that drawing.
void ScreenRedraw(RFunctionCall&, CDrawing& d) {
  // With no drawer nothing happens, and the redrawing flag makes a nested call return here.
  if (!d.world.drawer || d.redrawing) return;
  // The flag is set before DrawRoom, so a screen_redraw issued from a draw event during this
  // drawing returns at once.
  d.redrawing = true;
  d.world.drawer->DrawRoom(0);
  d.world.drawer->PresentFrame();
  // The flag is cleared only after the frame is presented, so the next call from outside draws
  // again.
  d.redrawing = false;
}
// Shows the current frame without drawing the room first.
void ScreenRefresh(RFunctionCall&, CDrawing& d) { d.graphics.PresentOnly(); }

// The player's --vsync (or --fast) outranks the game's wish.
void SetSynchronization(RFunctionCall& call, CDrawing& d) {
  // When vsync_fixed is set, the game's request is ignored.
  if (d.vsync_fixed) return;
  // With no game window, the request is dropped.
  if (platform::Window* window = d.graphics.GameWindow())
    window->SetVsync(Flag(call, 0) ? platform::Vsync::On : platform::Vsync::Off);
}
// Frames are shown in step with the display when synchronisation is on;
// the host gets what keeps it alive in a loop of screen_refresh and this
// (a browser its frame, once a frame's time has passed).
void ScreenWaitVsync(RFunctionCall& call, CDrawing&) { call.runtime.FrameHost().Wait(0); }

// Maps each script function name to its handler, each wrapped in Drawn; texture_preload and
// texture_set_priority both go to TextureKeep, so both are accepted and do nothing.
constexpr RFunctionHandler kSurfaces[] = {
    {"surface_create", Drawn<SurfaceCreate>},
    {"surface_free", Drawn<SurfaceFree>},
    {"surface_exists", Drawn<SurfaceExists>},
    {"surface_get_width", Drawn<SurfaceWidth>},
    {"surface_get_height", Drawn<SurfaceHeight>},
    {"surface_get_texture", Drawn<SurfaceTexture>},
    {"surface_set_target", Drawn<SurfaceSetTarget>},
    {"surface_reset_target", Drawn<SurfaceResetTarget>},
    {"surface_getpixel", Drawn<SurfaceGetPixel>},
    {"surface_save", Drawn<SurfaceSave>},
    {"surface_save_part", Drawn<SurfaceSavePart>},
    {"surface_copy", Drawn<SurfaceCopy>},
    {"surface_copy_part", Drawn<SurfaceCopyPart>},
    {"sprite_get_texture", Drawn<SpriteTexture>},
    {"background_get_texture", Drawn<BackgroundTexture>},
    {"texture_exists", Drawn<TextureExists>},
    {"texture_get_width", Drawn<TextureWidth>},
    {"texture_get_height", Drawn<TextureHeight>},
    {"texture_set_interpolation", Drawn<TextureInterpolation>},
    {"texture_set_blending", Drawn<TextureBlending>},
    {"texture_set_repeat", Drawn<TextureRepeat>},
    {"texture_preload", Drawn<TextureKeep>},
    {"texture_set_priority", Drawn<TextureKeep>},
    {"screen_save", Drawn<ScreenSave>},
    {"screen_save_part", Drawn<ScreenSavePart>},
    {"set_automatic_draw", Drawn<SetAutomaticDraw>},
    {"screen_redraw", Drawn<ScreenRedraw>},
    {"screen_refresh", Drawn<ScreenRefresh>},
    {"set_synchronization", Drawn<SetSynchronization>},
    {"screen_wait_vsync", Drawn<ScreenWaitVsync>},
};

}  // namespace

// The table has static storage, so the returned span stays valid.
std::span<const RFunctionHandler> SurfaceHandlers() { return kSurfaces; }

}  // namespace brixel::graphics::detail
