// Rooms as stored: size, speed, colours, eight background layers, eight
// views, the placed instances with their creation code, and the tiles.
// Creating the placed instances is the world's business when the room starts;
// here they are records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Background_Class.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

template <class T>
struct ResourceTable;

constexpr int32_t kRoomVersion = 541;
constexpr int32_t kRoomLayers = 8;
constexpr int32_t kRoomViews = 8;

// Positions and speeds are stored as whole numbers and held as reals.
int32_t ToStoredInt(double value);

struct CBack {
  bool visible = false;
  bool foreground = false;
  int32_t background = -1;
  double x = 0;
  double y = 0;
  bool tile_horizontally = true;
  bool tile_vertically = true;
  double horizontal_speed = 0;
  double vertical_speed = 0;
  bool stretch = false;
  double x_scale = 1;
  double y_scale = 1;
  int32_t blend_colour = 0xFFFFFF;
  double alpha = 1;

  template <class IO>
  void Transfer(IO& io) {
    io.Bool(visible);
    io.Bool(foreground);
    io.Int(background);
    TransferAsInt(io, x);
    TransferAsInt(io, y);
    io.Bool(tile_horizontally);
    io.Bool(tile_vertically);
    TransferAsInt(io, horizontal_speed);
    TransferAsInt(io, vertical_speed);
    io.Bool(stretch);
  }
  bool operator==(const CBack&) const = default;

  template <class IO>
  static void TransferAsInt(IO& io, double& value) {
    int32_t stored = ToStoredInt(value);
    io.Int(stored);
    value = stored;
  }
};

struct CView {
  bool visible = false;
  int32_t view_x = 0;
  int32_t view_y = 0;
  int32_t view_width = 640;
  int32_t view_height = 480;
  int32_t port_x = 0;
  int32_t port_y = 0;
  int32_t port_width = 640;
  int32_t port_height = 480;
  double angle = 0;
  int32_t horizontal_border = 32;
  int32_t vertical_border = 32;
  int32_t horizontal_speed = -1;
  int32_t vertical_speed = -1;
  int32_t object_followed = -1;

  template <class IO>
  void Transfer(IO& io) {
    io.Bool(visible);
    for (int32_t* v : {&view_x, &view_y, &view_width, &view_height, &port_x, &port_y, &port_width, &port_height,
                       &horizontal_border, &vertical_border, &horizontal_speed, &vertical_speed, &object_followed})
      io.Int(*v);
    if constexpr (IO::kReading) angle = 0;
  }
  bool operator==(const CView&) const = default;
};

// An instance placed in the room by its maker.
struct RRoomInstance {
  int32_t x = 0;
  int32_t y = 0;
  int32_t object = -1;
  int32_t id = 0;
  std::string creation_code;
  bool operator==(const RRoomInstance&) const = default;
};

struct RTile {
  double x = 0;
  double y = 0;
  int32_t background = -1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  double depth = 0;
  int32_t id = 0;
  double x_scale = 1;
  double y_scale = 1;
  int32_t blend_colour = 0xFFFFFF;
  double alpha = 1;
  bool visible = true;
  bool operator==(const RTile&) const = default;
};

class CRoom {
 public:
  std::string caption;
  int32_t speed = 30;
  int32_t width = 640;
  int32_t height = 480;
  bool persistent = false;
  int32_t background_colour = 0xC0C0C0;
  bool draw_background_colour = true;
  std::array<CBack, kRoomLayers> backgrounds;
  bool views_enabled = false;
  std::array<CView, kRoomViews> views;
  std::string creation_code;
  std::vector<RRoomInstance> instances;
  std::vector<RTile> tiles;

  // Sets the scales of stretched layers from their backgrounds' sizes. Called
  // once the backgrounds are loaded; layers whose background is missing keep 1.
  void ApplyStretch(const ResourceTable<CBackground>& backgrounds_table);

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kRoomVersion)) return false;
    io.String(caption);
    io.Int(width);
    io.Int(height);
    io.Int(speed);
    io.Bool(persistent);
    io.Int(background_colour);
    io.Bool(draw_background_colour);
    io.String(creation_code);
    if (!TransferFixed(io, backgrounds)) return false;
    io.Bool(views_enabled);
    if (!TransferFixed(io, views)) return false;
    io.List(instances, 20, [](auto& f, RRoomInstance& i) {
      f.Int(i.x);
      f.Int(i.y);
      f.Int(i.object);
      f.Int(i.id);
      f.String(i.creation_code);
    });
    io.List(tiles, 36, [](auto& f, RTile& t) {
      CBack::TransferAsInt(f, t.x);
      CBack::TransferAsInt(f, t.y);
      for (int32_t* v : {&t.background, &t.left, &t.top, &t.width, &t.height}) f.Int(*v);
      CBack::TransferAsInt(f, t.depth);
      f.Int(t.id);
    });
    return true;
  }
  bool operator==(const CRoom&) const = default;

 private:
  // A stored count of at most 8 that fills items 0, 1, ... in order; the
  // room has exactly 8 of each, so a larger count is invalid data.
  template <class IO, class T, size_t N>
  static bool TransferFixed(IO& io, std::array<T, N>& items) {
    int32_t count = static_cast<int32_t>(N);
    io.Int(count);
    if (count < 0 || count > static_cast<int32_t>(N)) return false;
    for (int32_t i = 0; i < count; ++i) items[i].Transfer(io);
    return true;
  }
};

}  // namespace brixel::data
