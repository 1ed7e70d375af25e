// Room drawing; see Room_Draw.h.
#include "graphics/Room_Draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/Graphics_Drawing.h"
#include "graphics/Graphics_Particles.h"
#include "graphics/Graphics_Screenshot.h"
#include "graphics/Graphics_Transition.h"

namespace brixel::graphics {
namespace {

// A view's followed value from here up is an instance id; below it, an object index (see
// FollowedInstance).
constexpr int32_t kFirstInstanceId = 100000;
// With views on, the drawing area is at least 8 × 8 before it is cut to the screen.
constexpr int kSmallestArea = 8;

// Round half to even, as every position the frame turns into pixels.
int64_t RoundEven(double value) {
  // Non-finite values give 0, and the clamp keeps the cast within int64; nearbyint in the default
  // mode makes 2.5 give 2.
  if (!std::isfinite(value)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(value, -1e15, 1e15)));
}

// Greatest depth first; equal depths keep their order.
void SortTilesByDepth(std::vector<data::RTile>& tiles) {
  const auto deeper = [](const data::RTile& a, const data::RTile& b) { return a.depth > b.depth; };
  // is_sorted lets a list that is already in order pass without a sort.
  if (!std::is_sorted(tiles.begin(), tiles.end(), deeper)) std::stable_sort(tiles.begin(), tiles.end(), deeper);
}

}  // namespace

// Finds the start of the first copy of a tiling at position, one copy every tile (at least 1),
// that reaches low. The C++ remainder keeps the sign, so the next two lines leave start in (-tile,
// 0]. The jump then moves whole tiles ahead, and the loop corrects any rounding. Position 50, tile
// 64, low 200: start is -14, the jump is 3 tiles to 178, and that copy ends at 242.
double FirstTiledCopy(int64_t position, int64_t tile, double low) {
  int64_t start = position % tile;
  if (start > 0) start -= tile;
  if (start + tile < low) start += static_cast<int64_t>(std::ceil((low - tile - start) / tile)) * tile;
  while (start + tile < low) start += tile;
  return static_cast<double>(start);
}

int32_t FollowViewAxis(int32_t view, int32_t size, int32_t border, int32_t speed, int64_t point, int32_t room) {
  int64_t moved = view;
  // A border of half the view or more centres the view on the point.
  if (2 * static_cast<int64_t>(border) >= size) {
    moved = point - size / 2;
  } else if (point - border < view) {
    moved = point - border;
  } else if (static_cast<int64_t>(view) + size < point + border) {
    moved = point + border - size;
  }
  // The view is kept in the room, with the far edge checked last, so a view larger than the room
  // ends at room - size, below 0.
  if (moved < 0) moved = 0;
  if (moved + size > room) moved = static_cast<int64_t>(room) - size;
  // A negative speed moves the view at once; otherwise it moves at most speed per call, so 44 with
  // speed 10 becomes 10.
  if (speed >= 0 && std::llabs(moved - view) > speed) moved = moved > view ? view + speed : view - speed;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

namespace {

// The sum is taken in 64 bits and clamped to int32.
int32_t FarEdge(int32_t start, int32_t length) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + length, INT32_MIN, INT32_MAX));
}

}  // namespace

// Without views the area is the room's size; with views it reaches the far edges of the visible
// ports, so ports 0 to 320 and 320 to 640 wide give 640. Both are cut to the screen.
platform::Size RoomDrawingArea(const data::CRoom& room, platform::Size screen) {
  platform::Size size{room.width, room.height};
  if (room.views_enabled) {
    size = {kSmallestArea, kSmallestArea};
    for (const data::CView& view : room.views) {
      if (!view.visible) continue;
      // Stored ports may hold any int32: their far edges in 64 bits.
      size.width = std::max(size.width, FarEdge(view.port_x, view.port_width));
      size.height = std::max(size.height, FarEdge(view.port_y, view.port_height));
    }
  }
  return {std::min(size.width, screen.width), std::min(size.height, screen.height)};
}

