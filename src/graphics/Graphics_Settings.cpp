// Display settings and blend modes.
#include "graphics/Graphics_Settings.h"

namespace brixel::graphics {

RBlendFactors BlendFactorsForMode(int mode) {
  switch (mode) {
    case 1: return {5, 2};  // add: source alpha, one
    case 2: return {5, 4};  // max: source alpha, inverse source colour
    case 3: return {1, 4};  // subtract: zero, inverse source colour
    default: return {5, 6};
  }
}

platform::DeviceStates ToDeviceStates(const RDisplaySettings& settings) {
  using namespace platform;
  DeviceStates states;
  states.source = static_cast<BlendFactor>(settings.blend.source);
  states.destination = static_cast<BlendFactor>(settings.blend.destination);
  states.culling = settings.culling ? Culling::CounterClockwise : Culling::None;
  states.shading = settings.shading ? Shading::Gouraud : Shading::Flat;
  states.depth = settings.mode_3d && settings.hidden_surface ? DepthTest::On : DepthTest::Off;
  states.filter = settings.interpolation ? TextureFilter::Linear : TextureFilter::Point;
  states.combine = settings.texture_blending ? TextureCombine::Modulate : TextureCombine::Replace;
  return states;
}

}  // namespace brixel::graphics
