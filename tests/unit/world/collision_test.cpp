// Collision tests: boxes, masks under scale and rotation, points and shapes.
#include <gtest/gtest.h>

#include <map>

#include "data/Sprite_Class.h"
#include "world/Collision_Main.h"

using namespace brixel;
using world::CInstance;
using world::Precision;

namespace {

// Only sprite lookups are answered, from the map; object and path lookups give null and the path
// revision stays 0. An id absent from the map also gives null, which is how the "no sprite, no
// box" case with id 99 gets an instance without a sprite.
class Resources : public world::IInstanceResources {
 public:
  std::map<int32_t, data::CSprite> sprites;
  const data::CObject* Object(int32_t) const override { return nullptr; }
  const data::CSprite* Sprite(int32_t i) const override {
    auto it = sprites.find(i);
    return it == sprites.end() ? nullptr : &it->second;
  }
  const library::CPath* Path(int32_t) const override { return nullptr; }
  uint64_t PathRevision() const override { return 0; }
};

// A sprite of `frames` images whose masks set the pixels `set` answers for.
template <class Set>
data::CSprite MaskSprite(int w, int h, int ox, int oy, Set set, int frames = 1, bool separate = false) {
  // Each of the `frames` images is w x h. With `separate` false only image 0 gets a mask, so every
  // image shares that one mask. With it true every image gets its own, built from `set(f, x, y)`.
  data::CSprite sprite;
  sprite.x_origin = ox;
  sprite.y_origin = oy;
  sprite.separate_masks = separate;
  for (int f = 0; f < frames; ++f) {
    sprite.frames.emplace_back(w, h);
    // Skipping after image 0 keeps `masks` at one entry for shared masks, which the ImageMasks
    // cases rely on to show the image index being ignored.
    if (f > 0 && !separate) continue;
    data::TMask mask(w, h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) mask.Set(x, y, set(f, x, y));
    sprite.masks.push_back(mask);
  }
  // The box always spans the whole image, whatever the mask sets, so box and precise answers can
  // differ (kDot, kNoMasks).
  sprite.bounding_box = {0, 0, w - 1, h - 1};
  return sprite;
}

// These values are the keys of `res.sprites`; any other id, such as 99, has no sprite.
enum SpriteId { kFull16, kDot, kBar, kFull4, kFrames, kSeparate, kNoMasks };

class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto all = [](int, int, int) { return true; };
    res.sprites[kFull16] = MaskSprite(16, 16, 0, 0, all);
    // Only the top-left pixel: the box says yes where the pixels say no.
    res.sprites[kDot] = MaskSprite(16, 16, 0, 0, [](int, int x, int y) { return x == 0 && y == 0; });
    res.sprites[kBar] = MaskSprite(8, 2, 0, 0, all);
    res.sprites[kFull4] = MaskSprite(4, 4, 0, 0, all);
    // Image 0 sets the left column, image 1 the right one.
    const auto column = [](int f, int x, int) { return x == (f == 0 ? 0 : 7); };
    res.sprites[kFrames] = MaskSprite(8, 8, 0, 0, column, 2, false);
    res.sprites[kSeparate] = MaskSprite(8, 8, 0, 0, column, 2, true);
    res.sprites[kNoMasks] = MaskSprite(8, 8, 0, 0, all);
    // With no masks left, the cases expect box tests to pass and precise tests to fail.
    res.sprites[kNoMasks].masks.clear();
  }

  // Ids start at 100000 and grow with `made.size()`, so each instance in a test has its own id.
  // The instances live behind unique_ptr, so the references returned stay valid while `made`
  // grows.
  CInstance& Make(int sprite, double x, double y) {
    made.push_back(std::make_unique<CInstance>(100000 + static_cast<int>(made.size()), 0, x, y, &res));
    made.back()->SetSpriteIndex(sprite);
    return *made.back();
  }

  Resources res;
  std::vector<std::unique_ptr<CInstance>> made;
};

