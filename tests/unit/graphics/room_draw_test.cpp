// The arithmetic of room drawing: views that follow an instance, where tiled
// background copies start, and the window caption.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brixel::graphics
