// The render device made on first use: what needs a device makes it (once),
// what only clears and presents does not, and the device made late is given
// the size, clears, states and present that came before, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform_Render.h"

namespace brixel::platform {
namespace {

// A null device that writes down the calls that change what it would show.
class LoggingDevice final : public RenderDevice {
 public:
  // Keeps a reference to the fixture's log, which must outlive this device.
  explicit LoggingDevice(std::vector<std::string>& log) : log_(log) {}

  // Caps are answered by the null device and not logged, so the "caps" use adds nothing to the
  // log.
  DeviceCaps Caps() const override { return null_->Caps(); }
  DeviceStats Stats() const override { return {7, 9}; }
  // The size is logged and also forwarded, so the null device's back buffer matches for later
  // pixel reads.
  void SetBackBufferSize(Size size) override {
    Note("size " + std::to_string(size.width) + "x" + std::to_string(size.height));
    null_->SetBackBufferSize(size);
  }
  // Logs the destination width and the surround colour, e.g. "present 80 FF0000FF" for the frames
  // in `Frames`.
  void Present(Rect, Rect destination, Size, uint32_t surround, PresentFilter) override {
    Note("present " + std::to_string(destination.width) + " " + Hex(surround));
  }
  TextureId CreateTexture(Size size, TextureUsage usage, TextureStart start) override {
    Note("texture");
    return null_->CreateTexture(size, usage, start);
  }
  // Uploads and frees are forwarded without a note, since they do not change what would be shown.
  bool UploadTexture(TextureId texture, const data::TBitmap32& block, int x, int y) override {
    return null_->UploadTexture(texture, block, x, y);
  }
  void FreeTexture(TextureId texture) override { null_->FreeTexture(texture); }
  void SetTarget(TextureId target) override { Note("target " + std::to_string(target)); }
  void SetViewport(Rect v) override {
    Note("viewport " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.width) + "," +
         std::to_string(v.height));
  }
  // Only `m[0]` is logged, which is enough to tell which matrix arrived (3 in the tests).
  void SetTransform(const Matrix4& m) override { Note("transform " + std::to_string(static_cast<int>(m.m[0]))); }
  void SetStates(const DeviceStates& s) override {
    // Logs the destination blend factor as an integer; the expected log reads "states 2" for
    // `BlendFactor::One`.
    Note("states " + std::to_string(static_cast<int>(s.destination)));
  }
  void Clear(uint32_t argb) override { Note("clear " + Hex(argb)); }
  void ClearDepth() override { Note("depth"); }
  void DrawQuad(TextureId, TextureAddress, const QuadCorners&) override { Note("quad"); }
  void DrawPrimitive(PrimitiveKind, TextureId, TextureAddress, std::span<const Vertex>) override {
    Note("primitive");
  }
  void Flush() override {}
  void SetEnvironment(const Environment& e) override { Note(e.fog ? "environment fog" : "environment"); }
  void DrawTriangles(TextureId, TextureAddress, ImageRepeat, std::span<const Vertex3D>) override {
    Note("triangles");
  }
  void DrawPrimitive3D(PrimitiveKind, TextureId, TextureAddress, ImageRepeat, std::span<const Vertex3D>) override {
    Note("primitive3d");
  }
  MeshId CreateMesh(std::span<const Vertex3D>) override {
    Note("mesh");
    return 1;
  }
  void FreeMesh(MeshId) override {}
  void DrawMesh(MeshId, PrimitiveKind, uint32_t, uint32_t, TextureId, TextureAddress, ImageRepeat, const Matrix4&,
                const Matrix4&) override {
    Note("draw mesh");
  }
  bool ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) override {
    Note("read");
    return null_->ReadPixels(target, rect, out);
  }
  bool ReadWindow(Size, data::TBitmap32&) override {
    Note("read window");
    return false;
  }
  bool CopyRect(TextureId, Rect, TextureId, int, int) override {
    Note("copy");
    return false;
  }

 private:
  // Eight upper-case hex digits plus the terminator fit in the 16-byte buffer.
  static std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
  }
  void Note(const std::string& call) { log_.push_back(call); }

  std::vector<std::string>& log_;
  // Each logging device owns its own null device, which supplies caps, texture ids and pixel
  // reads.
  std::unique_ptr<RenderDevice> null_ = CreateNullDevice();
};