// Worked cases: at 15.4 the second sprite starts at column 15 and shares it with columns 0..15 of
// the first. A 4 x 4 sprite scaled by 2 spans columns 0..7, so a neighbour at 7 meets it and one
// at 8 does not. The dot scaled by 2 spans 0..1, so a sprite at column 2 meets only its 32 x 32
// box.
TEST_F(CollisionTest, InstancePairs) {
  struct Case {
    const char* name;
    int sprite_a;
    double ax, ay, a_scale, a_angle;
    int sprite_b;
    double bx, by;
    bool box, precise;
  };
  const Case cases[] = {
      {"boxes share no column", kFull16, 0, 0, 1, 0, kFull16, 16, 0, false, false},
      {"boxes share column 15", kFull16, 0, 0, 1, 0, kFull16, 15, 0, true, true},
      {"position is rounded", kFull16, 0, 0, 1, 0, kFull16, 15.4, 0, true, true},
      {"box meets but pixels do not", kDot, 0, 0, 1, 0, kFull16, 8, 8, true, false},
      {"the one set pixel meets", kDot, 0, 0, 1, 0, kFull16, 0, 0, true, true},
      {"scaled by 2 reaches column 7", kFull4, 0, 0, 2, 0, kFull4, 7, 7, true, true},
      {"scaled by 2 ends before column 8", kFull4, 0, 0, 2, 0, kFull4, 8, 0, false, false},
      {"scaled dot stays a 2x2 block", kDot, 0, 0, 2, 0, kFull4, 2, 0, true, false},
      // The bar at (20, 20) turned 90 degrees covers columns 20-21, rows 13-20.
      {"rotated bar, inside", kBar, 20, 20, 1, 90, kFull4, 18, 11, true, true},
      {"rotated bar, bottom row", kBar, 20, 20, 1, 90, kFull4, 21, 20, true, true},
      {"rotated bar, left column only", kBar, 20, 20, 1, 90, kFull4, 17, 13, true, true},
      {"rotated bar, beside it", kBar, 20, 20, 1, 90, kFull4, 22, 14, false, false},
      {"rotated bar, below it", kBar, 20, 20, 1, 90, kFull4, 20, 21, false, false},
      {"no masks: box only", kNoMasks, 0, 0, 1, 0, kFull16, 0, 0, true, false},
      {"no sprite, no box", 99, 0, 0, 1, 0, kFull16, 0, 0, false, false},
  };
  // Every case makes two fresh instances, so scale and angle set for one case never carry into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance& a = Make(c.sprite_a, c.ax, c.ay);
    a.SetImageXScale(c.a_scale);
    a.SetImageYScale(c.a_scale);
    a.SetImageAngle(c.a_angle);
    CInstance& b = Make(c.sprite_b, c.bx, c.by);
    EXPECT_EQ(world::InstancesCollide(res, a, b, Precision::kBox), c.box);
    // The precise answer is checked in both argument orders, so the test needs it to be symmetric.
    EXPECT_EQ(world::InstancesCollide(res, a, b, Precision::kPrecise), c.precise);
    EXPECT_EQ(world::InstancesCollide(res, b, a, Precision::kPrecise), c.precise);
  }
}

TEST_F(CollisionTest, NeverWithItselfOrWhenDestroyed) {
  CInstance& a = Make(kFull16, 0, 0);
  CInstance& b = Make(kFull16, 4, 4);
  // An instance never collides with itself, even though its box overlaps itself completely.
  EXPECT_FALSE(world::InstancesCollide(res, a, a, Precision::kBox));
  EXPECT_TRUE(world::InstancesCollide(res, a, b, Precision::kPrecise));
  // Once `marked` is set, the instance drops out of both pair and point tests, though its box
  // still covers (5, 5).
  b.marked = true;
  EXPECT_FALSE(world::InstancesCollide(res, a, b, Precision::kBox));
  EXPECT_FALSE(world::InstanceContainsPoint(res, b, 5, 5, Precision::kBox));
}