std::string RoomCaption(const std::string& room_caption, const world::RCaptionState& state, int32_t score,
                        int32_t lives, double health) {
  std::string caption = room_caption;
  // A score of 0 is left out unless the score was set from code.
  if (state.show_score && (state.set_from_code || score > 0))
    caption += " " + state.caption_score + std::to_string(score);
  if (state.show_lives) caption += " " + state.caption_lives + std::to_string(lives);
  // Health is rounded half to even, so 48.5 shows as 48.
  if (state.show_health) caption += " " + state.caption_health + std::to_string(RoundEven(health));
  return caption;
}

CRoomDraw::CRoomDraw(world::CWorld& world, const world::RCaptionState& caption, CGraphics& graphics,
                     CResourceTextures& textures)
    : world_(world), caption_(caption), graphics_(graphics), textures_(textures) {}

// Each frame draws the room, then runs the draw_over hook, then advances the cursor image, then
// saves screenshots scheduled for this step, so those come after the hook has drawn.
void CRoomDraw::DrawRoom(int64_t step) {
  DrawFrame();
  if (draw_over) draw_over();
  ++cursor_image_;
  SaveScheduledScreenshots(step);
}

void CRoomDraw::DrawRoomStart() {
  // When PrepareTransition set a surface as the target, this frame went into it, and the
  // transition plays in its place.
  DrawFrame();
  if (transition_) PlayTransition();
}

void CRoomDraw::PrepareTransition() {
  const int kind = world_.transition_kind;
  // Nothing is prepared when a transition is already pending, the world's kind is out of range, or
  // the layer was not started.
  if (transition_ || kind < world::kFirstTransitionKind || kind > world::kLastTransitionKind || !graphics_.Started())
    return;
  const platform::Size area = graphics_.DrawingArea();
  // The old picture is the screen as it is now, read back into a surface of the drawing area's
  // size. Any failure frees it and leaves no transition, so the room changes without one.
  const int old_picture = graphics_.SurfaceCreate(area.width, area.height);
  const auto screen = graphics_.ReadScreen(0, 0, area.width, area.height);
  if (old_picture < 0 || !screen || !graphics_.Textures().Fill(graphics_.SurfaceTexture(old_picture), *screen)) {
    graphics_.SurfaceFree(old_picture);
    return;
  }
  const int new_picture = graphics_.SurfaceCreate(area.width, area.height);
  if (new_picture < 0) {
    graphics_.SurfaceFree(old_picture);
    return;
  }
  // The next frame drawn, the new room's first, goes into the second surface.
  graphics_.SurfaceSetTarget(new_picture);
  transition_ = RTransition{kind, world_.transition_steps, old_picture, new_picture};
}

// The new room's first frame went into the second surface; instead of it,
// the frames of the transition are shown: drawn by the game's own function
// for a kind it defined, else by the built-in kind. A kind that is neither
// is reported once and the new room shows at once.
void CRoomDraw::PlayTransition() {
  // The transition is taken out and cleared, and the target returned to the screen, before any
  // frame is drawn.
  const RTransition transition = *transition_;
  transition_.reset();
  graphics_.SurfaceResetTarget();
  // Both surfaces were made at the drawing area's size, so the old one's size serves for both.
  RTransitionFrame frame{.kind = transition.kind,
                         .old_picture = graphics_.SurfaceTexture(transition.old_picture),
                         .new_picture = graphics_.SurfaceTexture(transition.new_picture),
                         .width = graphics_.SurfaceWidth(transition.old_picture),
                         .height = graphics_.SurfaceHeight(transition.old_picture),
                         .steps = std::max(transition.steps, 1)};
  // A copy: the function may define transitions anew while it runs.
  std::optional<world::RDefinedTransition> defined;
  if (const auto found = world_.defined_transitions.find(transition.kind); found != world_.defined_transitions.end())
    defined = found->second;
  // A kind the game defined comes first; otherwise only 1 to 21 are built in. Any other kind is
  // reported, and B is shown in a single frame.
  if (!defined && (transition.kind < kFirstTransition || transition.kind > kLastTransition)) {
    world_.runtime.Report("Transition Function does not exist.");
    graphics_.BeginFrame();
    graphics_.DrawTexture(frame.new_picture, 0, 0);
    graphics_.EndFrame();
  } else {
    // Fractions run from 0 to 1 over steps + 1 frames, so 4 steps give 0, 0.25, 0.5, 0.75 and 1.
    // Steps below 1 give one frame at fraction 1.
    for (int c = transition.steps < 1 ? 1 : 0; c <= frame.steps; ++c) {
      frame.fraction = static_cast<double>(c) / frame.steps;
      graphics_.BeginFrame();
      if (defined) {
        // The game's function receives the surface indices, while the built-in kinds receive their
        // textures.
        world_.DrawDefinedTransition(*defined, transition.old_picture, transition.new_picture, frame.width,
                                     frame.height, frame.fraction);
      } else {
        DrawTransitionFrame(graphics_, frame);
      }
      // wait_frame runs before each frame is ended.
      if (wait_frame) wait_frame();
      graphics_.EndFrame();
    }
  }
  // Both surfaces are freed whichever path was taken.
  graphics_.SurfaceFree(transition.old_picture);
  graphics_.SurfaceFree(transition.new_picture);
}

