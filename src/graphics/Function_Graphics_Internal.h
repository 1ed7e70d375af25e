// What the drawing-function units share: reaching the drawing state from a
// call, argument helpers, and each unit's handler table.
#pragma once

#include <span>
#include <string>

#include "code/Code_Function.h"
#include "code/Code_Runtime.h"
#include "graphics/Graphics_Drawing.h"
#include "world/World_Main.h"

namespace brixel::graphics::detail {

using code::RFunctionCall;
using code::RFunctionHandler;

// The handler runs only when the game has a drawing state.
template <void (*Body)(RFunctionCall&, CDrawing&)>
void Drawn(RFunctionCall& call) {
  if (call.runtime.world && call.runtime.world->drawing) Body(call, *call.runtime.world->drawing);
}

inline bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }
// A colour argument as a game colour.
inline int32_t Colour(const RFunctionCall& call, int32_t i) { return call.Int(i); }
// The frame of a sprite with `count` frames that argument `i` names: below
// 0 the caller's own image index; floored, and wrapped both ways.
int32_t SpriteFrame(const RFunctionCall& call, int32_t i, int64_t count);
// Degrees to the radians of the layer.
double Radians(double degrees);

std::span<const RFunctionHandler> StateHandlers();
std::span<const RFunctionHandler> ImageHandlers();
std::span<const RFunctionHandler> TextHandlers();
std::span<const RFunctionHandler> ShapeHandlers();
std::span<const RFunctionHandler> SurfaceHandlers();
std::span<const RFunctionHandler> TileHandlers();
std::span<const RFunctionHandler> WindowHandlers();
std::span<const RFunctionHandler> ProgramHandlers();

}  // namespace brixel::graphics::detail