// With two images and separate masks, the cases expect 1.7 to use image 1, 3 to wrap to image 1,
// and -1 to wrap up to image 1. The shared mask answers with image 0's left column for every
// index.
TEST_F(CollisionTest, ImageMasks) {
  struct Case {
    const char* name;
    int sprite;
    double image;
    double x;  // of the probe point, row 3
    bool hit;
  };
  const Case cases[] = {
      {"shared mask, image 0", kFrames, 0, 0, true},
      {"shared mask ignores the image", kFrames, 1.7, 0, true},
      {"shared mask, right column unset", kFrames, 1, 7, false},
      {"separate masks, image 1", kSeparate, 1.7, 7, true},
      {"separate masks, image 1 left unset", kSeparate, 1, 0, false},
      {"separate masks wrap the image", kSeparate, 3, 7, true},
      {"negative image wraps up", kSeparate, -1, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance& a = Make(c.sprite, 0, 0);
    a.SetImageIndex(c.image);
    EXPECT_EQ(world::InstanceContainsPoint(res, a, c.x, 3, Precision::kPrecise), c.hit);
  }
}

// The cases treat a point in two ways. For the box, any point in [10, 26) counts: 25.9 hits, while
// 26 and 9.9 miss. For the pixels, the point is rounded: 10.4 lands on the set pixel (10, 10),
// while 10.6 lands on (11, 10), which is unset.
TEST_F(CollisionTest, Points) {
  CInstance& dot = Make(kDot, 10, 10);
  struct Case {
    double x, y;
    bool box, precise;
  };
  const Case cases[] = {
      {10, 10, true, true},   {10.4, 10.4, true, true}, {10.6, 10, true, false},
      {25.9, 25.9, true, false}, {26, 20, false, false}, {9.9, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(world::InstanceContainsPoint(res, dot, c.x, c.y, Precision::kBox), c.box);
    EXPECT_EQ(world::InstanceContainsPoint(res, dot, c.x, c.y, Precision::kPrecise), c.precise);
  }
}

TEST_F(CollisionTest, Shapes) {
  // The dot sprite at (10, 10): box 10..25, one set pixel at (10, 10).
  CInstance& dot = Make(kDot, 10, 10);
  enum Shape { kRectangle, kEllipse, kLine };
  struct Case {
    const char* name;
    Shape shape;
    double x1, y1, x2, y2;
    bool box, precise;
  };
  // A rectangle that ends at 9.5 does not reach column 10. The ellipse inside 0..10 misses even
  // under kBox, because its curve leaves the corner point (10, 10) outside. The line from (0, 0)
  // to (8, 8) stops before the box.
  const Case cases[] = {
      {"rectangle over the corner pixel", kRectangle, 0, 0, 10, 10, true, true},
      {"rectangle corners in either order", kRectangle, 10, 10, 0, 0, true, true},
      {"rectangle over the box only", kRectangle, 20, 20, 40, 40, true, false},
      {"rectangle left of the box", kRectangle, 0, 0, 9.5, 30, false, false},
      {"ellipse around the corner", kEllipse, 6, 6, 14, 14, true, true},
      {"ellipse box meets, corner pixel outside", kEllipse, 0, 0, 10, 10, false, false},
      {"ellipse in the box away from the pixel", kEllipse, 15, 15, 25, 25, true, false},
      {"line through the pixel", kLine, 0, 0, 20, 20, true, true},
      {"line through the box only", kLine, 0, 20, 30, 20, true, false},
      {"line that stops short", kLine, 0, 0, 8, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every shape is run under both precisions, and `hit` starts false, so it holds only the
    // current call's answer.
    for (Precision p : {Precision::kBox, Precision::kPrecise}) {
      bool hit = false;
      if (c.shape == kRectangle) hit = world::InstanceMeetsRectangle(res, dot, c.x1, c.y1, c.x2, c.y2, p);
      if (c.shape == kEllipse) hit = world::InstanceMeetsEllipse(res, dot, c.x1, c.y1, c.x2, c.y2, p);
      if (c.shape == kLine) hit = world::InstanceMeetsLine(res, dot, c.x1, c.y1, c.x2, c.y2, p);
      EXPECT_EQ(hit, p == Precision::kBox ? c.box : c.precise);
    }
  }
}

}  // namespace

// The scan follows the masks: it skips runs of pixels that map alike and
// never leaves the masks' rectangles. Its answers equal those of a test of
// every pixel of the boxes' intersection through the point test.
TEST_F(CollisionTest, ScaledAndRotatedMasksAnswerAsEveryPixelWould) {
  // A ring: the border pixels of a 6 x 5 mask, origin inside.
  res.sprites[50] = MaskSprite(6, 5, 2, 1, [](int, int x, int y) { return x == 0 || y == 0 || x == 5 || y == 4; });
  // Negative scales mirror the mask, fractional scales shrink it below one pixel per mask pixel,
  // and the angles include ones that are not multiples of 90.
  struct Pose {
    double xscale, yscale, angle;
  };
  const Pose poses[] = {{1, 1, 0}, {3, 2.5, 0}, {-2, 4, 0}, {0.5, 1.5, 0}, {3, 3, 30}, {2.5, -1.5, 200}, {1, 1, 90}};
  int hits = 0, misses = 0;
  for (const Pose& pa : poses) {
    for (const Pose& pb : poses) {
      // Offsets -8..8 in steps of 4 move b by (offset, offset / 2), with integer halving: -8 gives
      // (-8, -4), 4 gives (4, 2). Each pose pair is tried at 5 distances.
      for (int offset = -8; offset <= 8; offset += 4) {
        CInstance& a = Make(50, 40, 40);
        a.SetImageXScale(pa.xscale);
        a.SetImageYScale(pa.yscale);
        a.SetImageAngle(pa.angle);
        CInstance& b = Make(50, 40 + offset, 41 + offset / 2);
        b.SetImageXScale(pb.xscale);
        b.SetImageYScale(pb.yscale);
        b.SetImageAngle(pb.angle);
        const world::RBoundingBox& ba = a.BoundingBox();
        const world::RBoundingBox& bb = b.BoundingBox();
        bool every = false;
        // When the boxes do not intersect, the lower bound exceeds the upper one and neither loop
        // runs, so `every` stays false. The loops stop at the first pixel both instances contain.
        for (int x = std::max(ba.left, bb.left); x <= std::min(ba.right, bb.right) && !every; ++x)
          for (int y = std::max(ba.top, bb.top); y <= std::min(ba.bottom, bb.bottom) && !every; ++y)
            every = world::InstanceContainsPoint(res, a, x, y, Precision::kPrecise) &&
                    world::InstanceContainsPoint(res, b, x, y, Precision::kPrecise);
        SCOPED_TRACE(testing::Message() << pa.xscale << "," << pa.yscale << "," << pa.angle << " against "
                                        << pb.xscale << "," << pb.yscale << "," << pb.angle << " at " << offset);
        EXPECT_EQ(world::InstancesCollide(res, a, b, Precision::kPrecise), every);
        (every ? hits : misses) += 1;
      }
    }
  }
  // Requiring both hits and misses checks that the poses and offsets test both answers, not just
  // one.
  EXPECT_GT(hits, 0);
  EXPECT_GT(misses, 0);
}

// Both used to scan every pixel of the boxes: billions of them.
TEST_F(CollisionTest, HugeBoxesCostWhatTheirMasksCost) {
  // A stored box far larger than its 2 x 2 mask.
  data::CSprite wide = MaskSprite(2, 2, 0, 0, [](int, int x, int y) { return x == 1 && y == 1; });
  // The stored box replaces the 2 x 2 image box, so boxes of instances thousands of pixels apart
  // still overlap.
  wide.bounding_box = {-1000000, -1000000, 1000000, 1000000};
  res.sprites[60] = wide;
  CInstance& a = Make(60, 0, 0);
  CInstance& b = Make(60, 5000, 5000);
  EXPECT_TRUE(world::InstancesCollide(res, a, b, Precision::kBox));
  // The only set pixels are (1, 1) for a and (5001, 5001) for b, so the masks never meet.
  EXPECT_FALSE(world::InstancesCollide(res, a, b, Precision::kPrecise));
  EXPECT_TRUE(world::InstanceMeetsRectangle(res, a, 1, 1, 1, 1, Precision::kPrecise));
  // The rectangle reaches only down to row 0 and so misses row 1, where a's single pixel lies.
  EXPECT_FALSE(world::InstanceMeetsRectangle(res, a, -900000, -900000, 900000, 0, Precision::kPrecise));

  // Two sprites scaled 10,000 times: the dot's one set pixel covers the
  // room's 10,000 x 10,000 block at the origin.
  CInstance& dot = Make(kDot, 0, 0);
  dot.SetImageXScale(10000);
  dot.SetImageYScale(10000);
  CInstance& full = Make(kFull16, 10000, 0);
  full.SetImageXScale(10000);
  full.SetImageYScale(10000);
  // The full sprite scaled by 10,000 starts at column 10000, one past the dot's block of columns
  // 0..9999. Moving it to 9999 makes them share a column.
  EXPECT_FALSE(world::InstancesCollide(res, dot, full, Precision::kPrecise));
  full.SetPosition(9999, 0);
  EXPECT_TRUE(world::InstancesCollide(res, dot, full, Precision::kPrecise));
}
