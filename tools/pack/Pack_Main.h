// brixel-pack's entry: builds a game file from a project folder. brixel-run
// uses the same packing to play a project folder directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/Support_Stream.h"

namespace brixel::pack {

struct PackOptions {
  // The scrambling seed; none: one derived from the project's content, so
  // that the same project packs to the same bytes.
  std::optional<uint32_t> seed;
  // Compile every piece of the project's code and refuse it on errors.
  bool check_code = true;
};

// The game file of a project: `runner` (the runner's bytes, may be empty)
// with the game data after it. Throws ProjectError naming the file at fault.
data::CStream PackGameFile(const std::string& project, const PackOptions& options, data::CStream runner = {});

int PackMain(int argc, char** argv);

}  // namespace brixel::pack