void CRoomDraw::DrawFrame() {
  world::CLiveRoom* room = world_.Room();
  // Without a room nothing is drawn, and no frame is begun.
  if (!room) return;
  // Views follow their instances before anything is sized or drawn, so this frame shows where they
  // moved to.
  FollowViews();
  // The step's drawing moment sorted the list just now, unless something ran since.
  if (!room->instances.DrawnPositions(world_.EventsPerformed())) room->instances.SortByDepth();
  SortTilesByDepth(room->settings.tiles);
  // The drawing area is sized before BeginFrame, so the frame starts at the room's size.
  SizeDrawingArea();
  graphics_.BeginFrame();
  const data::CRoom& settings = room->settings;
  if (settings.views_enabled) {
    DrawViews(*room);
  } else {
    world_.view_current = 0;
    // Without views the room is drawn 1:1 into a viewport of its own size.
    graphics_.SetViewport(0, 0, settings.width, settings.height);
    graphics_.SetProjection(0, 0, settings.width, settings.height, 0);
    DrawRegion(*room, {0, 0, static_cast<double>(settings.width), static_cast<double>(settings.height)});
  }
  const platform::Size area = graphics_.DrawingArea();
  // Viewport and projection go back to the whole drawing area, so whatever is drawn afterwards,
  // such as by draw_over, uses area coordinates.
  graphics_.SetViewport(0, 0, area.width, area.height);
  graphics_.SetProjection(0, 0, area.width, area.height, 0);
  // Every frame writes the caption, over whatever window_set_caption put
  // there; the window is touched only when the text differs.
  if (platform::Window* window = graphics_.GameWindow()) {
    const std::string caption = Caption();
    if (window->Caption() != caption) window->SetCaption(caption);
  }
  // view_current is left at 0 between frames.
  world_.view_current = 0;
}

// Maps a point in the drawing area into the room by the port-to-view scale; a zero port size
// leaves that axis at the view's origin. With a port 640 wide and a view 320 wide at x 100, area x
// 320 gives 260.
RPoint AreaToView(const data::CView& view, RPoint area) {
  RPoint room{static_cast<double>(view.view_x), static_cast<double>(view.view_y)};
  if (view.port_width != 0) room.x += (area.x - view.port_x) * view.view_width / view.port_width;
  if (view.port_height != 0) room.y += (area.y - view.port_y) * view.view_height / view.port_height;
  return room;
}

// The inverse of AreaToView: room x 260 goes back to area x 320.
RPoint ViewToArea(const data::CView& view, RPoint room) {
  RPoint area{static_cast<double>(view.port_x), static_cast<double>(view.port_y)};
  if (view.view_width != 0) area.x += (room.x - view.view_x) * view.port_width / view.view_width;
  if (view.view_height != 0) area.y += (room.y - view.view_y) * view.port_height / view.view_height;
  return area;
}

// Returns the last usable view (visible, with a positive port) whose port holds the point. If no
// port holds it, it returns the first usable view, and -1 with views off or none usable.
int ViewAt(const data::CRoom& room, RPoint area) {
  if (!room.views_enabled) return -1;
  int chosen = -1;
  for (int v = 0; v < static_cast<int>(room.views.size()); ++v) {
    const data::CView& view = room.views[static_cast<size_t>(v)];
    if (!view.visible || view.port_width <= 0 || view.port_height <= 0) continue;
    const bool inside = area.x >= view.port_x && area.x < static_cast<double>(view.port_x) + view.port_width &&
                        area.y >= view.port_y && area.y < static_cast<double>(view.port_y) + view.port_height;
    if (inside || chosen < 0) chosen = v;
  }
  return chosen;
}

