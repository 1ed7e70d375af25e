// The arithmetic of room drawing: views that follow an instance, where tiled
// background copies start, and the window caption.
#include <gtest/gtest.h>

#include <climits>

#include "graphics/Room_Draw.h"

namespace brixel::graphics {
namespace {

TEST(FollowViewAxis, StaysAtTheRoomEdgeWhileTheInstanceIsInside) {
  // A 300-wide view with border 32 in a 1000-wide room, instance at x = 10.
  EXPECT_EQ(FollowViewAxis(0, 300, 32, -1, 10, 1000), 0);
}

TEST(FollowViewAxis, JumpsSoThatTheInstanceIsABorderInside) {
  EXPECT_EQ(FollowViewAxis(0, 300, 32, -1, 500, 1000), 500 + 32 - 300);
  // Going left: the instance's left border becomes the view's edge.
  EXPECT_EQ(FollowViewAxis(400, 300, 32, -1, 420, 1000), 420 - 32);
}

TEST(FollowViewAxis, MovesAtMostItsSpeed) {
  EXPECT_EQ(FollowViewAxis(0, 300, 32, 5, 500, 1000), 5);
  EXPECT_EQ(FollowViewAxis(300, 300, 32, 5, 10, 1000), 295);
  EXPECT_EQ(FollowViewAxis(0, 300, 32, 0, 500, 1000), 0);
}

TEST(FollowViewAxis, CentresWhenTheBorderCoversHalfTheView) {
  EXPECT_EQ(FollowViewAxis(0, 300, 150, -1, 500, 1000), 350);
  EXPECT_EQ(FollowViewAxis(0, 301, 200, -1, 500, 1000), 350);
}

TEST(FollowViewAxis, KeepsTheViewInTheRoomAndTheFarEdgeWins) {
  EXPECT_EQ(FollowViewAxis(0, 300, 150, -1, 990, 1000), 700);
  // A view wider than the room goes to room width minus its width.
  EXPECT_EQ(FollowViewAxis(0, 300, 32, -1, 100, 200), -100);
}

TEST(FirstTiledCopy, StartsAtOrLeftOfTheRegion) {
  EXPECT_EQ(FirstTiledCopy(0, 16, 0), 0);
  EXPECT_EQ(FirstTiledCopy(5, 16, 0), -11);
  EXPECT_EQ(FirstTiledCopy(-5, 16, 0), -5);
  EXPECT_EQ(FirstTiledCopy(32, 16, 0), 0);
  // A region further right skips the copies that would end before it.
  EXPECT_EQ(FirstTiledCopy(5, 16, 100), 85);
  EXPECT_EQ(FirstTiledCopy(0, 16, 16), 0);
  EXPECT_EQ(FirstTiledCopy(0, 16, 17), 16);
  EXPECT_EQ(FirstTiledCopy(3, 1, 1000000), 999999);
}

TEST(RoomCaption, ShowsTheScoreOnlyOnceItCounts) {
  world::RCaptionState state;
  EXPECT_EQ(RoomCaption("Level", state, 0, -1, 100), "Level");
  EXPECT_EQ(RoomCaption("Level", state, 20, -1, 100), "Level Score: 20");
  state.set_from_code = true;
  EXPECT_EQ(RoomCaption("Level", state, 0, -1, 100), "Level Score: 0");
  state.show_score = false;
  EXPECT_EQ(RoomCaption("Level", state, 20, -1, 100), "Level");
}

TEST(RoomCaption, AddsLivesAndRoundedHealthWithTheGamesCaptions) {
  world::RCaptionState state;
  state.show_lives = true;
  EXPECT_EQ(RoomCaption("Room", state, 20, 3, 100), "Room Score: 20 Lives: 3");
  state.show_health = true;
  state.caption_health = "HP=";
  EXPECT_EQ(RoomCaption("Room", state, 0, 3, 50.5), "Room Lives: 3 HP=50");
  EXPECT_EQ(RoomCaption("Room", state, 0, 3, 51.5), "Room Lives: 3 HP=52");
}


// A view of the room part (100, 50, 200 x 100) shown in a port of
// (10, 20, 400 x 200): twice as large.
data::CView ZoomedView() {
  data::CView view;
  view.visible = true;
  view.view_x = 100, view.view_y = 50, view.view_width = 200, view.view_height = 100;
  view.port_x = 10, view.port_y = 20, view.port_width = 400, view.port_height = 200;
  return view;
}

TEST(ViewMapping, AreaPointsGoThroughTheViewAndBack) {
  struct Case {
    RPoint area, room;
  };
  const Case cases[] = {{{10, 20}, {100, 50}}, {{410, 220}, {300, 150}}, {{0, 0}, {95, 40}}, {{111, 71}, {150.5, 75.5}}};
  const data::CView view = ZoomedView();
  for (const Case& c : cases) {
    const RPoint room = AreaToView(view, c.area);
    EXPECT_DOUBLE_EQ(room.x, c.room.x);
    EXPECT_DOUBLE_EQ(room.y, c.room.y);
    const RPoint back = ViewToArea(view, c.room);
    EXPECT_DOUBLE_EQ(back.x, c.area.x);
    EXPECT_DOUBLE_EQ(back.y, c.area.y);
  }
  data::CView empty = view;
  empty.port_width = empty.port_height = empty.view_width = empty.view_height = 0;
  EXPECT_DOUBLE_EQ(AreaToView(empty, {50, 50}).x, 100) << "no port: the view's corner";
  EXPECT_DOUBLE_EQ(ViewToArea(empty, {500, 500}).y, 20) << "no view: the port's corner";
}

TEST(ViewMapping, ThePointIsSeenThroughTheLastViewWhosePortHoldsIt) {
  data::CRoom room;
  room.views_enabled = true;
  room.views[1] = ZoomedView();
  room.views[3] = ZoomedView();
  room.views[3].port_x = 300;  // overlaps view 1 from x = 300 to 410
  room.views[5] = ZoomedView();
  room.views[5].visible = false;
  struct Case {
    RPoint area;
    int view;
  };
  const Case cases[] = {{{50, 50}, 1}, {{350, 50}, 3}, {{650, 50}, 3}, {{0, 0}, 1}, {{5000, 5000}, 1}};
  for (const Case& c : cases) EXPECT_EQ(ViewAt(room, c.area), c.view) << c.area.x << "," << c.area.y;
  room.views_enabled = false;
  EXPECT_EQ(ViewAt(room, {50, 50}), -1);
  room.views_enabled = true;
  room.views[1].visible = room.views[3].visible = false;
  EXPECT_EQ(ViewAt(room, {50, 50}), -1);
}

// Stored ports may hold any int32; their far edges are not allowed to wrap
// round and lose the picture.
TEST(RoomDrawingArea, PortsAtTheEdgesOfTheIntRange) {
  data::CRoom room;
  room.views_enabled = true;
  room.views[0].visible = true;
  room.views[0].port_x = INT32_MIN;
  room.views[0].port_width = -5;
  room.views[0].port_y = INT32_MAX;
  room.views[0].port_height = 10;
  room.views[1].visible = true;
  room.views[1].port_width = 320;
  room.views[1].port_height = 240;
  const platform::Size area = RoomDrawingArea(room, {4000, 3000});
  EXPECT_EQ(area.width, 320);
  EXPECT_EQ(area.height, 3000);
  room.views[2].visible = true;
  room.views[2].port_x = INT32_MAX - 10;
  room.views[2].port_width = 100;
  room.views[2].port_height = 10;
  EXPECT_EQ(ViewAt(room, {INT32_MAX - 1.0, 5}), 2);
}

}  // namespace

}  // namespace brixel::graphics
