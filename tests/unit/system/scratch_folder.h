// A fresh folder that is the working directory (the game's folder) and the
// user's data folder while a test runs; removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace brixel::system::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "brixel_files_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    // Any earlier XDG_DATA_HOME is saved, so the destructor can restore it or unset it.
    if (const char* data = std::getenv("XDG_DATA_HOME")) previous_data_ = data;
    setenv("XDG_DATA_HOME", (path_ / ".data").c_str(), 1);
  }
  ~ScratchFolder() {
    // The old working directory is restored before the folder is removed, so the process is not
    // left inside a deleted folder.
    std::filesystem::current_path(previous_);
    if (previous_data_)
      setenv("XDG_DATA_HOME", previous_data_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    // The error_code overload keeps remove_all from throwing in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copies are deleted because a second copy would restore the environment and remove the folder a
  // second time.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes a file (and its folders) below the scratch folder.
  void Write(const std::string& name, const std::string& content = "") const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    // The file is written in binary mode, so the content's bytes are written unchanged.
    std::ofstream(file, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    // A missing file reads as an empty string.
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  std::optional<std::string> previous_data_;
};

}  // namespace brixel::system::testing
