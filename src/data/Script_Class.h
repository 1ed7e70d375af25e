// Scripts: named game-language programs, kept as source text until the game
// is prepared.
#pragma once

#include <cstdint>
#include <string>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kScriptVersion = 800;

class CScript {
 public:
  std::string source;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kScriptVersion)) return false;
    io.String(source);
    return true;
  }
  bool operator==(const CScript&) const = default;
};

}  // namespace brixel::data
