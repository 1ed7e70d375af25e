// The temporary directory of a run; see Runner_TempDir.h.
#include "runner/Runner_TempDir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace brixel::runner {

namespace fs = std::filesystem;

namespace {

constexpr int kRandomRange = 100000;
constexpr const char* kPrefix = "kv_ttt_";
// Inside each directory: the owner's process id and host name, so that a
// later run can tell a directory whose owner died (killed, say) from one in
// use.
constexpr const char* kOwnerFile = "owner.pid";

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

void WriteOwner(const fs::path& dir) {
  std::ofstream(dir / kOwnerFile) << ::getpid() << " " << HostName() << "\n";
}

// True only when the owner file names a process of this host that no longer
// exists. A directory without one, or of another host (a shared folder seen
// by several machines or containers), is never taken for stale.
bool OwnerIsGone(const fs::path& dir) {
  std::ifstream in(dir / kOwnerFile);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  std::istringstream fields(line);
  long pid = 0;
  std::string host;
  if (!(fields >> pid >> host) || pid <= 0 || host != HostName()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Whether `name` is one that a run gives its directory: the prefix and a
// number below kRandomRange, written as std::to_string writes it.
bool IsRunDirectoryName(const char* name) {
  const size_t prefix = std::strlen(kPrefix);
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  const char* digits = name + prefix;
  const size_t count = std::strlen(digits);
  if (count == 0 || count > std::to_string(kRandomRange - 1).size() || (count > 1 && digits[0] == '0')) return false;
  for (size_t i = 0; i < count; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  return true;
}

// Removes the run directories under `base` that runs now dead left behind.
// A shared temporary folder holds thousands of entries: each is judged by
// the name the system gives it, without a path made or a file looked at,
// and only run directories are examined further.
void RemoveStale(const fs::path& base, const fs::path& own) {
  DIR* folder = ::opendir(base.c_str());
  if (!folder) return;
  const std::string own_name = own.filename().string();
  std::vector<fs::path> stale;
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsRunDirectoryName(entry->d_name) || own_name == entry->d_name) continue;
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    fs::path dir = base / entry->d_name;
    std::error_code kind;
    if (!fs::is_directory(fs::symlink_status(dir, kind))) continue;
    if (OwnerIsGone(dir)) stale.push_back(std::move(dir));
  }
  ::closedir(folder);
  for (const fs::path& dir : stale) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
}

// The first line of "tempdir.txt", without blanks around it, when it names a
// folder that exists: a missing one is not made (nor its parents).
std::optional<std::string> BaseFromFile(const fs::path& executable_dir) {
  std::ifstream in(executable_dir / "tempdir.txt");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  constexpr const char* kBlanks = " \t\r\n";
  const size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::nullopt;
  line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
  std::error_code ec;
  if (!fs::is_directory(line, ec)) return std::nullopt;
  return line;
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
    dir = fs::path(base) / (kPrefix + std::to_string(number(random)));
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
      WriteOwner(path_);
      RemoveStale(fs::path(path_).parent_path(), path_);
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
