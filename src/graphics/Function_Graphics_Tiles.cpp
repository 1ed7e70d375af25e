// Tiles of the current room: adding and deleting them, finding them by id,
// by point and by depth (a layer), reading and changing their fields.
#include <algorithm>
#include <climits>
#include <optional>

#include "graphics/Function_Graphics_Internal.h"

namespace brixel::graphics::detail {

namespace {

// The messages that the lookups, TileAdd and TileSetBackground report; each failure reports one of
// them before the handler returns.
constexpr const char* kNoTile = "Tile does not exist.";
constexpr const char* kNoBackground = "Background does not exist.";

// Null while the world has no current room, and every caller checks for that; WithTile only
// dereferences it after FindTile has found a position, which needs a non-null list.
std::vector<data::RTile>* Tiles(CDrawing& d) {
  world::CLiveRoom* room = d.world.Room();
  return room ? &room->settings.tiles : nullptr;
}

// The position of the tile with the id: where the last lookup found one
// first, else searching from the start. None after reporting.
std::optional<size_t> FindTile(RFunctionCall& call, CDrawing& d, int32_t id) {
  std::vector<data::RTile>* tiles = Tiles(d);
  if (tiles) {
    // The bounds check comes first because deletions shrink the list and can leave tile_hint past
    // its end. Repeated getters and setters on the same id hit the hint without a scan.
    if (d.tile_hint < tiles->size() && (*tiles)[d.tile_hint].id == id) return d.tile_hint;
    for (size_t i = 0; i < tiles->size(); ++i) {
      if ((*tiles)[i].id == id) {
        d.tile_hint = i;
        return i;
      }
    }
  }
  // The same error covers both a missing room and an unknown id.
  call.Error(kNoTile);
  return std::nullopt;
}

// Runs `body` on the tile that argument 0 names.
template <class Body>
void WithTile(RFunctionCall& call, CDrawing& d, Body body) {
  // Tiles(d) is not null here, because FindTile only returns a position when the list exists. Body
  // gets a reference into the vector.
  if (const auto at = FindTile(call, d, call.Int(0))) body((*Tiles(d))[*at]);
}

// Background takes depth >= 0, and foreground takes depth < 0, plus 0 when zero_in_front is set.
// For example, a tile at depth 0 is missed by TileFind with the foreground flag but deleted by
// TileDeleteAt with it.
bool InDepthSide(double depth, bool foreground, bool zero_in_front) {
  if (foreground) return zero_in_front ? depth <= 0 : depth < 0;
  return depth >= 0;
}

// Right and bottom edges left out.
bool Holds(const data::RTile& tile, double x, double y) {
  return tile.x <= x && x < tile.x + tile.width && tile.y <= y && y < tile.y + tile.height;
}
bool HoldsWithEdges(const data::RTile& tile, double x, double y) {
  return tile.x <= x && x <= tile.x + tile.width && tile.y <= y && y <= tile.y + tile.height;
}

void TileAdd(RFunctionCall& call, CDrawing& d) {
  // Set first so that every early return answers -1.
  call.result = -1;
  const int32_t background = call.Int(0);
  if (!d.world.game.backgrounds.Get(background)) {
    call.Error(kNoBackground);
    return;
  }
  std::vector<data::RTile>* tiles = Tiles(d);
  // Without a room the call answers -1 and reports no error.
  if (!tiles) return;
  // The counter comes from the game data and may stand at the largest id.
  if (d.world.last_tile_id == INT32_MAX) {
    call.Error("Cannot add a tile: every tile id is in use.");
    return;
  }
  // Fields not set below keep the values that RTile's default construction gives them.
  data::RTile tile;
  tile.background = background;
  tile.left = call.Int(1);
  tile.top = call.Int(2);
  tile.width = call.Int(3);
  tile.height = call.Int(4);
  tile.x = call.Real(5);
  tile.y = call.Real(6);
  tile.depth = call.Real(7);
  // Pre-increment gives each new tile the id after the counter; with last_tile_id at 41 the tile
  // gets 42. The check above keeps this from overflowing.
  tile.id = ++d.world.last_tile_id;
  tiles->push_back(tile);
  call.result = tile.id;
}

void TileDelete(RFunctionCall& call, CDrawing& d) {
  // Erasing shifts later tiles down one place, so tile_hint may then name another tile; FindTile's
  // id comparison catches that.
  if (const auto at = FindTile(call, d, call.Int(0))) Tiles(d)->erase(Tiles(d)->begin() + static_cast<ptrdiff_t>(*at));
}

void TileExists(RFunctionCall& call, CDrawing& d) {
  const std::vector<data::RTile>* tiles = Tiles(d);
  const int32_t id = call.Int(0);
  // A linear scan that reports nothing and leaves tile_hint alone, unlike FindTile. Without a room
  // it answers false.
  call.result = tiles && std::any_of(tiles->begin(), tiles->end(), [id](const data::RTile& t) { return t.id == id; });
}

void TileFind(RFunctionCall& call, CDrawing& d) {
  call.result = -1;
  const std::vector<data::RTile>* tiles = Tiles(d);
  if (!tiles) return;
  for (const data::RTile& tile : *tiles) {
    // The first matching tile in list order wins. Tiles at depth 0 count as background here,
    // because zero_in_front is false.
    if (Holds(tile, call.Real(0), call.Real(1)) && InDepthSide(tile.depth, Flag(call, 2), false)) {
      call.result = tile.id;
      return;
    }
  }
}

void TileDeleteAt(RFunctionCall& call, CDrawing& d) {
  std::vector<data::RTile>* tiles = Tiles(d);
  if (!tiles) return;
  const double x = call.Real(0), y = call.Real(1);
  const bool foreground = Flag(call, 2);
  // Removes every matching tile, not just one. Unlike TileFind, edges count as inside and depth 0
  // counts as foreground.
  std::erase_if(*tiles, [&](const data::RTile& t) {
    return HoldsWithEdges(t, x, y) && InDepthSide(t.depth, foreground, true);
  });
}

// Getters and setters of one field.
#define TILE_GET(name, field) \
  void name(RFunctionCall& call, CDrawing& d) { \
    WithTile(call, d, [&](data::RTile& t) { call.result = static_cast<double>(t.field); }); \
  }
// Each getter converts its field to double. For an unknown id the error is reported and
// call.result is left as it was.
TILE_GET(TileX, x)
TILE_GET(TileY, y)
TILE_GET(TileLeft, left)
TILE_GET(TileTop, top)
TILE_GET(TileWidth, width)
TILE_GET(TileHeight, height)
TILE_GET(TileDepth, depth)
TILE_GET(TileVisible, visible)
TILE_GET(TileXScale, x_scale)
TILE_GET(TileYScale, y_scale)
TILE_GET(TileBlend, blend_colour)
TILE_GET(TileAlpha, alpha)
TILE_GET(TileBackground, background)
#undef TILE_GET

void TileSetPosition(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) {
    t.x = call.Real(1);
    t.y = call.Real(2);
  });
}
void TileSetRegion(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) {
    t.left = call.Int(1);
    t.top = call.Int(2);
    t.width = call.Int(3);
    t.height = call.Int(4);
  });
}
void TileSetBackground(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) {
    // The new background is checked before anything changes, so a bad id leaves the tile as it
    // was. An unknown tile is reported first, by FindTile.
    if (!d.world.game.backgrounds.Get(call.Int(1))) {
      call.Error(kNoBackground);
      return;
    }
    t.background = call.Int(1);
  });
}
void TileSetVisible(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) { t.visible = Flag(call, 1); });
}
void TileSetDepth(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) { t.depth = call.Real(1); });
}
void TileSetBlend(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) { t.blend_colour = Colour(call, 1); });
}
void TileSetAlpha(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) { t.alpha = call.Real(1); });
}
void TileSetScale(RFunctionCall& call, CDrawing& d) {
  WithTile(call, d, [&](data::RTile& t) {
    t.x_scale = call.Real(1);
    t.y_scale = call.Real(2);
  });
}