bool CRoomDraw::WindowToRoom(double window_x, double window_y, double& room_x, double& room_y) const {
  const world::CLiveRoom* room = world_.Room();
  const std::optional<RPoint> area = graphics_.WindowToArea({window_x, window_y});
  // Returns false, leaving the outputs untouched, without a room or when WindowToArea gives no
  // point.
  if (!room || !area) return false;
  const int view = ViewAt(room->settings, *area);
  // Without views the area point is the room point.
  const RPoint point = view < 0 ? *area : AreaToView(room->settings.views[static_cast<size_t>(view)], *area);
  room_x = point.x;
  room_y = point.y;
  return true;
}

void CRoomDraw::DrawViews(world::CLiveRoom& room) {
  const platform::Size area = graphics_.DrawingArea();
  graphics_.SetViewport(0, 0, area.width, area.height);
  // The whole area is cleared to the window colour first, so parts that no port covers show it.
  graphics_.Clear(graphics_.WindowColour());
  for (int32_t v = 0; v < data::kRoomViews; ++v) {
    // Read afresh for each view: draw events may change the views.
    const data::CView& view = room.settings.views[static_cast<size_t>(v)];
    if (!view.visible) continue;
    world_.view_current = v;
    graphics_.SetViewport(view.port_x, view.port_y, view.port_width, view.port_height);
    graphics_.SetProjection(view.view_x, view.view_y, view.view_width, view.view_height, view.angle);
    const double left = view.view_x, top = view.view_y;
    const double right = left + view.view_width, bottom = top + view.view_height;
    if (std::abs(view.angle) < kTinyAngle) {
      DrawRegion(room, {left, top, right, bottom});
    } else {
      // Wide enough to cover the view turned any way.
      const double grow_x = view.view_height / 2, grow_y = view.view_width / 2;
      DrawRegion(room, {left - grow_x, top - grow_y, right + grow_x, bottom + grow_y});
    }
  }
}

void CRoomDraw::DrawRegion(world::CLiveRoom& room, const RRoomRegion& region) {
  // Each region, and so each view, gets a fresh depth buffer, so one view's depths never hide
  // another's drawing.
  graphics_.ClearDepth();
  if (room.settings.draw_background_colour) graphics_.Clear(room.settings.background_colour);
  graphics_.SetDepth(kBackgroundDepth);
  for (const data::CBack& layer : room.settings.backgrounds)
    if (layer.visible && !layer.foreground) DrawLayer(layer, region);
  DrawByDepth(room, region);
  graphics_.SetDepth(kForegroundDepth);
  for (const data::CBack& layer : room.settings.backgrounds)
    if (layer.visible && layer.foreground) DrawLayer(layer, region);
  // The cursor is drawn once per region, after the foreground layers.
  DrawCursor();
}

void CRoomDraw::DrawLayer(const data::CBack& layer, const RRoomRegion& region) {
  const data::CBackground* background = world_.game.backgrounds.Get(layer.background);
  const int texture = textures_.Background(layer.background);
  if (!background || texture < 0) return;
  const int32_t width = background->image.width, height = background->image.height;
  // Copies are sized in whole pixels, so a 64-pixel image at scale 1.5 tiles every 96.
  const int64_t tile_width = RoundEven(width * layer.x_scale), tile_height = RoundEven(height * layer.y_scale);
  if (tile_width < 1 || tile_height < 1) return;
  double x0 = static_cast<double>(RoundEven(layer.x)), y0 = static_cast<double>(RoundEven(layer.y));
  // A tiled axis starts at the copy that first reaches the region's near edge; an untiled one is
  // drawn once at the rounded position.
  if (layer.tile_horizontally) x0 = FirstTiledCopy(RoundEven(layer.x), tile_width, region.left);
  if (layer.tile_vertically) y0 = FirstTiledCopy(RoundEven(layer.y), tile_height, region.top);
  const RPart whole{0, 0, static_cast<double>(width), static_cast<double>(height)};
  // Scales come from the rounded size, so copies abut with no gap or overlap.
  RPlacement placement{.xscale = static_cast<double>(tile_width) / width,
                       .yscale = static_cast<double>(tile_height) / height,
                       .colour = layer.blend_colour,
                       .alpha = layer.alpha};
  for (double x = x0;; x += static_cast<double>(tile_width)) {
    for (double y = y0;; y += static_cast<double>(tile_height)) {
      placement.x = x;
      placement.y = y;
      graphics_.DrawTexturePart(texture, whole, placement);
      // Each loop draws at least once and stops when the last copy reaches the region's far edge.
      if (!layer.tile_vertically || y + static_cast<double>(tile_height) >= region.bottom) break;
    }
    if (!layer.tile_horizontally || x + static_cast<double>(tile_width) >= region.right) break;
  }
}

