// The run's private temporary directory: "kv_ttt_" and a random number under
// a base directory, created at start and removed with everything in it when
// the runner ends, also when it is interrupted.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace brixel::runner {

class TempDirectory {
 public:
  using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

  // Base candidates in order: the first line of "tempdir.txt" in
  // `executable_dir` (trimmed, and only when that folder exists), else $TMPDIR, $TEMP or $TMP, else "/tmp"; then "/tmp";
  // then the current directory. The directory is made under the first that
  // works. False when none does. It holds a file naming its owner; the run
  // directories under the same base whose owner has died are removed.
  bool Create(const std::filesystem::path& executable_dir, const EnvLookup& env, std::mt19937& random);
  // Deletes the directory and everything in it; safe to call twice.
  void Remove();

  bool Exists() const { return !path_.empty(); }
  // Full path, no trailing separator.
  const std::string& Path() const { return path_; }
  // The directory, "/a", a random number below 100000 and `extension`; drawn
  // again while such a file exists.
  std::string UniqueFileName(const std::string& extension, std::mt19937& random) const;

 private:
  std::string path_;
};

// Looks variables up in the process environment.
std::optional<std::string> ProcessEnv(const char* name);

}  // namespace brixel::runner