// --- Layers: all tiles of one depth -------------------------------------------------------

template <class Visit>
void EachInLayer(CDrawing& d, double depth, Visit visit) {
  // Layers match by exact double equality, so depth 10.5 picks only tiles whose depth is exactly
  // 10.5. Without a room nothing is visited.
  if (std::vector<data::RTile>* tiles = Tiles(d))
    for (data::RTile& tile : *tiles)
      if (tile.depth == depth) visit(tile);
}

void LayerHide(RFunctionCall& call, CDrawing& d) {
  EachInLayer(d, call.Real(0), [](data::RTile& t) { t.visible = false; });
}
void LayerShow(RFunctionCall& call, CDrawing& d) {
  EachInLayer(d, call.Real(0), [](data::RTile& t) { t.visible = true; });
}
// Removes every tile at that depth in one pass.
void LayerDelete(RFunctionCall& call, CDrawing& d) {
  const double depth = call.Real(0);
  if (std::vector<data::RTile>* tiles = Tiles(d))
    std::erase_if(*tiles, [depth](const data::RTile& t) { return t.depth == depth; });
}
void LayerShift(RFunctionCall& call, CDrawing& d) {
  const double dx = call.Real(1), dy = call.Real(2);
  EachInLayer(d, call.Real(0), [&](data::RTile& t) {
    t.x += dx;
    t.y += dy;
  });
}
// EachInLayer cannot stop early, so the found flag keeps the first match in list order. Without a
// match the answer stays -1.
void LayerFind(RFunctionCall& call, CDrawing& d) {
  call.result = -1;
  const double x = call.Real(1), y = call.Real(2);
  bool found = false;
  EachInLayer(d, call.Real(0), [&](data::RTile& t) {
    if (!found && Holds(t, x, y)) {
      call.result = t.id;
      found = true;
    }
  });
}
// Uses the half-open Holds, so a point on a right or bottom edge deletes nothing, unlike
// TileDeleteAt.
void LayerDeleteAt(RFunctionCall& call, CDrawing& d) {
  const double depth = call.Real(0), x = call.Real(1), y = call.Real(2);
  if (std::vector<data::RTile>* tiles = Tiles(d))
    std::erase_if(*tiles, [&](const data::RTile& t) { return t.depth == depth && Holds(t, x, y); });
}
// Moving a layer onto a depth already in use merges the two; afterwards they hide, show, shift and
// delete as one layer.
void LayerDepth(RFunctionCall& call, CDrawing& d) {
  const double depth = call.Real(1);
  EachInLayer(d, call.Real(0), [depth](data::RTile& t) { t.depth = depth; });
}

