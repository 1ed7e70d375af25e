// Pixel tests of the layer's 3D drawing on the OpenGL device (batches of
// four quads or twelve triangle vertices, so flushes happen all the time).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

using Render3DTest = RenderTest;

// Two triangles covering the pixels x0 … x1 - 1, y0 … y1 - 1 at depth z.
std::vector<platform::Vertex3D> Square(float x0, float y0, float x1, float y1, float z, uint32_t argb) {
  const platform::Vertex3D a{x0 - 0.5f, y0 - 0.5f, z, 0, 0, 0, argb}, b{x1 - 0.5f, y0 - 0.5f, z, 0, 0, 0, argb},
      c{x1 - 0.5f, y1 - 0.5f, z, 0, 0, 0, argb}, d{x0 - 0.5f, y1 - 0.5f, z, 0, 0, 0, argb};
  return {a, b, c, a, c, d};
}

// Triangles and quads are drawn in the order they come, across batches.
TEST_F(Render3DTest, TrianglesAndQuadsKeepTheirOrder) {
  const int white = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  layer_->Clear(0);
  layer_->DrawTextureExt(white, {.x = 0, .y = 0, .xscale = 4, .yscale = 4, .colour = 0x0000FF});
  for (int i = 0; i < 5; ++i) layer_->Draw3D(4, -1, TexelUnits::kTexture, Square(0, 0, 4, 4, 0, kGreen));
  layer_->DrawTextureExt(white, {.x = 2, .y = 0, .colour = 0xFF0000});
  layer_->Draw3D(4, -1, TexelUnits::kTexture, Square(3, 3, 4, 4, 0, kRed));
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(ArgbAt(screen, 0, 0), kGreen);
  EXPECT_EQ(ArgbAt(screen, 2, 0), kBlue);
  EXPECT_EQ(ArgbAt(screen, 3, 3), kRed);
  EXPECT_EQ(ArgbAt(screen, 4, 4), 0xFF000000u);
}

// The world transform places quads and triangles; forms drawn over the
// game ignore it and 3D mode, which come back afterwards.
TEST_F(Render3DTest, WorldTransformPlacesDrawingUntilPlainDrawing) {
  const int white = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  layer_->Clear(0);
  layer_->SetWorldTransform(Translation(5, 0, 0));
  layer_->DrawTextureExt(white, {.x = 0, .y = 0, .colour = 0x0000FF});
  layer_->Draw3D(4, -1, TexelUnits::kTexture, Square(0, 2, 1, 3, 0, kGreen));
  layer_->Set3DMode(true);
  {
    const CGraphics::CPlainDrawing plain(*layer_);
    EXPECT_FALSE(layer_->Settings().mode_3d);
    layer_->DrawTextureExt(white, {.x = 0, .y = 4, .colour = 0x00FF00});
  }
  EXPECT_TRUE(layer_->Settings().mode_3d);
  layer_->Set3DMode(false);
  layer_->DrawTextureExt(white, {.x = 0, .y = 6, .colour = 0xFF0000});
  layer_->SetWorldTransform({});
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(ArgbAt(screen, 5, 0), kRed);
  EXPECT_EQ(ArgbAt(screen, 0, 0), 0xFF000000u);
  EXPECT_EQ(ArgbAt(screen, 5, 2), kGreen);
  EXPECT_EQ(ArgbAt(screen, 0, 4), kGreen);
  EXPECT_EQ(ArgbAt(screen, 5, 6), kBlue);
}

// A mesh keeps its vertices on the device and is placed by the placement
// and then the world transform; freeing it makes drawing it do nothing.
TEST_F(Render3DTest, MeshesDrawWherePlaced) {
  layer_->Clear(0);
  const std::vector<platform::Vertex3D> square = Square(0, 0, 2, 2, 0, kGreen);
  const platform::MeshId mesh = layer_->CreateMesh(square);
  ASSERT_NE(mesh, 0u);
  layer_->SetWorldTransform(Translation(0, 4, 0));
  layer_->DrawMesh(mesh, 4, 0, 6, -1, TexelUnits::kTexture, Translation(3, 0, 0));
  layer_->SetWorldTransform({});
  layer_->DrawMesh(mesh, 4, 0, 7, -1, TexelUnits::kTexture, Matrix4{});  // past its end: nothing
  layer_->FreeMesh(mesh);
  layer_->DrawMesh(mesh, 4, 0, 6, -1, TexelUnits::kTexture, Matrix4{});
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(ArgbAt(screen, 3, 4), kGreen);
  EXPECT_EQ(ArgbAt(screen, 4, 5), kGreen);
  EXPECT_EQ(ArgbAt(screen, 0, 0), 0xFF000000u);
}

// A camera whose up lies along its line of sight still sees: z is up then,
// or y when it looks along z; a camera looking nowhere leaves the last one.
TEST_F(Render3DTest, CamerasWithoutAUsefulUpStillSee) {
  layer_->Set3DMode(true);
  layer_->Clear(0);  // and the depth buffer
  layer_->SetCamera({{0, 0, 10}, {0, 0, 0}, {0, 0, 1}});
  layer_->SetCamera({{5, 5, 5}, {5, 5, 5}, {0, 0, 1}});
  layer_->Draw3D(4, -1, TexelUnits::kTexture, Square(-2, -2, 2, 2, 0, kGreen));
  layer_->Set3DMode(false);
  EXPECT_EQ(ArgbAt(Screen(), 8, 8), kGreen);
}

}  // namespace
}  // namespace brixel::graphics::testing
