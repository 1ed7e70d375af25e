// The rendering layer.
#include "graphics/Graphics_Layer.h"

#include <algorithm>
#include <cmath>

#include "graphics/Graphics_Matrix.h"

namespace brixel::graphics {
namespace {

using platform::Rect;
using platform::Size;
using platform::TextureAddress;

// Without a window, this bounds the drawing area that Start and SetDrawingArea clamp to.
constexpr Size kScreenWithoutWindow{1920, 1080};
// SetDepth clamps depth into ±kDepthLimit.
constexpr double kDepthLimit = 16000;

// The texture coordinates of a part of an image, wherever on its texture
// the image lies.
QuadTexels PartTexels(const RTexture& texture, const RPart& part) {
  // texture.x/y is where the image lies on its texture. Example: an image at x 64 on a 256-wide
  // texture, with part left 16 and width 32, gives u from 80/256 = 0.3125 to 112/256 = 0.4375.
  const double left = texture.x + part.left, top = texture.y + part.top;
  return {static_cast<float>(left / texture.texture_width), static_cast<float>(top / texture.texture_height),
          static_cast<float>((left + part.width) / texture.texture_width),
          static_cast<float>((top + part.height) / texture.texture_height)};
}

QuadTexels WholeImage(const RTexture& texture) {
  return PartTexels(texture, {0, 0, static_cast<double>(texture.width), static_cast<double>(texture.height)});
}

// An image on a page cannot repeat over its page; its border gives the
// edge that clamping gives.
TextureAddress AddressOf(const RTexture& texture, TextureAddress wanted) {
  // A paged image is always clamped, whatever address was wanted.
  return texture.Paged() ? TextureAddress::Clamp : wanted;
}

std::array<uint32_t, 4> Same(uint32_t argb) { return {argb, argb, argb, argb}; }

}  // namespace

CGraphics::CGraphics(platform::RenderDevice& device, platform::Window* window)
    : device_(device), window_(window), textures_(device), surfaces_(textures_) {}

CGraphics::~CGraphics() {
  // The target goes back to the back buffer before the surface textures are freed.
  if (started_) SurfaceResetTarget();
  for (int s = 0; s < surfaces_.Count(); ++s) surfaces_.Free(s);
}

// The window may be null. Then the screen size is fixed and the drawable size is the drawing area.
Size CGraphics::ScreenSize() const { return window_ ? window_->ScreenSize() : kScreenWithoutWindow; }
Size CGraphics::DrawableSize() const { return window_ ? window_->DrawableSize() : area_; }

platform::Rect CGraphics::PictureRect() const {
  RPresentation presentation{.scale = view_scale_};
  if (window_) {
    // The game's sizes are in points; a HiDPI window has more pixels.
    const Size points = window_->ClientSize(), pixels = window_->DrawableSize();
    // Example: an 800-point-wide client with a 1600-pixel drawable gives 2 pixels per point. Zero
    // widths keep the default.
    if (points.width > 0 && pixels.width > 0)
      presentation.pixels_per_point = static_cast<double>(pixels.width) / points.width;
  }
  return DestinationRect(DrawableSize(), region_, presentation);
}

std::optional<RPoint> CGraphics::WindowToArea(RPoint window) const {
  const platform::Rect shown = PictureRect();
  // An empty picture rect maps nothing, so callers get nullopt rather than a division by zero.
  if (shown.width <= 0 || shown.height <= 0) return std::nullopt;
  // Example: picture at x 80, 1280 wide, area 640 wide; window x 720 maps to (720 − 80) × 640 /
  // 1280 = 320.
  return RPoint{(window.x - shown.x) * area_.width / shown.width, (window.y - shown.y) * area_.height / shown.height};
}

std::optional<RPoint> CGraphics::AreaToWindow(RPoint area) const {
  const platform::Rect shown = PictureRect();
  if (shown.width <= 0 || shown.height <= 0) return std::nullopt;
  // The inverse of WindowToArea: area x 320 maps back to 80 + 320 × 1280 / 640 = 720.
  return RPoint{shown.x + area.x * shown.width / area_.width, shown.y + area.y * shown.height / area_.height};
}

void CGraphics::Start(int w, int h, platform::Vsync vsync) {
  if (window_) window_->SetVsync(vsync);
  const Size screen = ScreenSize();
  // Start drops every texture record, so indices from before Start no longer refer to anything.
  textures_.Clear();
  // started_ is set before the calls below, since SetViewport, SetProjection and ApplySettings do
  // nothing until it is true.
  started_ = true;
  // Each side is clamped to 1..screen: a width of 0 becomes 1, and 4000 on a 1920-wide screen
  // becomes 1920.
  area_ = {std::clamp(w, 1, screen.width), std::clamp(h, 1, screen.height)};
  // The back buffer holds just the drawing area, so that whole-area clears
  // and presents are the cheapest kind.
  device_.SetBackBufferSize(area_);
  WholeArea(area_.width, area_.height);
  ApplySettings();
  device_.Clear(0xFF000000);
}

void CGraphics::SetDrawingArea(int w, int h) {
  const Size screen = ScreenSize();
  const Size area{std::clamp(w, 1, screen.width), std::clamp(h, 1, screen.height)};
  // The clamp comes before the compare, so asking for 5000 while already at 1920 does nothing.
  // Before Start, nothing changes.
  if (!started_ || area == area_) return;
  area_ = area;
  device_.SetBackBufferSize(area_);
  WholeArea(area_.width, area_.height);
}

void CGraphics::WholeArea(int w, int h) {
  SetViewport(0, 0, w, h);
  SetProjection(0, 0, w, h, 0);
}

void CGraphics::BeginFrame() {
  // Nothing to prepare: quads are queued as they come and drawn in order.
}

void CGraphics::BeginWindowFrames() {
  // game_area_ set means window frames are on. A second call, no window, or no Start leaves things
  // as they are.
  if (!started_ || !window_ || game_area_) return;
  // The game's size is kept so EndWindowFrames can put it back.
  game_area_ = area_;
  const Size drawable = DrawableSize();
  SetDrawingArea(drawable.width, drawable.height);
}

void CGraphics::EndWindowFrames() {
  // Outside window frames this does nothing. The size is reset before SetDrawingArea, so EndFrame
  // presents the game normally again.
  if (!game_area_) return;
  const Size game = *game_area_;
  game_area_.reset();
  SetDrawingArea(game.width, game.height);
}

void CGraphics::EndFrame() {
  if (!started_) return;
  // In window frames the back buffer matches the drawable, so it is presented one to one with
  // nearest filtering.
  if (game_area_) {
    const Size drawable = DrawableSize();
    device_.Present({0, 0, area_.width, area_.height}, {0, 0, drawable.width, drawable.height}, drawable, 0xFF000000,
                    platform::PresentFilter::kNearest);
    return;
  }
  // The surround takes the window colour only for ViewScale::kAsGame; it is black otherwise.
  const uint32_t surround = view_scale_ == ViewScale::kAsGame ? ColourToArgb(window_colour_, 1.0) : 0xFF000000;
  device_.Present({0, 0, area_.width, area_.height}, PictureRect(), DrawableSize(), surround, view_filter_);
}

void CGraphics::SetViewport(int x, int y, int w, int h) {
  // Negative sizes become 0 before reaching the device.
  if (started_) device_.SetViewport({x, y, std::max(w, 0), std::max(h, 0)});
}

void CGraphics::SetProjection(double x, double y, double w, double h, double angle_degrees) {
  // Perspective needs both 3D mode and the perspective setting.
  const AreaView kind = settings_.mode_3d && settings_.perspective ? AreaView::kPerspective : AreaView::kOrthographic;
  SetAreaProjection(x, y, w, h, angle_degrees, kind);
}

void CGraphics::SetAreaProjection(double x, double y, double w, double h, double angle, AreaView kind) {
  if (!started_ || w == 0 || h == 0) return;  // an empty area has no projection
  // The area is kept so Set3DMode and SetPerspective can project the same area again.
  area_projected_ = {x, y, w, h, angle};
  // The absolute value keeps the ratio positive for flipped areas with a negative width or height.
  aspect_ = std::fabs(w / h);
  ApplyCamera(AreaCamera(x, y, w, h, angle, kind));
}

void CGraphics::SetCamera(const RCamera3D& camera) {
  if (!started_) return;
  const Vector3 look{camera.to.x - camera.from.x, camera.to.y - camera.from.y, camera.to.z - camera.from.z};
  if (look.x == 0 && look.y == 0 && look.z == 0) return;  // looking nowhere: the camera stays
  // An up along the line of sight says nothing: take z up, or y when looking along z.
  Vector3 up = camera.up;
  // This is the cross product up × look.
  const Vector3 side{up.y * look.z - up.z * look.y, up.z * look.x - up.x * look.z, up.x * look.y - up.y * look.x};
  // The check is relative to the lengths, so it also catches an up of zero length, as well as one
  // parallel to the look direction.
  if (std::hypot(side.x, side.y, side.z) <= 1e-9 * std::hypot(look.x, look.y, look.z) * std::hypot(up.x, up.y, up.z))
    up = look.x == 0 && look.y == 0 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
  // The far plane is kept at least 1e-3 beyond the near plane, so the depth range is never empty
  // or inverted.
  const double far_plane = std::max(camera.far_plane, camera.near_plane + 1e-3);
  ApplyCamera({LookAtLH(camera.from, camera.to, up),
               PerspectiveFovLH(camera.fov, camera.aspect, camera.near_plane, far_plane)});
}

void CGraphics::ApplyCamera(const RCamera& camera) {
  // The view is kept because fog's depth row is read from it.
  view_ = camera.view;
  device_.SetTransform(Multiply(camera.view, camera.projection));
  // The environment is sent again because fog depends on the view just set.
  ApplyEnvironment();
}

void CGraphics::SetPerspective(bool on) {
  settings_.perspective = on;
  if (settings_.mode_3d) {
    const RArea& a = area_projected_;
    SetProjection(a.x, a.y, a.w, a.h, a.angle);
  }
}

void CGraphics::SetWorldTransform(const Matrix4& world) {
  world_ = world;
  world_identity_ = IsIdentity(world);
}

bool CGraphics::DefineLight(int index, const platform::Light& light) {
  // Indices outside 0..kLightIndexLimit−1 return false and change nothing. The vector grows only
  // as far as the highest index used.
  if (index < 0 || index >= kLightIndexLimit) return false;
  if (lights_.size() <= static_cast<size_t>(index)) lights_.resize(static_cast<size_t>(index) + 1);
  lights_[static_cast<size_t>(index)].defined = true;
  lights_[static_cast<size_t>(index)].light = light;
  ApplyEnvironment();
  return true;
}

bool CGraphics::EnableLight(int index, bool on) {
  if (index < 0 || index >= kLightIndexLimit) return false;
  if (lights_.size() <= static_cast<size_t>(index)) lights_.resize(static_cast<size_t>(index) + 1);
  lights_[static_cast<size_t>(index)].enabled = on;
  ApplyEnvironment();
  return true;
}

// Lighting and fog belong to 3D mode. Enabled lights are used in index
// order, the first eight that shine from somewhere; lights without a
// direction add up to the ambient light.
void CGraphics::ApplyEnvironment() {
  // Before Start nothing is sent. Start's ApplySettings sends the environment once the device is
  // ready.
  if (!started_) return;
  platform::Environment e;
  e.lighting = settings_.mode_3d && settings_.lighting;
  for (const RLight3D& slot : lights_) {
    // With lighting off, every light is skipped, so neither the ambient light nor the lights are
    // filled.
    if (!slot.defined || !slot.enabled || !e.lighting) continue;
    const platform::Light& light = slot.light;
    // Example: two such lights with red 0.2 and 0.3 give an ambient red of 0.5.
    if (light.kind == platform::LightKind::Directional && light.x == 0 && light.y == 0 && light.z == 0) {
      e.ambient = {e.ambient[0] + light.red, e.ambient[1] + light.green, e.ambient[2] + light.blue};
    } else if (e.light_count < platform::kMaxLights) {
      e.lights[static_cast<size_t>(e.light_count++)] = light;
    }
  }
  const RFog& fog = settings_.fog;
  e.fog = settings_.mode_3d && fog.on;
  if (e.fog) {
    e.fog_colour = ColourToArgb(fog.colour, 1.0);
    e.fog_start = static_cast<float>(fog.start);
    e.fog_end = static_cast<float>(fog.end);
    // The view's third column gives the depth in front of the eye.
    e.depth_row = {view_.m[2], view_.m[6], view_.m[10], view_.m[14]};
  }
  device_.SetEnvironment(e);
}

TextureAddress CGraphics::AddressFor(TexelUnits units, int texture, platform::ImageRepeat& repeat) const {
  // repeat is reset first, so texture units and records missing from the texture list report no
  // repeat.
  repeat = {};
  if (units == TexelUnits::kTexture) return SettingsAddress();
  if (const RTexture* record = Texture(texture)) {
    const float u = static_cast<float>(static_cast<double>(record->width) / record->texture_width);
    const float v = static_cast<float>(static_cast<double>(record->height) / record->texture_height);
    // Example: a 100×50 image on a 128×64 texture reports repeat {0.78125, 0.78125}. An image
    // filling its texture reports none.
    if (u < 1 || v < 1) repeat = {u, v};
  }
  return TextureAddress::Wrap;
}

void CGraphics::Draw3D(int kind, int texture, TexelUnits units, std::span<const platform::Vertex3D> vertices) {
  // Kinds outside 1..6, calls before Start and empty input draw nothing.
  if (!started_ || kind < 1 || kind > 6 || vertices.empty()) return;
  // scratch_ is reused between calls, so it must be cleared before filling.
  scratch_.clear();
  const auto add = [this](const platform::Vertex3D& v) { scratch_.push_back(v); };
  // Strips and fans become lists, so that they join the batch; every
  // second triangle of a strip is turned round to keep its facing.
  const size_t n = vertices.size();
  if (kind == 5) {
    for (size_t i = 0; i + 2 < n; ++i) {
      // Example: a 5-vertex strip gives (0,1,2), (2,1,3), (2,3,4); the odd triangle has its first
      // two vertices swapped.
      add(vertices[i % 2 ? i + 1 : i]);
      add(vertices[i % 2 ? i : i + 1]);
      add(vertices[i + 2]);
    }
  } else if (kind == 6) {
    for (size_t i = 1; i + 1 < n; ++i) {
      // Example: a 5-vertex fan gives (0,1,2), (0,2,3), (0,3,4).
      add(vertices[0]);
      add(vertices[i]);
      add(vertices[i + 1]);
    }
  } else {
    scratch_.assign(vertices.begin(), vertices.end());
  }
  if (!world_identity_) {
    // Normals go through NormalTransform of the world matrix, not the world matrix itself.
    const Matrix4 normals = NormalTransform(world_);
    for (platform::Vertex3D& v : scratch_) {
      const Vector3 p = TransformPoint(world_, {v.x, v.y, v.z});
      const Vector3 q = TransformPoint(normals, {v.nx, v.ny, v.nz});
      v.x = static_cast<float>(p.x), v.y = static_cast<float>(p.y), v.z = static_cast<float>(p.z);
      v.nx = static_cast<float>(q.x), v.ny = static_cast<float>(q.y), v.nz = static_cast<float>(q.z);
    }
  }
  platform::ImageRepeat repeat;
  const TextureAddress address = AddressFor(units, texture, repeat);
  const RTexture* record = Texture(texture);
  const platform::TextureId id = record ? record->texture : platform::kNoTexture;
  // Kinds 5 and 6 were expanded into lists above, so kinds 4 to 6 all reach DrawTriangles.
  if (kind >= 4) {
    device_.DrawTriangles(id, address, repeat, scratch_);
  } else {
    device_.DrawPrimitive3D(static_cast<platform::PrimitiveKind>(kind), id, address, repeat, scratch_);
  }
}

CGraphics::CPlainDrawing::CPlainDrawing(CGraphics& graphics)
    : graphics_(graphics),
      mode_3d_(graphics.settings_.mode_3d),
      culling_(graphics.settings_.culling),
      world_(graphics.world_) {
  // The world and the two settings were saved in the initialiser list above, before they are
  // changed here.
  graphics.SetWorldTransform(Matrix4{});
  if (mode_3d_) graphics.Set3DMode(false);
  if (culling_) graphics.SetCulling(false);
}

CGraphics::CPlainDrawing::~CPlainDrawing() {
  graphics_.SetWorldTransform(world_);
  // Set3DMode(true) also projects the kept area again, in perspective if that is set.
  if (mode_3d_) graphics_.Set3DMode(true);
  if (culling_) graphics_.SetCulling(true);
}

platform::MeshId CGraphics::CreateMesh(std::span<const platform::Vertex3D> vertices) {
  // 0 stands for no mesh; FreeMesh and DrawMesh ignore it.
  return started_ ? device_.CreateMesh(vertices) : 0;
}

void CGraphics::FreeMesh(platform::MeshId mesh) {
  if (started_ && mesh) device_.FreeMesh(mesh);
}

void CGraphics::DrawMesh(platform::MeshId mesh, int kind, uint32_t first, uint32_t count, int texture,
                         TexelUnits units, const Matrix4& placement) {
  if (!started_ || !mesh || kind < 1 || kind > 6) return;
  platform::ImageRepeat repeat;
  const TextureAddress address = AddressFor(units, texture, repeat);
  const RTexture* record = Texture(texture);
  // The placement is applied first, then the world transform. Normals use the combined matrix.
  const Matrix4 world = Multiply(placement, world_);
  device_.DrawMesh(mesh, static_cast<platform::PrimitiveKind>(kind), first, count,
                   record ? record->texture : platform::kNoTexture, address, repeat, world, NormalTransform(world));
}

void CGraphics::ClearWithAlpha(int32_t colour, double alpha) {
  if (!started_) return;
  device_.Clear(ColourToArgb(colour, alpha));
  // A cleared picture has nothing in front: in 3D mode its depth goes too.
  if (settings_.mode_3d) device_.ClearDepth();
}

void CGraphics::ClearDepth() {
  if (started_ && settings_.mode_3d) device_.ClearDepth();
}

void CGraphics::SetDepth(double depth) {
  // Outside 3D mode z stays 0. Example: a depth of 20000 becomes 16000.
  z_ = settings_.mode_3d ? static_cast<float>(std::clamp(depth, -kDepthLimit, kDepthLimit)) : 0.0f;
}

void CGraphics::ApplySettings() {
  // Settings are always recorded, but they reach the device only after Start.
  if (started_) device_.SetStates(ToDeviceStates(settings_));
  ApplyEnvironment();
}

void CGraphics::SetCulling(bool on) {
  settings_.culling = on;
  ApplySettings();
}

void CGraphics::SetBlendMode(int mode) {
  settings_.blend = BlendFactorsForMode(mode);
  ApplySettings();
}

bool CGraphics::SetBlendModeExt(int source, int destination) {
  auto valid = [](int f) { return f >= kFirstBlendFactor && f <= kLastBlendFactor; };
  // Factors outside the range return false and leave the blend unchanged.
  if (!valid(source) || !valid(destination)) return false;
  settings_.blend = {source, destination};
  ApplySettings();
  return true;
}

void CGraphics::SetLighting(bool on) {
  settings_.lighting = on;
  ApplySettings();
}

void CGraphics::SetShading(bool on) {
  settings_.shading = on;
  ApplySettings();
}

void CGraphics::SetHiddenSurface(bool on) {
  settings_.hidden_surface = on;
  ApplySettings();
}

void CGraphics::Set3DMode(bool on) {
  settings_.mode_3d = on;
  // Leaving 3D mode drops the depth, so later 2D quads lie at z 0.
  if (!on) z_ = 0;
  ApplySettings();
  // What is drawn next shows the same area, now in (or out of) perspective.
  const RArea& a = area_projected_;
  SetProjection(a.x, a.y, a.w, a.h, a.angle);
}

void CGraphics::SetFog(const RFog& fog) {
  settings_.fog = fog;
  ApplySettings();
}

void CGraphics::SetInterpolation(bool on) {
  settings_.interpolation = on;
  ApplySettings();
}

void CGraphics::SetTextureBlending(bool on) {
  settings_.texture_blending = on;
  ApplySettings();
}

void CGraphics::SetTextureRepeat(bool on) {
  settings_.texture_repeat = on;
  ApplySettings();
}

TextureAddress CGraphics::SettingsAddress() const {
  return settings_.texture_repeat ? TextureAddress::Wrap : TextureAddress::Clamp;
}

void CGraphics::Queue(int texture, TextureAddress address, const Quad& quad) {
  // With an identity world, the quad goes to the device unchanged. Otherwise a copy gets its
  // corners transformed.
  if (world_identity_) {
    device_.DrawQuad(textures_.Get(texture)->texture, address, quad);
    return;
  }
  Quad placed = quad;
  for (platform::Vertex& corner : placed) {
    const Vector3 p = TransformPoint(world_, {corner.x, corner.y, corner.z});
    corner.x = static_cast<float>(p.x), corner.y = static_cast<float>(p.y), corner.z = static_cast<float>(p.z);
  }
  device_.DrawQuad(textures_.Get(texture)->texture, address, placed);
}

void CGraphics::DrawTexture(int texture, double x, double y) {
  const RTexture* record = Texture(texture);
  if (!record) return;
  // The box runs from −0.5 to width − 0.5: a 32-wide image at x 10 covers 9.5 to 41.5.
  const QuadBox box{-0.5, -0.5, record->width - 0.5, record->height - 0.5};
  Queue(texture, AddressOf(*record, SettingsAddress()),
        PlaceQuad(x, y, box, 0, z_, WholeImage(*record), Same(0xFFFFFFFF)));
}

void CGraphics::DrawTextureExt(int texture, const RPlacement& p) {
  const RTexture* record = Texture(texture);
  if (!record) return;
  const QuadBox box = SpriteBox(record->width, record->height, p.xorigin, p.yorigin, p.xscale, p.yscale);
  const uint32_t argb = ColourToArgb(p.colour, p.alpha);
  // Ext and PartExt always clamp, whatever the repeat setting.
  Queue(texture, TextureAddress::Clamp, PlaceQuad(p.x, p.y, box, p.angle, z_, WholeImage(*record), Same(argb)));
}

void CGraphics::DrawTexturePartExt(int texture, const RPart& part, const RPlacement& p) {
  const RTexture* record = Texture(texture);
  if (!record) return;
  const QuadBox box = SpriteBox(part.width, part.height, p.xorigin, p.yorigin, p.xscale, p.yscale);
  const QuadTexels texels = PartTexels(*record, part);
  const uint32_t argb = ColourToArgb(p.colour, p.alpha);
  Queue(texture, TextureAddress::Clamp, PlaceQuad(p.x, p.y, box, p.angle, z_, texels, Same(argb)));
}

void CGraphics::DrawTexturePart(int texture, const RPart& part, const RPlacement& placement) {
  const int32_t colour = placement.colour;
  // The single colour is used for all four corners.
  DrawTextureGeneral(texture, part, placement, {colour, colour, colour, colour});
}

void CGraphics::DrawTextureGeneral(int texture, const RPart& part, const RPlacement& p,
                                   const std::array<int32_t, 4>& colours) {
  const RTexture* record = Texture(texture);
  if (!record) return;
  // There is no origin: the scaled part hangs from its top-left at (x, y).
  const QuadBox box{-0.5, -0.5, p.xscale * part.width - 0.5, p.yscale * part.height - 0.5};
  const QuadTexels texels = PartTexels(*record, part);
  // Alpha becomes a byte once, and all four corners share it.
  const uint8_t alpha = AlphaByte(p.alpha);
  const std::array<uint32_t, 4> argb = {ColourToArgb(colours[0], alpha), ColourToArgb(colours[1], alpha),
                                        ColourToArgb(colours[2], alpha), ColourToArgb(colours[3], alpha)};
  Queue(texture, TextureAddress::Clamp, PlaceQuad(p.x, p.y, box, p.angle, z_, texels, argb));
}

void CGraphics::DrawTextureCorners(int texture, const std::array<RPoint, 4>& corners, double alpha) {
  const RTexture* record = Texture(texture);
  if (!record) return;
  const QuadTexels texels = WholeImage(*record);
  // The corners take u/v in the order top-left, top-right, bottom-right, bottom-left of the image.
  const float u[4] = {texels.u0, texels.u1, texels.u1, texels.u0};
  const float v[4] = {texels.v0, texels.v0, texels.v1, texels.v1};
  const uint32_t argb = ColourToArgb(kWhite, alpha);
  Quad quad;
  for (int i = 0; i < 4; ++i) {
    // The same half-pixel shift as every other quad, so corners on whole
    // coordinates meet pixel edges.
    quad[i] = {static_cast<float>(corners[i].x - 0.5), static_cast<float>(corners[i].y - 0.5), z_, argb, u[i], v[i]};
  }
  Queue(texture, AddressOf(*record, SettingsAddress()), quad);
}

void CGraphics::DrawPrimitive(int kind, int texture, std::span<const platform::Vertex> vertices) {
  if (!started_ || kind < 1 || kind > 6) return;
  // An unknown texture index draws untextured, with kNoTexture.
  const RTexture* record = textures_.Get(texture);
  const platform::TextureId id = record ? record->texture : platform::kNoTexture;
  if (world_identity_) {
    device_.DrawPrimitive(static_cast<platform::PrimitiveKind>(kind), id, SettingsAddress(), vertices);
    return;
  }
  // The vertices are copied only when a world transform has to be applied.
  std::vector<platform::Vertex> placed(vertices.begin(), vertices.end());
  for (platform::Vertex& v : placed) {
    const Vector3 p = TransformPoint(world_, {v.x, v.y, v.z});
    v.x = static_cast<float>(p.x), v.y = static_cast<float>(p.y), v.z = static_cast<float>(p.z);
  }
  device_.DrawPrimitive(static_cast<platform::PrimitiveKind>(kind), id, SettingsAddress(), placed);
}

// Before Start no surface is made and the result is -1.
int CGraphics::SurfaceCreate(int w, int h) { return started_ ? surfaces_.Create(w, h) : -1; }

void CGraphics::SurfaceFree(int surface) {
  if (!SurfaceExists(surface)) return;
  // Freeing the current target first sends drawing back to the back buffer.
  if (target_ == surface) SurfaceResetTarget();
  surfaces_.Free(surface);
}

int CGraphics::SurfaceWidth(int surface) const {
  const RSurface* record = surfaces_.Get(surface);
  // Unknown surfaces give -1 here and in SurfaceHeight and SurfaceTexture.
  return record ? record->width : -1;
}

int CGraphics::SurfaceHeight(int surface) const {
  const RSurface* record = surfaces_.Get(surface);
  return record ? record->height : -1;
}

int CGraphics::SurfaceTexture(int surface) const {
  const RSurface* record = surfaces_.Get(surface);
  return record ? record->texture : -1;
}

void CGraphics::SurfaceSetTarget(int surface) {
  const RSurface* record = surfaces_.Get(surface);
  // Setting the current target again does nothing. Otherwise the old target is released before the
  // new one takes over, with a viewport and projection over the surface's size.
  if (!started_ || !record || target_ == surface) return;
  SurfaceResetTarget();
  device_.SetTarget(textures_.Get(record->texture)->texture);
  WholeArea(record->width, record->height);
  target_ = surface;
}

void CGraphics::SurfaceResetTarget() {
  if (!started_ || target_ < 0) return;
  device_.SetTarget(platform::kNoTexture);
  // The viewport and projection go back to the drawing area.
  WholeArea(area_.width, area_.height);
  target_ = -1;
}

std::optional<data::TBitmap32> CGraphics::SurfaceRead(int surface, int x, int y, int w, int h) {
  const RSurface* record = surfaces_.Get(surface);
  if (!started_ || !record) return std::nullopt;
  const auto rect = ReadRect(x, y, w, h, {record->width, record->height});
  data::TBitmap32 pixels;
  // nullopt comes both when ReadRect gives no rect and when the device read fails.
  if (!rect || !device_.ReadPixels(textures_.Get(record->texture)->texture, *rect, pixels)) return std::nullopt;
  return pixels;
}

int32_t CGraphics::SurfaceGetPixel(int surface, int x, int y) {
  const RSurface* record = surfaces_.Get(surface);
  // Points outside the surface read as 0.
  if (!record || x < 0 || y < 0 || x >= record->width || y >= record->height) return 0;
  const auto pixel = SurfaceRead(surface, x, y, 1, 1);
  if (!pixel) return 0;
  const uint8_t* bgra = pixel->Pixel(0, 0);
  // The bytes are in B, G, R order and are packed with red lowest. Example: bgra {10, 20, 30}
  // gives 30 | 20<<8 | 10<<16.
  return bgra[2] | bgra[1] << 8 | bgra[0] << 16;
}

void CGraphics::SurfaceCopy(int destination, int x, int y, int source, int xs, int ys, int w, int h) {
  const RSurface* to = surfaces_.Get(destination);
  const RSurface* from = surfaces_.Get(source);
  if (!started_ || !to || !from) return;
  const auto area = CopyRect(x, y, {to->width, to->height}, xs, ys, w, h, {from->width, from->height});
  if (!area) return;
  device_.CopyRect(textures_.Get(from->texture)->texture, area->source, textures_.Get(to->texture)->texture,
                   area->x, area->y);
}

std::optional<data::TBitmap32> CGraphics::ReadScreen(int x, int y, int w, int h) {
  if (!started_) return std::nullopt;
  // The screen read comes from the back buffer, kNoTexture, bounded by the drawing area.
  const auto rect = ReadRect(x, y, w, h, area_);
  data::TBitmap32 pixels;
  if (!rect || !device_.ReadPixels(platform::kNoTexture, *rect, pixels)) return std::nullopt;
  return pixels;
}

std::optional<data::TBitmap32> CGraphics::ReadWindow() {
  data::TBitmap32 pixels;
  // The window is read at its drawable size, not at the drawing area.
  if (!started_ || !device_.ReadWindow(DrawableSize(), pixels)) return std::nullopt;
  return pixels;
}

void CGraphics::ResetDevice() {
  if (!started_) return;
  SurfaceResetTarget();
  // All surfaces are freed and the back buffer cleared to black. Settings are then sent to the
  // device again.
  for (int s = 0; s < surfaces_.Count(); ++s) surfaces_.Free(s);
  device_.Clear(0xFF000000);
  ApplySettings();
}

void CGraphics::SetRegionSize(int w, int h, bool adapt_window) {
  // Sizes below 1 are ignored and the previous size stays.
  if (w >= 1) region_.width = w;
  if (h >= 1) region_.height = h;
  FitWindow(adapt_window);
}

void CGraphics::SetRegionScale(double scale, bool adapt_window) {
  region_.scale = scale;
  FitWindow(adapt_window);
}

void CGraphics::FixClientSize(platform::Size size) {
  fixed_client_ = size;
  if (window_) window_->SetClientSize(size);
}

void CGraphics::FitWindow(bool adapt_window) {
  // A fixed client size, set by FixClientSize, stops any fitting.
  if (!window_ || fixed_client_) return;
  // Stretched or fitted regions ask for no size of their own; adapting the
  // window then gives it the region's size, as a start.
  if (region_.scale <= 0) {
    if (adapt_window) window_->SetClientSize({region_.width, region_.height});
    return;
  }
  const Size needed = RequiredClientSize(region_);
  // A region that needs no positive size leaves the window alone.
  if (needed.width < 1 || needed.height < 1) return;
  const Size client = window_->ClientSize();
  if (adapt_window) {
    // Adapting sets exactly the needed size. Otherwise the client only grows: 800×600 needing
    // 1024×500 becomes 1024×600.
    if (client != needed) window_->SetClientSize(needed);
  } else if (client.width < needed.width || client.height < needed.height) {
    window_->SetClientSize({std::max(client.width, needed.width), std::max(client.height, needed.height)});
  }
}

}  // namespace brixel::graphics