class DeviceOnUseTest : public ::testing::Test {
 protected:
  // The factory counts each attempt in `made_`. When `fail_` is set it fills `why` and returns
  // null, and the report callback appends that reason to `reports_`.
  std::unique_ptr<RenderDevice> StandIn() {
    return CreateDeviceOnUse(
        [this](std::string* why) -> std::unique_ptr<RenderDevice> {
          ++made_;
          if (fail_) {
            *why = "no driver here";
            return nullptr;
          }
          return std::make_unique<LoggingDevice>(log_);
        },
        [this](const std::string& why) { reports_.push_back(why); });
  }
  // What a game that draws nothing does each frame: one clear of the whole
  // area, the views' clears, a present.
  static void Frames(RenderDevice& device, int count) {
    // Each frame's first clear differs (0xFF000010 + i), so a log can show which frame's full-area
    // clear survived.
    for (int i = 0; i < count; ++i) {
      device.SetViewport({0, 0, 40, 30});
      device.Clear(0xFF000010 + static_cast<uint32_t>(i));
      device.SetViewport({0, 0, 20, 30});
      device.Clear(0xFF00FF00);
      device.ClearDepth();
      device.Flush();
      device.Present({0, 0, 40, 30}, {0, 0, 80, 60}, {80, 60}, 0xFF0000FF, PresentFilter::kNearest);
    }
  }

  int made_ = 0;
  bool fail_ = false;
  std::vector<std::string> log_;
  std::vector<std::string> reports_;
};

TEST_F(DeviceOnUseTest, ClearsStatesAndPresentsAloneNeverMakeTheDevice) {
  std::unique_ptr<RenderDevice> device = StandIn();
  device->SetBackBufferSize({40, 30});
  device->SetTransform(Matrix4{});
  device->SetStates({});
  device->SetEnvironment({});
  device->SetTarget(kNoTexture);
  Frames(*device, 500);
  device->FreeTexture(3);
  device->FreeMesh(2);
  EXPECT_EQ(device->Stats().draw_calls, 0u);
  EXPECT_EQ(made_, 0);
}

TEST_F(DeviceOnUseTest, EachUseMakesTheDeviceOnceAfterWhatCameBefore) {
  const Vertex3D triangle[3] = {};
  const Vertex line[2] = {};
  const struct {
    const char* name;
    std::function<void(RenderDevice&)> use;
    const char* logged;  // what the use itself adds to the log, if anything
  } uses[] = {
      {"texture", [](RenderDevice& d) { d.CreateTexture({8, 8}, TextureUsage::Image, TextureStart::Cleared); },
       "texture"},
      {"quad", [](RenderDevice& d) { d.DrawQuad(kNoTexture, TextureAddress::Clamp, {}); }, "quad"},
      {"primitive", [&](RenderDevice& d) { d.DrawPrimitive(PrimitiveKind::LineList, kNoTexture,
                                                           TextureAddress::Clamp, line); }, "primitive"},
      {"triangles", [&](RenderDevice& d) { d.DrawTriangles(kNoTexture, TextureAddress::Clamp, {}, triangle); },
       "triangles"},
      {"primitive3d", [&](RenderDevice& d) { d.DrawPrimitive3D(PrimitiveKind::TriangleList, kNoTexture,
                                                               TextureAddress::Clamp, {}, triangle); },
       "primitive3d"},
      {"mesh", [&](RenderDevice& d) { d.CreateMesh(triangle); }, "mesh"},
      {"read", [](RenderDevice& d) { data::TBitmap32 out; d.ReadPixels(kNoTexture, {0, 0, 4, 4}, out); }, "read"},
      {"read window", [](RenderDevice& d) { data::TBitmap32 out; d.ReadWindow({80, 60}, out); }, "read window"},
      {"copy", [](RenderDevice& d) { d.CopyRect(1, {0, 0, 1, 1}, 2, 0, 0); }, "copy"},
      {"target", [](RenderDevice& d) { d.SetTarget(4); }, "target 4"},
      {"caps", [](RenderDevice& d) { d.Caps(); }, nullptr},
  };
  for (const auto& use : uses) {
    SCOPED_TRACE(use.name);
    made_ = 0;
    log_.clear();
    std::unique_ptr<RenderDevice> device = StandIn();
    device->SetBackBufferSize({40, 30});
    Matrix4 transform;
    transform.m[0] = 3;
    device->SetTransform(transform);
    device->SetStates({.destination = BlendFactor::One});
    device->SetEnvironment({.fog = true});
    Frames(*device, 2);
    use.use(*device);
    // The use made the device exactly once, after two frames of only clears, states and presents.
    EXPECT_EQ(made_, 1);
    // The second frame's clears hide the first frame's.
    std::vector<std::string> expected = {"size 40x30",         "viewport 0,0,40,30", "clear FF000011",
                                         "viewport 0,0,20,30", "clear FF00FF00",     "viewport 0,0,20,30",
                                         "depth",              "viewport 0,0,20,30", "transform 3",
                                         "states 2",           "environment fog",    "present 80 FF0000FF"};
    // Expected replay order: the size, then frame 1's clears each after its viewport, the current
    // viewport again before the depth clear and before the transform, states and environment, and
    // the last present. The use's own call comes after all of these.
    if (use.logged) expected.push_back(use.logged);
    EXPECT_EQ(log_, expected);
    // From now on calls go straight to the device.
    log_.clear();
    // Once made, the device gets calls directly, so this clear is logged first and the use does
    // not make a device again.
    device->Clear(0xFF123456);
    use.use(*device);
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(log_.front(), "clear FF123456");
    // Seven is the logging device's fixed count, so stats now come from the made device.
    EXPECT_EQ(device->Stats().draw_calls, 7u);
  }
}

