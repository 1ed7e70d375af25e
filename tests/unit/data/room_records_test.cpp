// Room records: layers, views, placed instances, tiles, limits and stretching.
#include <gtest/gtest.h>

#include "data/Game_Data.h"
#include "data/Room_Class.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

using test::RoundTrip;

// Only layer 2, view 1, two instances and one tile carry data, so the round trip also checks that
// untouched layers and views come back at their defaults.
CRoom SampleRoom() {
  CRoom room;
  room.caption = "Level 1";
  room.speed = 60;
  room.persistent = true;
  room.background_colour = 0x102030;
  room.draw_background_colour = false;
  room.creation_code = "score = 0;";
  room.backgrounds[2].visible = true;
  room.backgrounds[2].background = 0;
  room.backgrounds[2].x = -16;
  room.backgrounds[2].horizontal_speed = 3;
  room.backgrounds[2].stretch = true;
  room.views_enabled = true;
  room.views[1].visible = true;
  room.views[1].object_followed = 4;
  room.views[1].horizontal_speed = 8;
  room.instances = {{10, 20, 3, 100001, "speed = 1;"}, {-5, 0, 0, 100002, ""}};
  room.tiles.push_back(RTile{});
  room.tiles[0].x = 32;
  room.tiles[0].depth = 1000;
  room.tiles[0].id = 10000001;
  room.tiles[0].width = 16;
  return room;
}

TEST(RoomRecord, RoundTrip) {
  const CRoom room = SampleRoom();
  EXPECT_EQ(RoundTrip(room), room);
}

// A room record up to and including its background count.
CStream RoomHead(int32_t background_count) {
  CStream s;
  // The version, an empty string, six ints and a second empty string come before the layer count;
  // the tests below only vary what follows.
  s.WriteInt(541);
  s.WriteString("");
  for (int32_t v : {640, 480, 30, 0, 0, 1}) s.WriteInt(v);
  s.WriteString("");
  s.WriteInt(background_count);
  return s;
}

void WriteLayer(CStream& s) {
  // Each stored layer takes ten ints; the test below reads the fourth, 7, as x and the ninth, 3,
  // as vertical speed.
  for (int32_t v : {1, 1, 5, 7, 9, 0, 0, 2, 3, 0}) s.WriteInt(v);
}

TEST(RoomRecord, StoredLayersFillFromTheFirst) {
  CStream s = RoomHead(3);
  // Three stored layers fill slots 0 to 2, and slots 3 to 7 keep a default CBack.
  for (int i = 0; i < 3; ++i) WriteLayer(s);
  for (int32_t v : {0, 0, 0, 0}) s.WriteInt(v);  // views enabled, views, instances, tiles
  s.Seek(0);
  CRoom room;
  ASSERT_TRUE(ReadRecord(s, room));
  // No bytes left over shows a layer is read as exactly ten ints.
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_TRUE(room.backgrounds[2].foreground);
  EXPECT_EQ(room.backgrounds[2].x, 7.0);
  EXPECT_EQ(room.backgrounds[2].vertical_speed, 3.0);
  EXPECT_EQ(room.backgrounds[3], CBack());
  EXPECT_EQ(room.backgrounds[7], CBack());
}

TEST(RoomRecord, MoreThanEightLayersOrViewsAreRefused) {
  CStream layers = RoomHead(9);
  for (int i = 0; i < 9; ++i) WriteLayer(layers);
  layers.Seek(0);
  CRoom room;
  // All nine layers' bytes are present, so the refusal comes from the count exceeding the eight
  // slots, returned as false rather than thrown.
  EXPECT_FALSE(ReadRecord(layers, room));

  CStream views = RoomHead(0);
  views.WriteInt(0);
  // Views disabled, then a view count of 9 with no view data behind it: still false, so the count
  // is checked before any view is read.
  views.WriteInt(9);
  views.Seek(0);
  EXPECT_FALSE(ReadRecord(views, room));
}

TEST(RoomRecord, InstanceCountBeyondTheDataIsCorrupt) {
  CStream s = RoomHead(0);
  // Views disabled, no views, then 50000 instances with no bytes behind them; unlike the layer and
  // view limits this surfaces as a StreamError.
  for (int32_t v : {0, 0, 50000}) s.WriteInt(v);
  s.Seek(0);
  CRoom room;
  EXPECT_THROW(ReadRecord(s, room), StreamError);
}

TEST(RoomRecord, StretchedLayersScaleToTheRoom) {
  ResourceTable<CBackground> backgrounds;
  auto image = std::make_unique<CBackground>();
  image->image = TBitmap32(64, 32);
  backgrounds.Add("bg", std::move(image));
  CRoom room;
  room.backgrounds[0].stretch = true;
  room.backgrounds[0].background = 0;
  room.backgrounds[1].stretch = true;
  room.backgrounds[1].background = 5;  // no such background
  room.backgrounds[2].background = 0;  // not stretched
  room.ApplyStretch(backgrounds);
  // 10 and 15 are 640 and 480 divided by the image's 64 and 32, the scales that stretch the image
  // to 640 by 480.
  EXPECT_EQ(room.backgrounds[0].x_scale, 10.0);
  EXPECT_EQ(room.backgrounds[0].y_scale, 15.0);
  // A background index with no entry, or a layer without stretch, keeps scale 1.
  EXPECT_EQ(room.backgrounds[1].x_scale, 1.0);
  EXPECT_EQ(room.backgrounds[2].y_scale, 1.0);
}

}  // namespace
}  // namespace brixel::data
