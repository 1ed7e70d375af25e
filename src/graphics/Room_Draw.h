// Room drawing: turns the current room into one frame. It moves the views
// that follow an instance, sizes the drawing area to the room or to its
// visible view ports, and for every visible view (or the whole room) clears
// to the room colour and draws the background layers, then tiles,
// instances (an instance's draw event, or else its sprite) and particle
// systems by depth, then
// the foreground layers and the cursor sprite; finally it writes the window
// caption with score, lives and health.
//
// A room change with a transition kind (transition_kind) copies the screen
// into one surface as the old room ends and draws the new room's first
// frame into another, then plays transition_steps + 1 frames between them:
// built-in kinds are drawn here, kinds that the game defined with
// transition_define by the game's own function (see world::CWorld).
//
// It is the game loop's world::IRoomDrawer: the loop calls DrawRoom at the
// drawing moment of every step while automatic drawing is on, and
// PresentFrame once the step is over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "world/Room_Drawer.h"
#include "world/Variable_BuiltIn.h"
#include "world/World_Main.h"

namespace brixel::graphics {

// A rectangle of the room, in room coordinates.
struct RRoomRegion {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Depths used as z in 3D mode: layers behind everything, tiles and
// instances at their own depth but not behind the layers, foreground layers
// and the cursor in front.
constexpr double kBackgroundDepth = 12000;
constexpr double kFurthestItemDepth = 11000;
constexpr double kForegroundDepth = -12000;

// One coordinate of a view that follows a point: centred when twice the
// border covers the view, else pushed so that the point stays a border
// inside it; then kept in the room (the far edge wins when the view is
// larger); then moved at most `speed` from where it was, when that is 0 or
// more.
int32_t FollowViewAxis(int32_t view, int32_t size, int32_t border, int32_t speed, int64_t point, int32_t room);

// Where a row of tiled copies of `tile` pixels starts so that it reaches
// `low`: the layer's position taken back by whole tiles to 0 or less, then
// forward while a copy would end before `low`.
double FirstTiledCopy(int64_t position, int64_t tile, double low);

// The room caption, then " Score: 20", " Lives: 3", " Health: 100" as the
// caption state asks (the captions are the game's own). The score shows
// only once the game set show_score itself or the score is above 0.
std::string RoomCaption(const std::string& room_caption, const world::RCaptionState& state, int32_t score,
                        int32_t lives, double health);

// The drawing area a room asks for: its own size, or with views the
// bounding box of the visible view ports (at least 8 × 8); cut to the screen.
platform::Size RoomDrawingArea(const data::CRoom& room, platform::Size screen);

// The mouse through the views. A point of the drawing area in the room
// through a view, and a point of the room back in the area through it (a
// view or port of no size maps everything onto its corner).
RPoint AreaToView(const data::CView& view, RPoint area);
RPoint ViewToArea(const data::CView& view, RPoint room);
// The view through which a point of the drawing area is in the room: the
// visible one drawn last among those whose port holds the point, else the
// first visible one; -1 with views off or none visible.
int ViewAt(const data::CRoom& room, RPoint area);

// A frame to save as PNG once the step with this number (the first step is
// 1; steps cut short by a room change count too) has drawn it.
struct RScheduledScreenshot {
  int64_t step = 0;
  std::string file;
  bool taken = false;  // the step came and the frame was (or failed to be) written
  bool written = false;  // the file was written
};

class CRoomDraw final : public world::IRoomDrawer {
 public:
  CRoomDraw(world::CWorld& world, const world::RCaptionState& caption, CGraphics& graphics,
            CResourceTextures& textures);

  // world::IRoomDrawer
  void DrawRoom(int64_t step) override;
  void PresentFrame() override { graphics_.EndFrame(); }
  void PrepareTransition() override;
  void DrawRoomStart() override;
  void ToggleFullScreen() override;
  bool SaveScreenshot(const std::string& file) override;
  bool WindowToRoom(double window_x, double window_y, double& room_x, double& room_y) const override;

  void ScheduleScreenshot(int64_t step, const std::string& file) { scheduled_.push_back({step, file}); }
  const std::vector<RScheduledScreenshot>& ScheduledScreenshots() const { return scheduled_; }
  // Saves the screenshots scheduled for `step` now (a form shown in that
  // step), so that the room drawn later in the step does not replace them.
  void SaveScreenshotsOf(int64_t step) { SaveScheduledScreenshots(step); }
  // Scheduled screenshots save the whole window as shown, not the game's picture.
  bool screenshot_window = false;
  // Where a screenshot that cannot be written is reported.
  std::function<void(const std::string& message)> report;
  // Waits between the frames of a transition (a display refresh); none: no wait.
  std::function<void()> wait_frame;
  // Draws over every room frame, before its screenshots (the forms open
  // over the running game); none: nothing.
  std::function<void()> draw_over;

  // The steps of a frame, each usable on its own.
  // Moves every visible view that follows an instance towards it.
  void FollowViews();
  // Region and drawing area to what the room asks for, the window centred
  // when the region changes.
  void SizeDrawingArea();
  // The room caption with score, lives and health as the game shows them.
  std::string Caption() const;

 private:
  // The frame into the current target, without screenshots or transitions.
  void DrawFrame();
  void PlayTransition();
  void DrawViews(world::CLiveRoom& room);
  void DrawRegion(world::CLiveRoom& room, const RRoomRegion& region);
  void DrawLayer(const data::CBack& layer, const RRoomRegion& region);
  void DrawByDepth(world::CLiveRoom& room, const RRoomRegion& region);
  void DrawTile(const data::RTile& tile, const RRoomRegion& region);
  void DrawInstance(world::CInstance& instance);
  void DrawCursor();
  bool HasDrawEvent(int32_t object) const;
  world::CInstance* FollowedInstance(int32_t followed) const;
  void SaveScheduledScreenshots(int64_t step);

  world::CWorld& world_;
  const world::RCaptionState& caption_;
  CGraphics& graphics_;
  CResourceTextures& textures_;
  std::vector<RScheduledScreenshot> scheduled_;
  int64_t cursor_image_ = 0;
  // Surfaces of a transition on its way: the old room's picture, and the
  // one the new room's first frame goes into.
  struct RTransition {
    int kind = 0, steps = 0;
    int old_picture = -1, new_picture = -1;
  };
  std::optional<RTransition> transition_;
};

}  // namespace brixel::graphics
