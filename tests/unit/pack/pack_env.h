// Folders for the packer's tests, below one folder of this process that is
// removed when the tests end, and the message of a project that must not
// pack.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/Game_Data.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"

namespace brixel::project::testing {

inline std::filesystem::path TestRoot() {
  return std::filesystem::temp_directory_path() / ("brixel_pack_test_" + std::to_string(::getpid()));
}

class RemoveTestRoot : public ::testing::Environment {
 public:
  void TearDown() override { std::filesystem::remove_all(TestRoot()); }
};
[[maybe_unused]] inline const auto* const kRemoveTestRoot = ::testing::AddGlobalTestEnvironment(new RemoveTestRoot);

// An empty folder of that name below the root.
inline std::filesystem::path FreshFolder(const std::string& name) {
  std::filesystem::path folder = TestRoot() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// What packing the project reports; a test failure when it packs.
inline std::string PackError(const std::filesystem::path& project) {
  data::CGameData game;
  try {
    PackProject(project, game);
  } catch (const ProjectError& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error";
  return "";
}

}  // namespace brixel::project::testing
