// Texture pages: how a page's space is taken and given back, the table's
// slots on pages and the resource textures that stay separate, and pixel
// tests that an image drawn from a page, surrounded by neighbours of another
// colour, looks as it does drawn from a texture of its own in every form of
// quad, with point and with linear filtering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <numbers>

#include "data/Game_Data.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/fake_window.h"
#include "graphics/render_fixture.h"

namespace brixel::graphics {
namespace {

using platform::Rect;
using testing::ArgbAt;
using testing::Image;
using testing::Solid;

// A 16 × 16 page fills shelf by shelf. a opens the first shelf, 4 rows tall. b's 6 columns fit in
// the 16 − 10 left beside it. c's 4 rows are not above the 3 of b but the shelf has no width left,
// so c opens a second shelf at y = 4.
TEST(PageSpace, ShelvesFreedCellsAndStartingOver) {
  CPageSpace space(16);
  const auto a = space.Take(10, 4);
  const auto b = space.Take(6, 3);  // beside a, on its shelf
  const auto c = space.Take(4, 4);  // a new shelf
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(*a, (Rect{0, 0, 10, 4}));
  EXPECT_EQ(*b, (Rect{10, 0, 6, 3}));
  EXPECT_EQ(*c, (Rect{0, 4, 4, 4}));
  // 17 columns cannot fit on a page only 16 wide, whatever shelf is free.
  EXPECT_FALSE(space.Take(17, 1));
  EXPECT_FALSE(space.Take(4, 9)) << "8 rows are left";
  // An image with zero width gets no cell at all, not an empty one.
  EXPECT_FALSE(space.Take(0, 1));

  // Giving a back frees its cell. The smaller 8 × 4 request gets the whole 10 × 4 rect, not a
  // split piece of it.
  space.Give(*a);
  const auto d = space.Take(8, 4);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, *a) << "a freed cell is taken again by an image that fits in it";
  space.Give(*b);
  space.Give(*c);
  // The page reports Empty only once every cell taken has been given back, including d, which
  // reuses a's cell.
  EXPECT_FALSE(space.Empty());
  space.Give(*d);
  EXPECT_TRUE(space.Empty());
  // Once emptied, the shelves are forgotten and the full 16 × 16 is handed out from the origin.
  EXPECT_EQ(space.Take(16, 16), (Rect{0, 0, 16, 16})) << "an emptied page starts over";
}

// BorderedImage adds one pixel on every side, so the 2 × 1 image becomes 4 × 3.
TEST(PageSpace, BorderRepeatsTheEdgePixels) {
  const data::TBitmap32 image = Image(2, 1, {0xFFFF0000, 0xFF00FF00});
  const data::TBitmap32 bordered = BorderedImage(image);
  ASSERT_EQ(bordered.width, 4);
  ASSERT_EQ(bordered.height, 3);
  // Each border pixel copies its nearest edge pixel. The columns read red, red, green, green in
  // all three rows, so the rows above and below repeat the single row too.
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(ArgbAt(bordered, 0, y), 0xFFFF0000u);
    EXPECT_EQ(ArgbAt(bordered, 1, y), 0xFFFF0000u);
    EXPECT_EQ(ArgbAt(bordered, 2, y), 0xFF00FF00u);
    EXPECT_EQ(ArgbAt(bordered, 3, y), 0xFF00FF00u);
  }
}

// Members are built in declaration order: the device and window exist before the layer that uses
// them, and table refers into the started layer. The null device allows textures up to 256 on a
// side.
class PagedTableTest : public ::testing::Test {
 protected:
  PagedTableTest() { layer.Start(640, 480, platform::Vsync::Off); }
  std::unique_ptr<platform::RenderDevice> device = platform::CreateNullDevice({.max_texture_size = 256});
  testing::FakeWindow window;
  CGraphics layer{*device, &window};
  CTextureTable& table = layer.Textures();
};

