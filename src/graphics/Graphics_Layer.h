// The rendering layer: everything the runner draws goes through here. It owns
// the drawing area and its presentation in the window, the frame cycle, the
// viewport and 2D projection, the display settings, the texture and surface
// tables, and the textured-quad routines through which every image is drawn.
//
// It speaks to the GPU only through platform::RenderDevice, so the rest of
// the runner can be run and tested on the null device. Until Start succeeds
// every operation does nothing (and queries give their "invalid" answers).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "data/Bitmap32.h"
#include "graphics/Graphics_Colour.h"
#include "graphics/Graphics_Quad.h"
#include "graphics/Graphics_Region.h"
#include "graphics/Graphics_Settings.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace brixel::graphics {

// Where and how an image is drawn: position, origin, scales, rotation in
// radians (counter-clockwise on screen), blend colour and alpha.
struct RPlacement {
  double x = 0, y = 0;
  double xorigin = 0, yorigin = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;
  int32_t colour = kWhite;
  double alpha = 1;
};

// A rectangle of an image, in pixels.
struct RPart {
  double left = 0, top = 0, width = 0, height = 0;
};

struct RPoint {
  double x = 0, y = 0;
};

class CGraphics {
 public:
  // `window` may be null (then the screen is taken to be 1920 × 1080 and the
  // client area the drawing area).
  CGraphics(platform::RenderDevice& device, platform::Window* window);
  ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  // Device start: drawing area w × h (clamped to the screen), black back
  // buffer, whole-area viewport and projection, empty texture table, all
  // settings applied.
  void Start(int w, int h, platform::Vsync vsync);
  bool Started() const { return started_; }

  // Drawing area, clamped to the screen; a change resets viewport and projection.
  void SetDrawingArea(int w, int h);
  platform::Size DrawingArea() const { return area_; }

  void BeginFrame();
  // Draws what is queued and shows the drawing area in the window, with
  // the window colour around it.
  void EndFrame();
  // The colour of the client area outside the drawing area's region.
  void SetWindowColour(int32_t colour) { window_colour_ = colour; }
  int32_t WindowColour() const { return window_colour_; }
  // Shows the last frame again.
  void PresentOnly() { EndFrame(); }

  void SetViewport(int x, int y, int w, int h);
  void SetProjection(double x, double y, double w, double h, double angle_degrees);
  void Clear(int32_t colour) { ClearWithAlpha(colour, 1.0); }
  void ClearWithAlpha(int32_t colour, double alpha);
  void ClearDepth();  // 3D mode only
  // The z of everything drawn next: 0 outside 3D mode, else the depth
  // clamped to -16000 … 16000.
  void SetDepth(double depth);
  float Depth() const { return z_; }

  // Display settings.
  const RDisplaySettings& Settings() const { return settings_; }
  void SetCulling(bool on);
  void SetBlendMode(int mode);
  // Factors outside bm_zero … bm_src_alpha_sat are refused (false, unchanged).
  bool SetBlendModeExt(int source, int destination);
  void SetLighting(bool on);
  void SetShading(bool on);
  void SetHiddenSurface(bool on);
  void Set3DMode(bool on);
  void SetFog(const RFog& fog);
  void SetInterpolation(bool on);
  void SetTextureBlending(bool on);
  void SetTextureRepeat(bool on);

  CTextureTable& Textures() { return textures_; }
  const CTextureTable& Textures() const { return textures_; }

  // The quad routines. Invalid texture indices draw nothing.
  // Unscaled at (x, y), white, opaque.
  void DrawTexture(int texture, double x, double y);
  // With origin, scale, rotation, colour and alpha.
  void DrawTextureExt(int texture, const RPlacement& placement);
  // A part with its top-left corner at the placement (origin ignored).
  void DrawTexturePart(int texture, const RPart& part, const RPlacement& placement);
  // A part drawn as DrawTextureExt draws a whole image: about the origin
  // (in the part's pixels), scaled and rotated.
  void DrawTexturePartExt(int texture, const RPart& part, const RPlacement& placement);
  // A part as DrawTexturePart draws it with its own colour at each corner,
  // top-left first and going round; the placement's colour is ignored.
  void DrawTextureGeneral(int texture, const RPart& part, const RPlacement& placement,
                          const std::array<int32_t, 4>& colours);
  // The whole image onto four free corners, top-left first and going round.
  void DrawTextureCorners(int texture, const std::array<RPoint, 4>& corners, double alpha);

