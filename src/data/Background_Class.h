// Backgrounds: single images used for room backgrounds and tiles.
#pragma once

#include <cstdint>

#include "data/Bitmap32.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kBackgroundVersion = 710;

class CBackground {
 public:
  TBitmap32 image;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kBackgroundVersion)) return false;
    return io.Image32(image);
  }
  bool operator==(const CBackground&) const = default;
};

}  // namespace brixel::data