// Maps each script name to its handler, and every tile handler is wrapped in Drawn.
constexpr RFunctionHandler kTiles[] = {
    {"tile_add", Drawn<TileAdd>},
    {"tile_delete", Drawn<TileDelete>},
    {"tile_exists", Drawn<TileExists>},
    {"tile_find", Drawn<TileFind>},
    {"tile_delete_at", Drawn<TileDeleteAt>},
    {"tile_get_x", Drawn<TileX>},
    {"tile_get_y", Drawn<TileY>},
    {"tile_get_left", Drawn<TileLeft>},
    {"tile_get_top", Drawn<TileTop>},
    {"tile_get_width", Drawn<TileWidth>},
    {"tile_get_height", Drawn<TileHeight>},
    {"tile_get_depth", Drawn<TileDepth>},
    {"tile_get_visible", Drawn<TileVisible>},
    {"tile_get_xscale", Drawn<TileXScale>},
    {"tile_get_yscale", Drawn<TileYScale>},
    {"tile_get_blend", Drawn<TileBlend>},
    {"tile_get_alpha", Drawn<TileAlpha>},
    {"tile_get_background", Drawn<TileBackground>},
    {"tile_set_position", Drawn<TileSetPosition>},
    {"tile_set_region", Drawn<TileSetRegion>},
    {"tile_set_background", Drawn<TileSetBackground>},
    {"tile_set_visible", Drawn<TileSetVisible>},
    {"tile_set_depth", Drawn<TileSetDepth>},
    {"tile_set_blend", Drawn<TileSetBlend>},
    {"tile_set_alpha", Drawn<TileSetAlpha>},
    {"tile_set_scale", Drawn<TileSetScale>},
    {"tile_layer_hide", Drawn<LayerHide>},
    {"tile_layer_show", Drawn<LayerShow>},
    {"tile_layer_delete", Drawn<LayerDelete>},
    {"tile_layer_shift", Drawn<LayerShift>},
    {"tile_layer_find", Drawn<LayerFind>},
    {"tile_layer_delete_at", Drawn<LayerDeleteAt>},
    {"tile_layer_depth", Drawn<LayerDepth>},
};

}  // namespace

// A span over the static table, so it stays valid for as long as the program runs.
std::span<const RFunctionHandler> TileHandlers() { return kTiles; }

}  // namespace brixel::graphics::detail
