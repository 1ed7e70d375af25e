// Outputs that would land on inputs; see Platform_Overwrite.h.
#include "platform/Platform_Overwrite.h"

#include <filesystem>

#include "platform/Platform_Path.h"

namespace brixel::platform {

namespace fs = std::filesystem;

namespace {

// The path with every link in its existing part followed: a file that does
// not exist yet still resolves through the folders that hold it.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return fs::path(path).lexically_normal();
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : resolved;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Overwrites(const std::string& output, const RCommandInput& input) {
  std::error_code ec;
  if (fs::equivalent(output, input.path, ec)) return true;
  const fs::path resolved = Resolved(output);
  if (IsFolder(input.path)) return IsSameOrInside(resolved, Resolved(input.path));
  return resolved == Resolved(input.path);
}

}  // namespace

const RCommandInput* InputOverwrittenBy(const std::string& output, const std::vector<RCommandInput>& inputs) {
  if (output.empty()) return nullptr;
  for (const RCommandInput& input : inputs)
    if (!input.path.empty() && Overwrites(output, input)) return &input;
  return nullptr;
}

std::string OverwriteRefusal(const std::string& output_option, const RCommandInput& input) {
  if (IsFolder(input.path))
    return output_option + " is inside " + input.role + " " + input.path + "; choose a file outside it";
  return output_option + " would overwrite " + input.role + " " + input.path + "; choose another file";
}

}  // namespace brixel::platform
