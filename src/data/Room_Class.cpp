// Rooms; see Room_Class.h.
#include "data/Room_Class.h"

#include <cmath>

#include "data/Game_Data.h"

namespace brixel::data {

// NaN fails the first test and gives INT32_MIN; values out of int32 range clamp before lround is
// called, and halves round away from zero, so 2.5 gives 3.
int32_t ToStoredInt(double value) {
  if (!(value > INT32_MIN)) return INT32_MIN;  // also NaN
  if (value >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(std::lround(value));
}

void CRoom::ApplyStretch(const ResourceTable<CBackground>& backgrounds_table) {
  for (CBack& layer : backgrounds) {
    layer.x_scale = 1;
    layer.y_scale = 1;
    const CBackground* background = backgrounds_table.Get(layer.background);
    if (!layer.stretch || !background) continue;
    // A 640-wide room over a 320-wide image gives a scale of 2; an image with no width keeps the
    // reset scale of 1 instead of dividing by zero.
    if (background->image.width >= 1) layer.x_scale = static_cast<double>(width) / background->image.width;
    if (background->image.height >= 1) layer.y_scale = static_cast<double>(height) / background->image.height;
  }
}

}  // namespace brixel::data