// Tiles, instances and automatically drawn particle systems merged by
// depth, greatest first; between a tile and an instance of the same depth
// the instance comes first, and particle systems come before both. Only the
// instances that may draw something are visited, as the step noted them,
// until game code (a draw event) runs: from there on every one is.
void CRoomDraw::DrawByDepth(world::CLiveRoom& room, const RRoomRegion& region) {
  world::CRoomInstances& instances = room.instances;
  const std::vector<data::RTile>& tiles = room.settings.tiles;
  library::CParticles* particles = world_.runtime.particles.get();
  constexpr double kNoSystem = -1000000000;
  constexpr double kLowestDrawnSystem = -100000000;
  auto next_system = [&](double below) {
    const std::optional<double> depth = particles ? particles->NextDrawnDepth(below) : std::nullopt;
    return depth ? *depth : kNoSystem;
  };
  // next_system gives the next depth below its argument, or kNoSystem, which lies under
  // kLowestDrawnSystem; so no systems being left and systems at or below -100000000 both end the
  // particle checks.
  double system_depth = next_system(std::numeric_limits<double>::infinity());
  // Instances that draw events create are drawn from the next frame on.
  const int32_t instance_count = instances.Count();
  const uint64_t events = world_.EventsPerformed();
  // drawn lists the positions that may draw and holds only while no event has run since events was
  // read; null means every position is visited.
  const std::vector<int32_t>* drawn = instances.DrawnPositions(events);
  size_t d = 0;
  int32_t j = 0;
  size_t i = 0;
  for (;;) {
    const int32_t live_count = std::min(instance_count, instances.Count());
    // Once a draw event has run, the list is dropped and every instance from j on is visited.
    if (drawn && world_.EventsPerformed() != events) drawn = nullptr;
    if (drawn) {
      while (d < drawn->size() && (*drawn)[d] < j) ++d;
      // Skips ahead to the next listed position at or after j, or to the end.
      j = d < drawn->size() ? std::min((*drawn)[d], live_count) : live_count;
    }
    while (j < live_count && (instances.At(j)->marked || !instances.At(j)->Visible())) ++j;
    while (i < tiles.size() && !tiles[i].visible) ++i;
    const bool instance_left = j < live_count, tile_left = i < tiles.size();
    // A system whose depth equals or exceeds both the next instance's and the next tile's goes
    // first. particles is non-null here, since next_system returns kNoSystem without it.
    if (system_depth > kLowestDrawnSystem && (!instance_left || system_depth >= instances.At(j)->Depth()) &&
        (!tile_left || system_depth >= tiles[i].depth)) {
      graphics_.SetDepth(std::min(system_depth, kFurthestItemDepth));
      // Without world_.drawing the system is passed over, but the depth still advances.
      if (world_.drawing) particles->DrawAtDepth(system_depth, world_.drawing->ParticleCanvas());
      system_depth = next_system(system_depth);
      continue;
    }
    if (!instance_left && !tile_left) break;
    // A tile goes first only when it is strictly deeper, so ties go to the instance.
    if (!instance_left || (tile_left && tiles[i].depth > instances.At(j)->Depth())) {
      DrawTile(tiles[i++], region);
    } else {
      DrawInstance(*instances.At(j++));
    }
  }
}

