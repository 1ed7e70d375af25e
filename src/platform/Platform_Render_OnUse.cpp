// The render device made on first use: it stands in for a device until
// something needs one (a texture, a mesh, anything drawn or read back, the
// device's limits), so that a run that only clears and presents frames never
// makes it, and never loads the driver behind it. What it is told before
// then (the back buffer's size, the clears since then that still show, the
// viewport, transform, states and environment, the last present) is given to
// the device when it is made, in order, so that every picture read back is
// the one the device would have drawn had it been there from the start.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Platform_Render.h"

namespace brixel::platform {
namespace {

// Clears kept before the device is made; a game whose clears do not hide
// one another makes the device once it has more.
constexpr size_t kClearsKept = 64;

class DeviceOnUse final : public RenderDevice {
 public:
  DeviceOnUse(DeviceMaker make, std::function<void(const std::string&)> report)
      : make_(std::move(make)), report_(std::move(report)) {}

  DeviceCaps Caps() const override { return Made().Caps(); }
  // Known only once the device is made.
  bool Draws() const override { return Made().Draws(); }
  // Nothing is drawn before the device is made.
  DeviceStats Stats() const override { return device_ ? device_->Stats() : DeviceStats{}; }

  void SetBackBufferSize(Size size) override {
    if (device_) return device_->SetBackBufferSize(size);
    // As a device does it: at least 1 × 1, and the same size keeps the picture.
    size = {std::max(1, size.width), std::max(1, size.height)};
    if (back_buffer_ == size) return;
    back_buffer_ = size;
    clears_.clear();
  }
  void Present(Rect source, Rect destination, Size client, uint32_t surround, PresentFilter filter) override {
    if (device_) return device_->Present(source, destination, client, surround, filter);
    present_ = RPresent{source, destination, client, surround, filter};
  }

  TextureId CreateTexture(Size size, TextureUsage usage, TextureStart start) override {
    return Made().CreateTexture(size, usage, start);
  }
  bool UploadTexture(TextureId texture, const data::TBitmap32& block, int x, int y) override {
    return Made().UploadTexture(texture, block, x, y);
  }
  // Textures and meshes come from the device, so there is none to free before it.
  void FreeTexture(TextureId texture) override {
    if (device_) device_->FreeTexture(texture);
  }

  void SetTarget(TextureId target) override {
    if (device_ || target != kNoTexture) Made().SetTarget(target);
  }
  void SetViewport(Rect viewport) override {
    if (device_) return device_->SetViewport(viewport);
    viewport_ = viewport;
  }
  void SetTransform(const Matrix4& view_projection) override {
    if (device_) return device_->SetTransform(view_projection);
    transform_ = view_projection;
  }
  void SetStates(const DeviceStates& states) override {
    if (device_) return device_->SetStates(states);
    states_ = states;
  }
  void SetEnvironment(const Environment& environment) override {
    if (device_) return device_->SetEnvironment(environment);
    environment_ = environment;
  }

  void Clear(uint32_t argb) override { Note({RClear::kColour, argb, viewport_}); }
  void ClearDepth() override { Note({RClear::kDepth, 0, viewport_}); }

  void DrawQuad(TextureId texture, TextureAddress address, const QuadCorners& corners) override {
    Made().DrawQuad(texture, address, corners);
  }
  void DrawPrimitive(PrimitiveKind kind, TextureId texture, TextureAddress address,
                     std::span<const Vertex> vertices) override {
    Made().DrawPrimitive(kind, texture, address, vertices);
  }
  void Flush() override {
    if (device_) device_->Flush();
  }
  void DrawTriangles(TextureId texture, TextureAddress address, ImageRepeat repeat,
                     std::span<const Vertex3D> vertices) override {
    Made().DrawTriangles(texture, address, repeat, vertices);
  }
  void DrawPrimitive3D(PrimitiveKind kind, TextureId texture, TextureAddress address, ImageRepeat repeat,
                       std::span<const Vertex3D> vertices) override {
    Made().DrawPrimitive3D(kind, texture, address, repeat, vertices);
  }
  MeshId CreateMesh(std::span<const Vertex3D> vertices) override { return Made().CreateMesh(vertices); }
  void FreeMesh(MeshId mesh) override {
    if (device_) device_->FreeMesh(mesh);
  }
  void DrawMesh(MeshId mesh, PrimitiveKind kind, uint32_t first, uint32_t count, TextureId texture,
                TextureAddress address, ImageRepeat repeat, const Matrix4& world, const Matrix4& normals) override {
    Made().DrawMesh(mesh, kind, first, count, texture, address, repeat, world, normals);
  }

