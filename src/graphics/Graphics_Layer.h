// The rendering layer: everything the runner draws goes through here. It owns
// the drawing area and its presentation in the window, the frame cycle, the
// viewport and 2D projection, the display settings, the texture and surface
// tables, and the textured-quad routines through which every image is drawn.
// For the 3D functions it also keeps the camera, the world transform that
// places everything drawn, the lights, and draws 3D vertices and meshes
// (docs/3d.md).
//
// It speaks to the GPU only through platform::RenderDevice, so the rest of
// the runner can be run and tested on the null device. Until Start succeeds
// every operation does nothing (and queries give their "invalid" answers).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/Bitmap32.h"
#include "graphics/Graphics_Colour.h"
#include "graphics/Graphics_Matrix.h"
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

// What d3d_set_projection_ext sets: a camera at `from` looking at `to`,
// `up` pointing up, with a vertical field of view in degrees, an aspect
// (width over height) and the nearest and furthest distances it sees.
struct RCamera3D {
  Vector3 from, to, up{0, 0, 1};
  double fov = 45, aspect = 1, near_plane = 1, far_plane = 32000;
};

// A light of the 3D drawing, by its index. A directional light whose
// direction has no length is ambient light: it lights every face alike.
struct RLight3D {
  bool defined = false, enabled = false;
  platform::Light light;
};
constexpr int kLightIndexLimit = 256;  // indices 0 … 255

// How a texture's coordinates are read by 3D drawing: in the texture's own
// units, or repeating the image (0 … 1 spans it once, whatever the device
// padded it to), as shapes are drawn.
enum class TexelUnits { kTexture, kImage };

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
  // Frames of the window's own pixels (the player menu drawn at the
  // window's size): the drawing area becomes the window's drawable size and
  // each frame is shown one to one; EndWindowFrames gives the game its area
  // back (whatever the back buffer held is gone). Without a window nothing
  // changes.
  void BeginWindowFrames();
  void EndWindowFrames();
  bool InWindowFrames() const { return game_area_.has_value(); }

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

  // --- 3D drawing (3D mode and its states are display settings above) ---
  // The projection SetProjection made of an area in 3D mode: perspective
  // (on) or straight on; drawing in 2D mode is always straight on.
  void SetPerspective(bool on);
  // d3d_set_projection_ortho and _perspective: an area of the room, seen
  // straight on or in perspective, whatever the settings say.
  void SetAreaProjection(double x, double y, double w, double h, double angle, AreaView kind);
  void SetCamera(const RCamera3D& camera);
  // The aspect of the area last projected, for cameras that take it from there.
  double ProjectionAspect() const { return aspect_; }
  // Everything drawn next is first placed by this matrix (row-vector).
  void SetWorldTransform(const Matrix4& world);
  const Matrix4& WorldTransform() const { return world_; }
  // Lights by index; false for an index outside 0 … 255.
  bool DefineLight(int index, const platform::Light& light);
  bool EnableLight(int index, bool on);
  // Vertices in the world transform's space as points, lines or triangles
  // (kinds 1 … 6), lit and fogged as the settings say; triangles join the
  // batch. An invalid texture draws untextured.
  void Draw3D(int kind, int texture, TexelUnits units, std::span<const platform::Vertex3D> vertices);
  // Vertex buffers: kept on the device, drawn placed by `placement` and
  // then the world transform. Id 0 is none.
  platform::MeshId CreateMesh(std::span<const platform::Vertex3D> vertices);
  void FreeMesh(platform::MeshId mesh);
  void DrawMesh(platform::MeshId mesh, int kind, uint32_t first, uint32_t count, int texture, TexelUnits units,
                const Matrix4& placement);
  platform::DeviceStats Stats() const { return device_.Stats(); }
  // Whether the device makes pixels (see platform::RenderDevice::Draws).
  bool Draws() const { return device_.Draws(); }

  // While it lives, drawing looks the same whatever the game switched (the
  // forms shown over the game): 2D mode, no world transform, no culling.
  class CPlainDrawing {
   public:
    explicit CPlainDrawing(CGraphics& graphics);
    ~CPlainDrawing();
    CPlainDrawing(const CPlainDrawing&) = delete;
    CPlainDrawing& operator=(const CPlainDrawing&) = delete;

   private:
    CGraphics& graphics_;
    bool mode_3d_, culling_;
    Matrix4 world_;
  };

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
  // The player's choice of how the picture fills the window, whatever the
  // region scale, and how it is filtered when scaled. Any choice but
  // kAsGame shows it in a black surround instead of the window colour.
  void SetViewScale(ViewScale scale) { view_scale_ = scale; }
  ViewScale GetViewScale() const { return view_scale_; }
  void SetViewFilter(platform::PresentFilter filter) { view_filter_ = filter; }
  platform::PresentFilter ViewFilter() const { return view_filter_; }
  // The player's window size: the client area keeps it whatever the game
  // asks (none: the window follows the region).
  void FixClientSize(platform::Size size);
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
  void ApplyEnvironment();
  void ApplyCamera(const RCamera& camera);
  platform::TextureAddress AddressFor(TexelUnits units, int texture, platform::ImageRepeat& repeat) const;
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
  std::optional<platform::Size> game_area_;  // the game's area, in window frames
  RRegion region_;
  ViewScale view_scale_ = ViewScale::kAsGame;
  platform::PresentFilter view_filter_ = platform::PresentFilter::kLinear;
  std::optional<platform::Size> fixed_client_;
  RDisplaySettings settings_;
  float z_ = 0;
  CTextureTable textures_;
  CSurfaceTable surfaces_;
  int target_ = -1;
  // 3D: the last area projected (so that switching 3D mode can show it
  // again), the camera's view, the world transform, the lights.
  struct RArea {
    double x = 0, y = 0, w = 0, h = 0, angle = 0;
  };
  RArea area_projected_;
  double aspect_ = 1;
  Matrix4 view_;
  Matrix4 world_;
  bool world_identity_ = true;
  std::vector<RLight3D> lights_;
  std::vector<platform::Vertex3D> scratch_;
};

}  // namespace brixel::graphics
