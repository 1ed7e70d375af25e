// The null render device: hands out texture ids and remembers their sizes so
// that the layer's bookkeeping runs unchanged, but draws nothing. Reading
// pixels gives transparent black.
#include <unordered_map>

#include "platform/Platform_Render.h"

namespace brixel::platform {
namespace {

// Keeps texture ids, sizes and usages, so bounds checks and render-target checks answer as a
// drawing device's would. Every draw is a no-op; only DrawQuad is counted, in stats_.quads.
class NullDevice final : public RenderDevice {
 public:
  explicit NullDevice(const DeviceCaps& caps) : caps_(caps) {}

  DeviceCaps Caps() const override { return caps_; }
  DeviceStats Stats() const override { return stats_; }
  bool Draws() const override { return false; }
  void SetBackBufferSize(Size size) override { back_buffer_ = size; }
  void Present(Rect, Rect, Size, uint32_t, PresentFilter) override {}
  TextureId CreateTexture(Size size, TextureUsage usage, TextureStart) override {
    // Sizes below 1 or above caps_.max_texture_size get kNoTexture. Ids come from a counter that
    // starts after kNoTexture and is never reused, so a freed id stays unknown.
    if (size.width < 1 || size.height < 1 || size.width > caps_.max_texture_size ||
        size.height > caps_.max_texture_size) {
      return kNoTexture;
    }
    textures_[++last_id_] = {size, usage};
    return last_id_;
  }
  bool UploadTexture(TextureId texture, const data::TBitmap32& block, int x, int y) override {
    auto found = textures_.find(texture);
    // Only checks that the block fits. Example: a 64×64 texture takes a 16×16 block at (48,48) but
    // not at (49,48), since 16 > 64 − 49 = 15.
    return found != textures_.end() && !block.Empty() && x >= 0 && y >= 0 &&
           block.width <= found->second.size.width - x && block.height <= found->second.size.height - y;
  }
  void FreeTexture(TextureId texture) override { textures_.erase(texture); }
  void SetTarget(TextureId) override {}
  void SetViewport(Rect) override {}
  void SetTransform(const Matrix4&) override {}
  void SetStates(const DeviceStates&) override {}
  void Clear(uint32_t) override {}
  void ClearDepth() override {}
  void DrawQuad(TextureId, TextureAddress, const QuadCorners&) override { stats_.quads++; }
  void DrawPrimitive(PrimitiveKind, TextureId, TextureAddress, std::span<const Vertex>) override {}
  void Flush() override {}
  void SetEnvironment(const Environment&) override {}
  void DrawTriangles(TextureId, TextureAddress, ImageRepeat, std::span<const Vertex3D>) override {}
  void DrawPrimitive3D(PrimitiveKind, TextureId, TextureAddress, ImageRepeat, std::span<const Vertex3D>) override {}
  // Mesh ids count up from 1 and nothing is stored, so FreeMesh and DrawMesh have nothing to look
  // up.
  MeshId CreateMesh(std::span<const Vertex3D>) override { return ++last_mesh_; }
  void FreeMesh(MeshId) override {}
  void DrawMesh(MeshId, PrimitiveKind, uint32_t, uint32_t, TextureId, TextureAddress, ImageRepeat, const Matrix4&,
                const Matrix4&) override {}
  bool ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) override {
    // kNoTexture names the back buffer, sized by SetBackBufferSize. Any other texture that is not
    // a render target gets size 0, so every rect is refused.
    const Size size = SizeOf(target);
    if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > size.width || rect.y + rect.height > size.height) {
      return false;
    }
    out = data::TBitmap32(rect.width, rect.height);
    return true;
  }
  bool ReadWindow(Size, data::TBitmap32&) override { return false; }
  bool CopyRect(TextureId source, Rect, TextureId destination, int, int) override {
    // Succeeds only when both textures are render targets; the rect and the offsets are not
    // checked.
    return IsTarget(source) && IsTarget(destination);
  }

 private:
  struct Texture {
    Size size;
    TextureUsage usage = TextureUsage::Image;
  };
  Size SizeOf(TextureId target) const {
    if (target == kNoTexture) return back_buffer_;
    // at() looks up the entry that IsTarget has just found.
    return IsTarget(target) ? textures_.at(target).size : Size{};
  }
  bool IsTarget(TextureId id) const {
    auto found = textures_.find(id);
    return found != textures_.end() && found->second.usage == TextureUsage::RenderTarget;
  }

  DeviceCaps caps_;
  DeviceStats stats_;
  Size back_buffer_;
  std::unordered_map<TextureId, Texture> textures_;
  TextureId last_id_ = kNoTexture;
  MeshId last_mesh_ = 0;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice(const DeviceCaps& caps) { return std::make_unique<NullDevice>(caps); }

}  // namespace brixel::platform
