// New or empty output folders; see Pack_Folder.h.
#include "project/Pack_Folder.h"

#include "project/Pack_Project.h"

namespace brixel::project {

namespace fs = std::filesystem;

void CheckNewOrEmptyFolder(const std::string& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)))
    throw ProjectError(folder + ": exists and is not an empty folder; choose a new or empty folder");
}

void WriteNewOrEmptyFolder(const fs::path& folder, const std::function<void()>& write) {
  std::error_code ec;
  const bool made_folder = !fs::exists(folder, ec);
  try {
    write();
  } catch (...) {
    // The folder was new or empty: what is in it now is this output's alone.
    if (made_folder) {
      fs::remove_all(folder, ec);
    } else {
      for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    }
    throw;
  }
}

}  // namespace brixel::project
