// How the world finds the files a game names itself (its saved games), the
// same way every file function of the game does: the runner hands the world
// the system's resolution of game file names at start-up. Without one, a
// name is taken as it is written.
#pragma once

#include <filesystem>
#include <string_view>

namespace brixel::world {

class IGameFileNames {
 public:
  virtual ~IGameFileNames() = default;
  // The file the name stands for, to read it or to write it; an empty path
  // when the name names no file.
  virtual std::filesystem::path ForReading(std::string_view name) const = 0;
  virtual std::filesystem::path ForWriting(std::string_view name) const = 0;
};

}  // namespace brixel::world
