// The display settings that games can switch, remembered here and applied to
// the device as a whole (again after every device reset), and the blend modes
// of the game language.
#pragma once

#include <cstdint>

#include "platform/Platform_Render.h"

namespace brixel::graphics {

// Blend factor numbers as games use them: bm_zero (1) … bm_src_alpha_sat (11).
constexpr int kFirstBlendFactor = 1;
constexpr int kLastBlendFactor = 11;

struct RBlendFactors {
  int source = 5;       // source alpha
  int destination = 6;  // inverse source alpha
  bool operator==(const RBlendFactors&) const = default;
};

// bm_normal (0), bm_add (1), bm_max (2), bm_subtract (3); anything else is normal.
RBlendFactors BlendFactorsForMode(int mode);

struct RFog {
  bool on = false;
  int32_t colour = 0;
  double start = 0, end = 0;
};

struct RDisplaySettings {
  bool culling = false;
  RBlendFactors blend;
  bool lighting = false;
  bool shading = true;         // Gouraud; off is flat
  bool hidden_surface = true;  // depth and alpha test, only in 3D mode
  bool mode_3d = false;        // switched by the 3D functions
  bool perspective = false;    // in 3D mode, areas of the room are seen in perspective (d3d_start turns it on)
  RFog fog;
  bool interpolation = true;
  bool texture_blending = true;
  bool texture_repeat = false;
};

// What the device draws with. Lighting and fog are remembered but not drawn
// (they belong to the 3D functions).
platform::DeviceStates ToDeviceStates(const RDisplaySettings& settings);

}  // namespace brixel::graphics
