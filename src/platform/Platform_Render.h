// The render device: the small set of drawing operations that the graphics
// layer needs from a GPU API. It knows nothing of games, rooms or the
// texture table's indices; it hands out opaque texture ids, draws textured
// quads in the order they are given, and moves pixels between render targets.
//
// Conventions the graphics layer relies on:
// - Images are BGRA rows from the top; row 0 of a texture is v = 0.
// - Transforms are 4x4 row-vector matrices (v' = v * M), clip space with
//   y up and z from 0 to 1; pixel centres lie on integer coordinates. The
//   device maps this onto its own conventions, so a quad whose corners lie
//   at -0.5 covers pixels exactly.
// - Every target is addressed from its top-left pixel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "data/Bitmap32.h"
#include "platform/Platform_Window.h"

namespace brixel::platform {

using TextureId = uint32_t;  // 0 is "no texture" and the back buffer
constexpr TextureId kNoTexture = 0;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// One vertex: position, colour (A << 24 | R << 16 | G << 8 | B), texture
// coordinates. 24 bytes, the layout the vertex buffer holds.
struct Vertex {
  float x = 0, y = 0, z = 0;
  uint32_t argb = 0xFFFFFFFF;
  float u = 0, v = 0;
};

// Four corners going round a quad; drawn as the triangles 0-1-2 and 0-2-3.
using QuadCorners = std::array<Vertex, 4>;

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Blend factors by their classic numbers (1 zero ... 11 source alpha saturate).
enum class BlendFactor : int {
  Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha,
  DestAlpha, InvDestAlpha, DestColor, InvDestColor, SrcAlphaSat,
};

// The shapes of DrawPrimitive, numbered as games number them.
enum class PrimitiveKind : int { PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

enum class TextureUsage { Image, RenderTarget };
// What a new texture holds: transparent black, or nothing defined yet (its
// maker uploads every texel before drawing with it, and no memory is spent
// on clearing it first).
enum class TextureStart { Cleared, Undefined };
enum class TextureAddress { Clamp, Wrap };
enum class TextureFilter { Point, Linear };
// How a presented picture is scaled into the window: nearest pixel, linear,
// sharp (each pixel a whole block as large as fits, then linear between the
// blocks, so that edges are soft but pixels stay square), or as a picture
// tube shows it (scan lines between the rows of the game's pixels).
enum class PresentFilter { kNearest, kLinear, kSharp, kCrt };
// Modulate multiplies the texel by the vertex colour; Replace uses the texel.
enum class TextureCombine { Modulate, Replace };
enum class Culling { None, CounterClockwise };
enum class DepthTest { Off, On };  // with alpha test "alpha > 0"
enum class Shading { Flat, Gouraud };

// Every switchable state in one value, so the layer can apply them all at
// once. Texture addressing goes with each quad instead.
struct DeviceStates {
  BlendFactor source = BlendFactor::SrcAlpha;
  BlendFactor destination = BlendFactor::InvSrcAlpha;
  Culling culling = Culling::None;
  Shading shading = Shading::Gouraud;
  DepthTest depth = DepthTest::Off;
  TextureFilter filter = TextureFilter::Linear;
  TextureCombine combine = TextureCombine::Modulate;
  bool operator==(const DeviceStates&) const = default;
};

struct DeviceCaps {
  int max_texture_size = 4096;
  bool power_of_two_textures = true;  // texture sizes are rounded up to powers of two
};

// --- 3D drawing -------------------------------------------------------------
// 3D vertices live in world space: the device's transform (view and
// projection) places them, as it places quads. Lighting is worked out per
// vertex in world space, fog per pixel from the depth in front of the eye.

// A vertex of 3D drawing: position, normal, colour (as Vertex), texture
// coordinates. 36 bytes.
struct Vertex3D {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t argb = 0xFFFFFFFF;
  float u = 0, v = 0;
};

enum class LightKind { Directional, Point };

// A light's colour is in 0 … 1 per channel. A directional light shines
// along (x, y, z); a point light sits at (x, y, z) and fades linearly to
// nothing at `range` from it.
struct Light {
  LightKind kind = LightKind::Directional;
  float x = 0, y = 0, z = 0;
  float range = 0;
  float red = 0, green = 0, blue = 0;
  bool operator==(const Light&) const = default;
};
constexpr int kMaxLights = 8;

// How what is drawn is lit and fogged. Lighting reaches 3D vertices only
// (their colour times the ambient light plus the lights facing their
// normal, at most 1); fog reaches everything drawn while it is on.
struct Environment {
  bool lighting = false;
  std::array<float, 3> ambient{};
  int light_count = 0;
  std::array<Light, kMaxLights> lights{};
  bool fog = false;
  uint32_t fog_colour = 0;  // ARGB; the alpha is not used
  float fog_start = 0, fog_end = 0;
  // The depth in front of the eye of a point p of what is drawn next:
  // p.x × row[0] + p.y × row[1] + p.z × row[2] + row[3].
  std::array<float, 4> depth_row{};
  bool operator==(const Environment&) const = default;
};

// Which part of a texture its image fills. Texture coordinates drawn with
// a part below 1 repeat the image rather than the whole texture, so that
// repeating works for images the device had to pad.
struct ImageRepeat {
  float u = 1, v = 1;
  bool operator==(const ImageRepeat&) const = default;
};

// A vertex buffer kept by the device; 0 is none.
using MeshId = uint32_t;

struct DeviceStats {
  uint64_t draw_calls = 0;
  uint64_t quads = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  virtual DeviceCaps Caps() const = 0;
  virtual DeviceStats Stats() const = 0;
  // Whether anything drawn becomes pixels: false for the null device, whose
  // read-backs are blank whatever was drawn.
  virtual bool Draws() const { return true; }

