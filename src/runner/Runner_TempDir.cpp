// The temporary directory of a run; see Runner_TempDir.h.
#include "runner/Runner_TempDir.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace brixel::runner {

namespace fs = std::filesystem;

namespace {

constexpr int kRandomRange = 100000;

std::optional<std::string> BaseFromFile(const fs::path& executable_dir) {
  std::ifstream in(executable_dir / "tempdir.txt");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

std::string BaseFromEnvironment(const TempDirectory::EnvLookup& env) {
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
    auto value = env(name);
    if (value && !value->empty()) return value->substr(0, 256);
  }
  return "/tmp";
}

// Forms a name that does not exist yet and creates it with its parents.
std::optional<std::string> CreateUnder(const std::string& base, std::mt19937& random) {
  std::uniform_int_distribution<int> number(0, kRandomRange - 1);
  std::error_code ec;
  fs::path dir;
  do {
    dir = fs::path(base) / ("kv_ttt_" + std::to_string(number(random)));
  } while (fs::exists(dir, ec));
  if (!fs::create_directories(dir, ec) || ec) return std::nullopt;
  fs::path absolute = fs::absolute(dir, ec);
  return (ec ? dir : absolute).lexically_normal().string();
}

}  // namespace

bool TempDirectory::Create(const fs::path& executable_dir, const EnvLookup& env, std::mt19937& random) {
  std::string first = BaseFromFile(executable_dir).value_or(BaseFromEnvironment(env));
  std::error_code ec;
  for (const std::string& base : {first, std::string("/tmp"), fs::current_path(ec).string()}) {
    if (auto dir = CreateUnder(base, random)) {
      path_ = *dir;
      return true;
    }
  }
  return false;
}

void TempDirectory::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}

std::string TempDirectory::UniqueFileName(const std::string& extension, std::mt19937& random) const {
  std::uniform_int_distribution<int> number(0, kRandomRange - 1);
  std::error_code ec;
  std::string name;
  do {
    name = path_ + "/a" + std::to_string(number(random)) + extension;
  } while (fs::exists(name, ec));
  return name;
}

std::optional<std::string> ProcessEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace brixel::runner