TEST_F(DeviceOnUseTest, ANewSizeLosesTheClearsAndTheSameSizeKeepsThem) {
  std::unique_ptr<RenderDevice> device = StandIn();
  device->SetBackBufferSize({40, 30});
  device->SetViewport({0, 0, 10, 10});
  device->Clear(0xFF000001);
  // A different size drops the clear of 0xFF000001 made at 40x30.
  device->SetBackBufferSize({50, 30});
  device->Clear(0xFF000002);
  // The same size keeps the clears of 0xFF000002 and 0xFF000003, until the clamped 1x1 size below
  // drops them.
  device->SetBackBufferSize({50, 30});
  device->Clear(0xFF000003);
  device->SetBackBufferSize({0, -4});  // made at least 1 x 1, as devices do
  device->Clear(0xFF000004);
  // This matches the clamped 1x1, so the clear of 0xFF000004 survives. The replay ends with the
  // current viewport before the read.
  device->SetBackBufferSize({1, 1});
  data::TBitmap32 out;
  device->ReadPixels(kNoTexture, {0, 0, 1, 1}, out);
  EXPECT_EQ(log_, (std::vector<std::string>{"size 1x1", "viewport 0,0,10,10", "clear FF000004",
                                            "viewport 0,0,10,10", "read"}));
}

TEST_F(DeviceOnUseTest, ClearsThatStillShowAreKeptUpToALimit) {
  std::unique_ptr<RenderDevice> device = StandIn();
  device->SetBackBufferSize({40, 30});
  // Clears `count` single pixels, 20 to a row, starting at `first_row`.
  const auto pixels = [&](int first_row, int count) {
    for (int i = 0; i < count; ++i) {
      device->SetViewport({i % 20, first_row + i / 20, 1, 1});
      device->Clear(0xFF000000);
    }
  };
  // Sixty-four pending clears do not make the device.
  pixels(0, 64);
  EXPECT_EQ(made_, 0);
  // Reaching past the buffer's edge, this one hides them all.
  device->SetViewport({-5, -5, 25, 9});
  // This viewport covers x 0..19 and y 0..3, which holds all 64 pixels cleared above, so they are
  // dropped and one clear is left.
  device->Clear(0xFF0000FF);
  // That one clear plus 63 pixels makes 64 pending clears, still without a device.
  pixels(10, 63);
  EXPECT_EQ(made_, 0);
  device->SetViewport({0, 20, 1, 1});
  device->Clear(0xFF000000);
  // The 65th pending clear makes the device. The log shows the big clear once and 63 + 1
  // single-pixel clears.
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "clear FF0000FF"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "clear FF000000"), 64);
}

TEST_F(DeviceOnUseTest, ADeviceThatCannotBeMadeIsReportedOnceAndNothingIsDrawn) {
  fail_ = true;
  std::unique_ptr<RenderDevice> device = StandIn();
  device->SetBackBufferSize({40, 30});
  Frames(*device, 3);
  // Clears and presents never ask for the device, so nothing has failed yet.
  EXPECT_TRUE(reports_.empty());
  const TextureId texture = device->CreateTexture({8, 8}, TextureUsage::RenderTarget, TextureStart::Cleared);
  // A texture id is still handed out when the device cannot be made.
  EXPECT_NE(texture, kNoTexture);
  data::TBitmap32 out;
  ASSERT_TRUE(device->ReadPixels(kNoTexture, {0, 0, 2, 2}, out));
  // A 2 x 2 read gives 16 zero bytes (4 bytes per pixel).
  EXPECT_EQ(out.pixels, std::vector<uint8_t>(16, 0));
  // The read after the failed texture does not try to make the device again.
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(reports_, std::vector<std::string>{"no driver here"});
}

}  // namespace
}  // namespace brixel::platform