TEST_F(PagedTableTest, SmallImagesShareAPageAndLargeOnesKeepTheirOwn) {
  // Each 10 × 10 image takes a 12 × 12 cell once bordered. a's cell starts at 0, so the image sits
  // at x = 1. b's cell starts at 12, so b sits at x = 13.
  table.SetPageSide(64);
  const int a = table.CreateFromImage(Solid(10, 10, 0xFFFFFFFF), TexturePlacement::kPage);
  const int b = table.CreateFromImage(Solid(10, 10, 0xFFFFFFFF), TexturePlacement::kPage);
  const int own = table.CreateFromImage(Solid(10, 10, 0xFFFFFFFF));
  // Asking for a page does not force one: the bordered width of 65 exceeds the side, so this image
  // gets a texture of its own.
  const int wide = table.CreateFromImage(Solid(63, 4, 0xFFFFFFFF), TexturePlacement::kPage);
  ASSERT_TRUE(table.Get(a) && table.Get(b) && table.Get(own) && table.Get(wide));
  EXPECT_EQ(table.Get(a)->texture, table.Get(b)->texture);
  EXPECT_TRUE(table.Get(a)->Paged());
  EXPECT_EQ(table.Get(a)->x, 1);
  EXPECT_EQ(table.Get(b)->x, 13) << "one pixel of border on either side of each";
  EXPECT_EQ(table.Get(a)->texture_width, 64);
  EXPECT_FALSE(table.Get(own)->Paged());
  EXPECT_FALSE(table.Get(wide)->Paged()) << "63 + 2 pixels do not fit on a page of 64";
  EXPECT_EQ(table.PageCount(), 1);

  // Four cells of 32 fill a page; the next image starts another.
  table.Free(a);
  // With a and b freed the page is empty again, so the four 32 × 32 bordered cells below start
  // from its origin. Two fit per shelf and two shelves fill the 64 rows.
  table.Free(b);
  for (int i = 0; i < 4; ++i) table.CreateFromImage(Solid(30, 30, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(table.PageCount(), 1);
  const int fifth = table.CreateFromImage(Solid(30, 30, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(table.PageCount(), 2);
  EXPECT_EQ(table.Get(fifth)->page, 1);
  // Fill replaces a paged image's pixels in place, but only at its original 30 × 30 size.
  EXPECT_TRUE(table.Fill(fifth, Solid(30, 30, 0xFF000000)));
  EXPECT_FALSE(table.Fill(fifth, Solid(31, 30, 0xFF000000))) << "a paged image keeps its size";
  // Clear drops every page along with the textures, so the count returns to zero.
  table.Clear();
  EXPECT_EQ(table.PageCount(), 0);
}

// The game holds one sprite with two 8 × 8 frames and one 16 × 8 background. CreateAll makes their
// textures before any lookup.
TEST_F(PagedTableTest, ResourceTexturesAGameAsksForAreTheirOwn) {
  data::CGameData game;
  auto sprite = std::make_unique<data::CSprite>();
  sprite->frames = {Solid(8, 8, 0xFFFF0000), Solid(8, 8, 0xFF00FF00)};
  game.sprites.Add("spr", std::move(sprite));
  auto background = std::make_unique<data::CBackground>();
  background->image = Solid(16, 8, 0xFF0000FF);
  game.backgrounds.Add("bg", std::move(background));
  CResourceTextures textures(layer, game);
  textures.CreateAll();
  using Use = CResourceTextures::Use;

  // By default a frame is drawn from a shared page. Use::kOwn asks for a separate texture, which
  // repeated asks return again rather than recreate.
  const int drawn = textures.Sprite(0, 1);
  const int own = textures.Sprite(0, 1, Use::kOwn);
  ASSERT_TRUE(table.Get(drawn) && table.Get(own));
  EXPECT_TRUE(table.Get(drawn)->Paged());
  EXPECT_EQ(table.Get(drawn)->texture, table.Get(textures.Background(0))->texture) << "sprites and backgrounds share";
  EXPECT_FALSE(table.Get(own)->Paged());
  EXPECT_EQ(textures.Sprite(0, 1, Use::kOwn), own) << "made once";
  EXPECT_EQ(table.UScale(own), 1.0);

  // A part given as x, y, width, height that stays inside the image (2 + 14 = 16, 2 + 6 = 8) is
  // served by the background's usual texture. 2 + 15 = 17 columns reaches past the 16-wide image,
  // so it gets a texture of its own.
  EXPECT_EQ(textures.BackgroundPart(0, {2, 2, 14, 6}), textures.Background(0));
  const int outside = textures.BackgroundPart(0, {2, 2, 15, 6});
  EXPECT_FALSE(table.Get(outside)->Paged()) << "a part reaching outside the image clamps at its edges";
  // A part starting at x = −1 reaches outside the frame and is given the frame's own texture.
  EXPECT_EQ(textures.SpritePart(0, 0, {-1, 0, 4, 4}), textures.Sprite(0, 0, Use::kOwn));

  // Forgetting the sprite frees both its paged and its own textures.
  textures.ForgetSprite(0);
  EXPECT_FALSE(table.Exists(own));
  EXPECT_FALSE(table.Exists(drawn));
}

// Pages start at the smallest side that holds their first image, each later
// one at least twice the last; what a game has at load shares a first page
// made large enough for all of it.
TEST(PageSizes, ASmallGamesPageIsSmallAndLaterPagesGrow) {
  std::unique_ptr<platform::RenderDevice> device = platform::CreateNullDevice();  // sides up to 4096
  testing::FakeWindow window;
  CGraphics layer{*device, &window};
  layer.Start(640, 480, platform::Vsync::Off);
  CTextureTable& table = layer.Textures();
  const auto side_of = [&](int texture) { return table.Get(texture) ? table.Get(texture)->texture_width : 0; };
  // The 16 × 16 image, 18 with its border, gets a page of side 256. The next image's 202 bordered
  // rows fit below the 18-row first shelf, since 18 + 202 = 220 ≤ 256.
  const int small = table.CreateFromImage(Solid(16, 16, 0xFFFFFFFF), TexturePlacement::kPage);
  const int first = table.CreateFromImage(Solid(200, 200, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(side_of(small), 256);
  EXPECT_EQ(table.Get(first)->page, 0) << "below the first shelf";
  // A second 202 rows would need 422 on the first page, and only 56 columns are left beside the
  // 200 one. It opens page 1 at twice 256.
  const int second = table.CreateFromImage(Solid(200, 200, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(table.Get(second)->page, 1);
  EXPECT_EQ(side_of(second), 512);
  // 1502 bordered columns exceed twice 512, so this page is made 2048, the side that holds it.
  const int wide = table.CreateFromImage(Solid(1500, 10, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(side_of(wide), 2048) << "twice the last is too small for it";
  // 12 + 1502 rows fit below the wide image's shelf on page 2. The next one needs a fourth page,
  // which stays at 2048.
  const int below = table.CreateFromImage(Solid(1500, 1500, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(table.Get(below)->page, 2);
  const int after = table.CreateFromImage(Solid(1500, 1500, 0xFFFFFFFF), TexturePlacement::kPage);
  EXPECT_EQ(table.Get(after)->page, 3);
  EXPECT_EQ(side_of(after), 2048) << "never beyond the largest side";
  EXPECT_EQ(table.PageCount(), 4);
  EXPECT_EQ(side_of(small), 256) << "images stay where they were put";

  // Each 30 × 30 sprite takes a 32 × 32 cell. A 256 page holds 64 cells and a 512 page 256, so 1
  // sprite gets 256, 100 get 512 and 600 get 1024. In every case the first and last sprite share
  // page 0.
  const struct {
    int sprites, side;
  } games[] = {{1, 256}, {100, 512}, {600, 1024}};
  for (const auto& g : games) {
    SCOPED_TRACE(g.sprites);
    // Clearing first means each game's count starts from no pages.
    table.Clear();
    data::CGameData game;
    for (int i = 0; i < g.sprites; ++i) {
      auto sprite = std::make_unique<data::CSprite>();
      sprite->frames = {Solid(30, 30, 0xFF000000u + static_cast<uint32_t>(i))};
      game.sprites.Add("spr" + std::to_string(i), std::move(sprite));
    }
    CResourceTextures textures(layer, game);
    textures.CreateAll();
    EXPECT_EQ(table.PageCount(), 1);
    EXPECT_EQ(side_of(textures.Sprite(0, 0)), g.side);
    EXPECT_EQ(table.Get(textures.Sprite(g.sprites - 1, 0))->page, 0);
  }
}

}  // namespace

namespace testing {
namespace {

// Colour of the eight cells around the pattern. Pattern holds no pixel of this value, so seeing it
// on screen means a neighbour's texels were sampled.
constexpr uint32_t kNeighbour = 0xFFFF00FF;

// The image under test: every pixel different, with some transparency.
data::TBitmap32 Pattern() {
  // The 12 values are the 4 × 3 pixels row by row, including a half-alpha and a fully transparent
  // one.
  return Image(4, 3, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,  //
                      0xFF00FFFF, 0x80FFFFFF, 0xFF808080, 0xFF400000,  //
                      0xFF004000, 0xFF000040, 0x00000000, 0xFFFFFFFF});
}

class PagedDrawingTest : public RenderTest {
 protected:
  // The pattern in the middle of a page of 3 × 3 cells, the others neighbours.
  int PagedPattern() {
    // Side 18 holds three 6-wide bordered 4-wide images per shelf, and three 6-row shelves.
    // Creating nine in order puts the fifth, the pattern, in the middle with neighbours on every
    // side.
    layer_->Textures().SetPageSide(18);
    int middle = -1;
    for (int i = 0; i < 9; ++i) {
      const int texture = layer_->Textures().CreateFromImage(i == 4 ? Pattern() : Solid(4, 4, kNeighbour),
                                                             TexturePlacement::kPage);
      if (i == 4) middle = texture;
    }
    return middle;
  }

  // Each picture starts from a new frame cleared to 0, so earlier draws cannot leak into it.
  data::TBitmap32 Drawn(int texture, const std::function<void(int)>& draw) {
    layer_->BeginFrame();
    layer_->Clear(0);
    draw(texture);
    return Screen();
  }
};

// Point sampling gives the same pixels. Linear sampling weighs the same
// texels; the weights come from coordinates on textures of different sizes,
// so a channel may round one step apart.
TEST_F(PagedDrawingTest, PagedImagesDrawAsTheirOwnTexturesInEveryForm) {
  const int paged = PagedPattern();
  const int own = layer_->Textures().CreateFromImage(Pattern());
  ASSERT_TRUE(layer_->Textures().Get(paged) && layer_->Textures().Get(paged)->Paged());
  ASSERT_GE(own, 0);
  // π / 6 is a 30-degree turn, used both ways.
  const double turn = std::numbers::pi / 6;
  // Every form takes the texture index, so the same calls draw the own texture and the paged one.
  const std::vector<std::pair<const char*, std::function<void(int)>>> forms = {
      {"plain", [&](int t) { layer_->DrawTexture(t, 1, 2); }},
      {"stretched", [&](int t) { layer_->DrawTextureExt(t, {.x = 1, .y = 1, .xscale = 3.5, .yscale = 4.25}); }},
      {"rotated", [&](int t) {
         layer_->DrawTextureExt(t, {.x = 8, .y = 8, .xorigin = 2, .yorigin = 1.5, .xscale = 2.6, .yscale = 2.6,
                                    .angle = turn});
       }},
      {"mirrored", [&](int t) { layer_->DrawTextureExt(t, {.x = 14, .y = 14, .xscale = -3, .yscale = -2}); }},
      {"part", [&](int t) { layer_->DrawTexturePart(t, {1, 1, 2, 2}, {.x = 2, .y = 2, .xscale = 5, .yscale = 5}); }},
      {"part turned", [&](int t) {
         layer_->DrawTextureGeneral(t, {0, 1, 3, 2}, {.x = 3, .y = 5, .xscale = 3, .yscale = 3, .angle = -turn},
                                    {0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0xFF00FF});
       }},
      {"corners", [&](int t) { layer_->DrawTextureCorners(t, {RPoint{0, 0}, {15, 2}, {13, 16}, {1, 12}}, 1); }},
      {"tiled", [&](int t) {
         // Copies start off the 16 × 16 target at −1 and −2 and overlap at 2.75 and 2.5 steps, so
         // edges fall between pixels.
         for (double x = -1; x < 16; x += 2.75)
           for (double y = -2; y < 16; y += 2.5) layer_->DrawTextureExt(t, {.x = x, .y = y, .xscale = 0.7});
       }},
  };
  for (const bool linear : {false, true}) {
    layer_->SetInterpolation(linear);
    for (const auto& [name, draw] : forms) {
      // Both pictures are drawn with the same form and filter; only the texture differs.
      const data::TBitmap32 expected = Drawn(own, draw), shown = Drawn(paged, draw);
      int differences = 0;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const uint32_t a = ArgbAt(expected, x, y), b = ArgbAt(shown, x, y);
          // All four channels, alpha included, are checked one byte at a time. Point filtering
          // must match exactly; linear may differ by one step.
          for (int shift = 0; shift < 32; shift += 8) {
            const int step = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            if (step > (linear ? 1 : 0)) ++differences;
          }
        }
      }
      EXPECT_EQ(differences, 0) << name << (linear ? ", linear" : ", point");
    }
  }
}

// Nearest neighbours on the page never show, even where a quad's edge
// rounds outward, and the picture stays as drawn in one batch.
TEST_F(PagedDrawingTest, NeighboursOnThePageNeverShow) {
  // Twelve quads of growing scale and angle are drawn over each other in one frame, so many edges
  // round at different places.
  const int paged = PagedPattern();
  for (const bool linear : {false, true}) {
    layer_->SetInterpolation(linear);
    const data::TBitmap32 shown = Drawn(paged, [&](int t) {
      for (int i = 0; i < 12; ++i)
        layer_->DrawTextureExt(t, {.x = 8, .y = 8, .xorigin = 2, .yorigin = 1.5, .xscale = 1.9 + i * 0.4,
                                   .yscale = 1.7 + i * 0.3, .angle = i * 0.5});
    });
    // Each pixel is checked against the neighbour colour under both point and linear filtering.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) EXPECT_NE(ArgbAt(shown, x, y), kNeighbour) << x << ", " << y;
  }
}

}  // namespace
}  // namespace testing
}  // namespace brixel::graphics