  bool ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) override {
    return Made().ReadPixels(target, rect, out);
  }
  bool ReadWindow(Size client, data::TBitmap32& out) override { return Made().ReadWindow(client, out); }
  bool CopyRect(TextureId source, Rect rect, TextureId destination, int x, int y) override {
    return Made().CopyRect(source, rect, destination, x, y);
  }

 private:
  struct RClear {
    enum Kind { kColour, kDepth } kind;
    uint32_t argb;
    std::optional<Rect> viewport;
  };
  struct RPresent {
    Rect source, destination;
    Size client;
    uint32_t surround;
    PresentFilter filter;
  };

  // A clear hides the earlier ones of its kind that lie within it (on the
  // back buffer): only those that still show are kept.
  void Note(const RClear& clear) {
    if (device_) {
      if (clear.kind == RClear::kColour) device_->Clear(clear.argb);
      else device_->ClearDepth();
      return;
    }
    if (back_buffer_ && clear.viewport) {
      const Rect hiding = OnBackBuffer(*clear.viewport);
      std::erase_if(clears_, [&](const RClear& earlier) {
        return earlier.kind == clear.kind && earlier.viewport && Within(OnBackBuffer(*earlier.viewport), hiding);
      });
    }
    clears_.push_back(clear);
    if (clears_.size() > kClearsKept) Made();
  }
  Rect OnBackBuffer(Rect r) const {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, back_buffer_->width);
    const int bottom = std::min(r.y + r.height, back_buffer_->height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  }
  static bool Within(Rect inner, Rect outer) {
    return inner.width == 0 || inner.height == 0 ||
           (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
            inner.y + inner.height <= outer.y + outer.height);
  }

  RenderDevice& Made() const {
    if (!device_) {
      std::string why;
      device_ = make_(&why);
      if (!device_) {
        if (report_) report_(why);
        device_ = CreateNullDevice();
      }
      Replay(*device_);
    }
    return *device_;
  }
  void Replay(RenderDevice& device) const {
    if (back_buffer_) device.SetBackBufferSize(*back_buffer_);
    for (const RClear& clear : clears_) {
      if (clear.viewport) device.SetViewport(*clear.viewport);
      if (clear.kind == RClear::kColour) device.Clear(clear.argb);
      else device.ClearDepth();
    }
    if (viewport_) device.SetViewport(*viewport_);
    if (transform_) device.SetTransform(*transform_);
    if (states_) device.SetStates(*states_);
    if (environment_) device.SetEnvironment(*environment_);
    if (present_) device.Present(present_->source, present_->destination, present_->client, present_->surround,
                                 present_->filter);
    clears_.clear();
  }

  DeviceMaker make_;
  std::function<void(const std::string&)> report_;
  mutable std::unique_ptr<RenderDevice> device_;
  // What is given to the device when it is made.
  std::optional<Size> back_buffer_;
  mutable std::vector<RClear> clears_;
  std::optional<Rect> viewport_;
  std::optional<Matrix4> transform_;
  std::optional<DeviceStates> states_;
  std::optional<Environment> environment_;
  std::optional<RPresent> present_;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateDeviceOnUse(DeviceMaker make, std::function<void(const std::string&)> report) {
  return std::make_unique<DeviceOnUse>(std::move(make), std::move(report));
}

}  // namespace brixel::platform