void CRoomDraw::DrawTile(const data::RTile& tile, const RRoomRegion& region) {
  graphics_.SetDepth(std::min(tile.depth, kFurthestItemDepth));
  // The tile's box is taken from both corners, so a negative scale (a mirrored tile) is still
  // tested by its true extent.
  const double x1 = tile.x + tile.width * tile.x_scale, y1 = tile.y + tile.height * tile.y_scale;
  const double left = std::min(tile.x, x1), right = std::max(tile.x, x1);
  const double top = std::min(tile.y, y1), bottom = std::max(tile.y, y1);
  // Tiles wholly outside the region are not drawn.
  if (left > region.right || top > region.bottom || right < region.left || bottom < region.top) return;
  const RPart part{static_cast<double>(tile.left), static_cast<double>(tile.top), static_cast<double>(tile.width),
                   static_cast<double>(tile.height)};
  const int texture = textures_.BackgroundPart(tile.background, part);
  if (texture < 0) return;
  graphics_.DrawTexturePart(texture, part,
                            {.x = tile.x,
                             .y = tile.y,
                             .xscale = tile.x_scale,
                             .yscale = tile.y_scale,
                             .colour = tile.blend_colour,
                             .alpha = tile.alpha});
}

bool CRoomDraw::HasDrawEvent(int32_t object) const {
  const std::vector<int32_t>& objects = world_.event_lists.Objects(world::kDrawEvent, 0);
  // binary_search needs the object list sorted ascending.
  return std::binary_search(objects.begin(), objects.end(), object);
}

void CRoomDraw::DrawInstance(world::CInstance& instance) {
  graphics_.SetDepth(std::min(instance.Depth(), kFurthestItemDepth));
  // An object with a draw event draws through that event instead of the default sprite drawing.
  if (HasDrawEvent(instance.object_index)) {
    world_.PerformEvent(&instance, &instance, world::kDrawEvent, 0);
    return;
  }
  const data::CSprite* sprite = world_.game.sprites.Get(instance.SpriteIndex());
  if (!sprite || sprite->frames.empty()) return;
  const int64_t count = static_cast<int64_t>(sprite->frames.size());
  const double index = instance.ImageIndex();
  const double image = std::isfinite(index) ? std::floor(index) : 0;
  // The floored image index wraps into the frames, negatives included: index -1 with 4 frames
  // gives frame 3, and a non-finite index gives 0.
  const int64_t frame = ((static_cast<int64_t>(std::fmod(image, static_cast<double>(count)))) + count) % count;
  const int texture = textures_.Sprite(instance.SpriteIndex(), static_cast<int32_t>(frame));
  RPlacement placement{.x = instance.X(),
                       .y = instance.Y(),
                       .xorigin = static_cast<double>(sprite->x_origin),
                       .yorigin = static_cast<double>(sprite->y_origin)};
  // An untransformed instance keeps the placement's defaults; otherwise its scales, angle (degrees
  // turned to radians), blend and alpha are used.
  const bool plain = instance.ImageXScale() == 1 && instance.ImageYScale() == 1 && instance.ImageAngle() == 0 &&
                     instance.image_blend == kWhite && instance.image_alpha == 1;
  if (!plain) {
    placement.xscale = instance.ImageXScale();
    placement.yscale = instance.ImageYScale();
    placement.angle = instance.ImageAngle() * std::numbers::pi / 180;
    placement.colour = instance.image_blend;
    placement.alpha = instance.image_alpha;
  }
  graphics_.DrawTextureExt(texture, placement);
}

void CRoomDraw::DrawCursor() {
  const data::CSprite* sprite = world_.game.sprites.Get(world_.cursor_sprite);
  if (!sprite || sprite->frames.empty()) return;
  // cursor_image_ counts the frames drawn, so the cursor shows one sprite image per frame,
  // cycling.
  const int64_t frame = cursor_image_ % static_cast<int64_t>(sprite->frames.size());
  const int texture = textures_.Sprite(world_.cursor_sprite, static_cast<int32_t>(frame));
  // The cursor is drawn at the mouse position, offset by the sprite's origin.
  graphics_.DrawTextureExt(texture, {.x = world_.input.mouse_x,
                                     .y = world_.input.mouse_y,
                                     .xorigin = static_cast<double>(sprite->x_origin),
                                     .yorigin = static_cast<double>(sprite->y_origin)});
}