  // The back buffer: the target that frames are drawn into. A new size
  // loses its contents.
  virtual void SetBackBufferSize(Size size) = 0;
  // Shows `source` of the back buffer in `destination` of the window's client
  // area (whose size in pixels is `client`), scaled with `filter`; the rest
  // of the client area is filled with `surround` (ARGB).
  virtual void Present(Rect source, Rect destination, Size client, uint32_t surround,
                       PresentFilter filter = PresentFilter::kLinear) = 0;

  // Zero when the texture cannot be made.
  virtual TextureId CreateTexture(Size size, TextureUsage usage, TextureStart start) = 0;
  // Writes a block of BGRA pixels into the texture, its top-left at (x, y).
  virtual bool UploadTexture(TextureId texture, const data::TBitmap32& block, int x, int y) = 0;
  virtual void FreeTexture(TextureId texture) = 0;

  // Where drawing goes: a render-target texture, or kNoTexture for the back buffer.
  virtual void SetTarget(TextureId target) = 0;
  virtual void SetViewport(Rect viewport) = 0;
  virtual void SetTransform(const Matrix4& view_projection) = 0;
  virtual void SetStates(const DeviceStates& states) = 0;

  // Fills the viewport of the current target, ignoring blending.
  virtual void Clear(uint32_t argb) = 0;
  virtual void ClearDepth() = 0;

  // Queues a quad; kNoTexture draws with a white texel.
  virtual void DrawQuad(TextureId texture, TextureAddress address, const QuadCorners& corners) = 0;
  // Draws vertices as points, lines or triangles, after everything queued.
  virtual void DrawPrimitive(PrimitiveKind kind, TextureId texture, TextureAddress address,
                             std::span<const Vertex> vertices) = 0;
  // Draws everything queued so far.
  virtual void Flush() = 0;

  // 3D drawing (see Vertex3D). Changing the environment draws what is queued.
  virtual void SetEnvironment(const Environment& environment) = 0;
  // Queues a triangle list (three vertices each) in draw order, batched
  // with neighbours of the same texture, addressing and repeat.
  virtual void DrawTriangles(TextureId texture, TextureAddress address, ImageRepeat repeat,
                             std::span<const Vertex3D> vertices) = 0;
  // Draws 3D vertices as points, lines or triangles, after everything queued.
  virtual void DrawPrimitive3D(PrimitiveKind kind, TextureId texture, TextureAddress address, ImageRepeat repeat,
                               std::span<const Vertex3D> vertices) = 0;
  // Keeps vertices on the device; 0 when it cannot.
  virtual MeshId CreateMesh(std::span<const Vertex3D> vertices) = 0;
  virtual void FreeMesh(MeshId mesh) = 0;
  // Draws `count` vertices of a mesh from `first` as `kind`, each placed by
  // `world` (row-vector, as the transform) before the device's transform;
  // normals are turned by the upper 3 × 3 of `normals` (world's inverse
  // transpose, so that they stay at right angles to the surfaces).
  virtual void DrawMesh(MeshId mesh, PrimitiveKind kind, uint32_t first, uint32_t count, TextureId texture,
                        TextureAddress address, ImageRepeat repeat, const Matrix4& world, const Matrix4& normals) = 0;

  // Copies a rectangle of a target (kNoTexture: the back buffer), which must
  // lie inside it, into `out` (resized to fit). False when it cannot be read.
  virtual bool ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) = 0;
  // What the window's client area shows after the last present, rows from the
  // top. Offscreen windows keep it; a desktop window's may already be gone.
  virtual bool ReadWindow(Size client, data::TBitmap32& out) = 0;
  // Copies a rectangle between render targets; both must contain it.
  virtual bool CopyRect(TextureId source, Rect rect, TextureId destination, int x, int y) = 0;
};

// Limits of the OpenGL device; tests shrink the batch so its flushes run often.
struct OpenGLLimits {
  int batch_quads = 16384;
};

// The OpenGL device, drawing with the window's context (made current). Null when
// the context lacks what the device needs; `error` then says why.
std::unique_ptr<RenderDevice> CreateOpenGLDevice(Window& window, const OpenGLLimits& limits = {},
                                                 std::string* error = nullptr);
// A device that draws nothing but keeps track of its textures, so that the
// layer above runs without a GPU.
std::unique_ptr<RenderDevice> CreateNullDevice(const DeviceCaps& caps = {});

// Makes a device, or gives null and says why.
using DeviceMaker = std::function<std::unique_ptr<RenderDevice>(std::string* error)>;
// A device that is made with `make` only when something first needs it (a
// texture, a mesh, a draw, a read-back, its limits). Until then it keeps the
// back buffer's size, the clears, the current states and the last present,
// and gives them to the device when it is made, so that what is read back is
// the same. When `make` fails, `report` is told why and the null device
// stands in from then on.
std::unique_ptr<RenderDevice> CreateDeviceOnUse(DeviceMaker make, std::function<void(const std::string&)> report);

}  // namespace brixel::platform
