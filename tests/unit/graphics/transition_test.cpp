// Frames of the built-in room transitions between a red old picture and a
// blue new one on the 16 × 16 test target.
#include <gtest/gtest.h>

#include "graphics/Graphics_Transition.h"
#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class TransitionTest : public RenderTest {
 protected:
  data::TBitmap32 Frame(int kind, double fraction, int steps = 10) {
    const int a = layer_->Textures().CreateFromImage(Solid(kSize, kSize, kRed));
    const int b = layer_->Textures().CreateFromImage(Solid(kSize, kSize, kBlue));
    layer_->Clear(0x00FF00);
    drawn_ = DrawTransitionFrame(*layer_, {.kind = kind,
                                           .old_picture = a,
                                           .new_picture = b,
                                           .width = kSize,
                                           .height = kSize,
                                           .steps = steps,
                                           .fraction = fraction});
    return Screen();
  }
  // Which picture each column (or row) of the frame shows, as 'A' or 'B'.
  static std::string Columns(const data::TBitmap32& frame, int y) {
    std::string columns;
    for (int x = 0; x < frame.width; ++x) columns += ArgbAt(frame, x, y) == kRed ? 'A' : ArgbAt(frame, x, y) == kBlue ? 'B' : '?';
    return columns;
  }
  static std::string Rows(const data::TBitmap32& frame, int x) {
    std::string rows;
    for (int y = 0; y < frame.height; ++y) rows += ArgbAt(frame, x, y) == kRed ? 'A' : ArgbAt(frame, x, y) == kBlue ? 'B' : '?';
    return rows;
  }
  bool drawn_ = false;
};

TEST_F(TransitionTest, CreateFromASideRevealsThatSideOfTheNewPicture) {
  EXPECT_EQ(Columns(Frame(1, 0.5), 3), "BBBBBBBBAAAAAAAA");
  EXPECT_EQ(Columns(Frame(2, 0.25), 3), "AAAAAAAAAAAABBBB");
  EXPECT_EQ(Rows(Frame(3, 0.25), 3), "BBBBAAAAAAAAAAAA");
  EXPECT_EQ(Rows(Frame(4, 0.5), 3), "AAAAAAAABBBBBBBB");
  EXPECT_TRUE(drawn_);
}

TEST_F(TransitionTest, CreateFromTheCentreGrowsInItsPlace) {
  const data::TBitmap32 frame = Frame(5, 0.5);
  EXPECT_EQ(Columns(frame, 8), "AAAABBBBBBBBAAAA");
  EXPECT_EQ(Rows(frame, 8), "AAAABBBBBBBBAAAA");
}

TEST_F(TransitionTest, ShiftMovesTheNewPictureInOverTheOld) {
  EXPECT_EQ(Columns(Frame(6, 0.25), 0), "BBBBAAAAAAAAAAAA");
  EXPECT_EQ(Columns(Frame(7, 0.25), 0), "AAAAAAAAAAAABBBB");
  EXPECT_EQ(Rows(Frame(9, 0.75), 0), "AAAABBBBBBBBBBBB");
}

TEST_F(TransitionTest, InterlacedDrawsStripsOfTheNewPicture) {
  // Four steps: strips 4 wide every 8 pixels; at step 1 of 4 the strips 0 and 1.
  EXPECT_EQ(Columns(Frame(10, 0.25, 4), 0), "BBBBAAAABBBBAAAA");
  EXPECT_EQ(Columns(Frame(10, 1.0, 4), 0), "BBBBBBBBBBBBBBBB");
}

TEST_F(TransitionTest, PushMovesBothPictures) {
  EXPECT_EQ(Columns(Frame(14, 0.5), 0), "BBBBBBBBAAAAAAAA");
  EXPECT_EQ(Columns(Frame(15, 0.25), 0), "AAAAAAAAAAAABBBB");
  EXPECT_EQ(Rows(Frame(16, 0.25), 0), "BBBBAAAAAAAAAAAA");
}

// Tolerance 1 per channel: half alpha is the byte 128, which blending units
// may round either way.
TEST_F(TransitionTest, BlendAndFadeMixThePictures) {
  const auto near = [](uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 1) return false;
    return true;
  };
  EXPECT_TRUE(near(ArgbAt(Frame(20, 0.5), 5, 5), 0xFF7F0080));
  EXPECT_TRUE(near(ArgbAt(Frame(21, 0.25), 5, 5), 0xFF800000));
  EXPECT_TRUE(near(ArgbAt(Frame(21, 0.75), 5, 5), 0xFF000080));
  EXPECT_EQ(ArgbAt(Frame(21, 0.5), 5, 5), 0xFF000000u);
}

TEST_F(TransitionTest, RotateEndsWithTheWholeNewPicture) {
  EXPECT_EQ(ArgbAt(Frame(18, 1.0), 8, 8), kBlue);
  EXPECT_EQ(ArgbAt(Frame(19, 0.0), 8, 8), kRed);
}

// The old room's picture is the screen read back into a surface; drawn
// again it must come out the right way up.
TEST_F(TransitionTest, TheScreenKeptInASurfaceDrawsTheRightWayUp) {
  const int top = layer_->Textures().CreateFromImage(Solid(kSize, kSize / 4, kBlue));
  layer_->Clear(0xFF0000 >> 16);  // red
  layer_->DrawTexture(top, 0, 0);
  const auto screen = layer_->ReadScreen(0, 0, kSize, kSize);
  ASSERT_TRUE(screen);
  const int kept = layer_->SurfaceCreate(kSize, kSize);
  ASSERT_GE(kept, 0);
  ASSERT_TRUE(layer_->Textures().Fill(layer_->SurfaceTexture(kept), *screen));
  layer_->Clear(0x00FF00);
  layer_->DrawTexture(layer_->SurfaceTexture(kept), 0, 0);
  const data::TBitmap32 frame = Screen();
  EXPECT_EQ(Rows(frame, 3), "BBBBAAAAAAAAAAAA");
}

TEST_F(TransitionTest, OtherKindsDrawNothing) {
  EXPECT_EQ(ArgbAt(Frame(22, 0.5), 5, 5), 0xFF00FF00u);
  EXPECT_FALSE(drawn_);
  Frame(0, 0.5);
  EXPECT_FALSE(drawn_);
}

}  // namespace
}  // namespace brixel::graphics::testing