// Needs a room. From kFirstInstanceId up, it returns the first unmarked instance with that id.
// Below that, the value must be a valid object index, and the answer is the first unmarked
// instance from OfFamily; otherwise it returns null.
world::CInstance* CRoomDraw::FollowedInstance(int32_t followed) const {
  const world::CRoomInstances& instances = world_.Room()->instances;
  if (followed >= kFirstInstanceId) {
    for (int32_t p = 0; p < instances.Count(); ++p) {
      world::CInstance* instance = instances.At(p);
      if (!instance->marked && instance->id == followed) return instance;
    }
    return nullptr;
  }
  if (!world_.game.objects.Get(followed)) return nullptr;
  for (world::CInstance* instance : instances.OfFamily(followed))
    if (!instance->marked) return instance;
  return nullptr;
}

void CRoomDraw::FollowViews() {
  world::CLiveRoom* room = world_.Room();
  if (!room || !room->settings.views_enabled) return;
  const data::CRoom& settings = room->settings;
  // Each visible view with a live followed instance moves on both axes towards it. The instance's
  // position is rounded half to even, the view is kept in the room, and its movement is limited by
  // the view's speeds.
  for (data::CView& view : room->settings.views) {
    if (!view.visible) continue;
    const world::CInstance* target = FollowedInstance(view.object_followed);
    if (!target) continue;
    view.view_x = FollowViewAxis(view.view_x, view.view_width, view.horizontal_border, view.horizontal_speed,
                             RoundEven(target->X()), settings.width);
    view.view_y = FollowViewAxis(view.view_y, view.view_height, view.vertical_border, view.vertical_speed,
                             RoundEven(target->Y()), settings.height);
  }
}

void CRoomDraw::SizeDrawingArea() {
  const world::CLiveRoom* room = world_.Room();
  if (!room) return;
  const platform::Size size = RoomDrawingArea(room->settings, graphics_.ScreenSize());
  const RRegion& region = graphics_.Region();
  // The region is resized, and the window centred, only when the size changes; the drawing area is
  // set every frame.
  if (size.width != region.width || size.height != region.height) {
    graphics_.SetRegionSize(size.width, size.height, true);
    if (platform::Window* window = graphics_.GameWindow()) window->Centre();
  }
  graphics_.SetDrawingArea(size.width, size.height);
}

std::string CRoomDraw::Caption() const {
  const world::CLiveRoom* room = world_.Room();
  // With no room the room caption is empty.
  return RoomCaption(room ? room->settings.caption : std::string(), caption_, world_.score, world_.lives,
                     world_.health);
}

void CRoomDraw::ToggleFullScreen() {
  if (platform::Window* window = graphics_.GameWindow()) window->SetFullScreen(!window->FullScreen());
}

// Saves the whole drawing area as a PNG; returns true only when the file was written.
bool CRoomDraw::SaveScreenshot(const std::string& file) {
  const platform::Size area = graphics_.DrawingArea();
  return SaveScreenPng(graphics_, file, 0, 0, area.width, area.height) == PngSave::kSaved;
}

void CRoomDraw::SaveScheduledScreenshots(int64_t step) {
  for (RScheduledScreenshot& shot : scheduled_) {
    // Each shot is taken once, at its own step, and is marked taken before the attempt, so a
    // failed shot is not tried again.
    if (shot.taken || shot.step != step) continue;
    shot.taken = true;
    // The null device reads back a blank picture: no file rather than one
    // that passes for the game's.
    if (!graphics_.Draws()) {
      if (report)
        report("Cannot save the screenshot " + shot.file + " of step " + std::to_string(step) +
               ": nothing can be drawn on this machine (drawing is off), so there is no picture.");
      continue;
    }
    // screenshot_window chooses the window's picture instead of the drawing area's.
    shot.written = screenshot_window ? SaveWindowPng(graphics_, shot.file) == PngSave::kSaved
                                     : SaveScreenshot(shot.file);
    if (!shot.written && report)
      report("Cannot save the screenshot " + shot.file + " of step " + std::to_string(step) + ".");
  }
}

}  // namespace brixel::graphics
