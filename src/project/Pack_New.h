// A new project that plays at once (brixel-pack --new): settings, a sprite,
// an object moved by the arrow keys, a room, and a test (an input script and
// the output it gives).
#pragma once

#include <filesystem>
#include <string>

namespace brixel::project {

// The command that plays the new project's test, for its README and messages:
// run in the folder that holds the project, its output is tests/expected.txt.
std::string NewProjectTestCommand(const std::string& folder);

// Writes the project into `folder`, which must not exist or be empty; throws
// ProjectError ("FOLDER exists and is not empty; choose a new folder") when it
// does, or naming the file that could not be written. Nothing already there
// is touched.
void WriteNewProject(const std::filesystem::path& folder);

}  // namespace brixel::project