  // Vertices as points, lines or triangles (kinds 1 … 6; others draw
  // nothing), with a texture or, for an invalid index such as -1, none.
  // Texture coordinates are the texture's own (0 … 1 over the whole texture).
  void DrawPrimitive(int kind, int texture, std::span<const platform::Vertex> vertices);

  // Surfaces. Sizes and textures are -1 for an index with no surface.
  int SurfaceCreate(int w, int h);
  void SurfaceFree(int surface);
  bool SurfaceExists(int surface) const { return surfaces_.Get(surface) != nullptr; }
  int SurfaceWidth(int surface) const;
  int SurfaceHeight(int surface) const;
  int SurfaceTexture(int surface) const;
  // Drawing goes into the surface with viewport and projection of its whole area.
  void SurfaceSetTarget(int surface);
  // Back to the back buffer, with viewport and projection of the whole drawing area.
  void SurfaceResetTarget();
  int CurrentTarget() const { return target_; }
  // A rectangle of a surface, cut to it; nothing when it is empty or there
  // is no such surface.
  std::optional<data::TBitmap32> SurfaceRead(int surface, int x, int y, int w, int h);
  // The game colour of one pixel, 0 outside the surface.
  int32_t SurfaceGetPixel(int surface, int x, int y);
  // Copies (xs, ys, w, h) of surface `source` to (x, y) of `destination`.
  void SurfaceCopy(int destination, int x, int y, int source, int xs, int ys, int w, int h);

  // A rectangle of the drawn area of the back buffer, cut to it.
  std::optional<data::TBitmap32> ReadScreen(int x, int y, int w, int h);

  // The whole client area as the window shows it after the last frame:
  // the drawn area scaled into its region, the window colour around it.
  std::optional<data::TBitmap32> ReadWindow();

  // What a lost device costs: every surface is freed; textures survive.
  void ResetDevice();

  // Window region and scale; see Graphics_Region.h. A size below 1 is kept
  // as it was. With S > 0 the window grows to fit, or is set to exactly the
  // needed size when `adapt_window` is on.
  void SetRegionSize(int w, int h, bool adapt_window);
  void SetRegionScale(double scale, bool adapt_window);
  const RRegion& Region() const { return region_; }
  // The player's choice of showing the picture at the largest whole multiple
  // of its size that fits, unfiltered, whatever the region scale.
  void SetIntegerScale(bool on) { integer_scale_ = on; }
  bool IntegerScale() const { return integer_scale_; }
  // Where the drawn area shows in the window, in the window's pixels.
  platform::Rect PictureRect() const;
  // A point of the window's pixels in the drawing area, and back; none
  // while the picture has no size.
  std::optional<RPoint> WindowToArea(RPoint window) const;
  std::optional<RPoint> AreaToWindow(RPoint area) const;

  // The screen the window lives on (1920 × 1080 without a window).
  platform::Size ScreenSize() const;

  // The game window, when there is one.
  platform::Window* GameWindow() const { return window_; }
  // The window's client area in pixels (the drawing area without a window).
  platform::Size DrawableSize() const;

 private:
  void ApplySettings();
  void WholeArea(int w, int h);
  void Queue(int texture, platform::TextureAddress address, const Quad& quad);
  const RTexture* Texture(int index) const { return started_ ? textures_.Get(index) : nullptr; }
  platform::TextureAddress SettingsAddress() const;
  void FitWindow(bool adapt_window);

  platform::RenderDevice& device_;
  platform::Window* window_;
  bool started_ = false;
  int32_t window_colour_ = 0;
  platform::Size area_{640, 480};
  RRegion region_;
  bool integer_scale_ = false;
  RDisplaySettings settings_;
  float z_ = 0;
  CTextureTable textures_;
  CSurfaceTable surfaces_;
  int target_ = -1;
};

}  // namespace brixel::graphics
