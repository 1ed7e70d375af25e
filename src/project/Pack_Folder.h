// Writing a folder the user named as the output of brixel-pack (--bundle,
// --web): it must be new or empty, and a failure half-way leaves it as it
// was (removed when it was new, emptied when it was empty), so nothing of
// the user's is ever overwritten and no half-made output stays behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace brixel::project {

// Throws ProjectError when `folder` exists and is not an empty folder.
void CheckNewOrEmptyFolder(const std::string& folder);

// Runs `write` (which fills `folder`), undoing what it left when it throws;
// the exception goes on.
void WriteNewOrEmptyFolder(const std::filesystem::path& folder, const std::function<void()>& write);

}  // namespace brixel::project
