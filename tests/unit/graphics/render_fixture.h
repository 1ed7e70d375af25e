// A headless OpenGL device for pixel tests: one offscreen window for the
// whole test run, and per test a fresh device (with a batch of only four
// quads, so batch flushes happen all the time) and a started layer whose
// drawing area is a tiny 16 × 16.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "data/Bitmap32.h"
#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace brixel::graphics::testing {

// ARGB of one pixel of a BGRA image.
inline uint32_t ArgbAt(const data::TBitmap32& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

// An image from ARGB values, row by row.
inline data::TBitmap32 Image(int w, int h, std::initializer_list<uint32_t> argb) {
  data::TBitmap32 image(w, h);
  int i = 0;
  for (uint32_t colour : argb) {
    uint8_t* p = &image.pixels[static_cast<size_t>(i++) * 4];
    p[0] = colour & 0xFF, p[1] = (colour >> 8) & 0xFF, p[2] = (colour >> 16) & 0xFF, p[3] = colour >> 24;
  }
  return image;
}

inline data::TBitmap32 Solid(int w, int h, uint32_t argb) {
  data::TBitmap32 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = argb & 0xFF, p[1] = (argb >> 8) & 0xFF, p[2] = (argb >> 16) & 0xFF, p[3] = argb >> 24;
    }
  }
  return image;
}

// The one offscreen window; null (with the reason) when no context can be made.
platform::Window* SharedWindow(std::string* why);

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 16;

  void SetUp() override {
    std::string why;
    window_ = SharedWindow(&why);
    if (!window_) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
    device_ = platform::CreateOpenGLDevice(*window_, {.batch_quads = 4}, &why);
    ASSERT_TRUE(device_) << why;
    layer_ = std::make_unique<CGraphics>(*device_, window_);
    layer_->Start(kSize, kSize, platform::Vsync::Off);
  }
  void TearDown() override {
    layer_.reset();
    device_.reset();
  }

  data::TBitmap32 Screen() {
    auto screen = layer_->ReadScreen(0, 0, kSize, kSize);
    EXPECT_TRUE(screen);
    return screen ? *screen : data::TBitmap32(kSize, kSize);
  }

  platform::Window* window_ = nullptr;
  std::unique_ptr<platform::RenderDevice> device_;
  std::unique_ptr<CGraphics> layer_;
};

}  // namespace brixel::graphics::testing
