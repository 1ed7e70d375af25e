// Whether a command's output would land on one of its inputs: the same file
// (compared by device and inode, so "./x", hard links and symbolic links
// count) or, for an input folder, the folder itself or anything inside it.
// brixel-run and brixel-pack refuse such a command line before writing.
#pragma once

#include <string>
#include <vector>

namespace brixel::platform {

struct RCommandInput {
  std::string role;  // how the message names it: "the game", "the project folder"
  std::string path;
};

// The first input that writing `output` would overwrite, or nullptr.
const RCommandInput* InputOverwrittenBy(const std::string& output, const std::vector<RCommandInput>& inputs);

// One line naming both: "would overwrite the game x.game; choose another
// file", or for a folder "is inside the project folder t1; ...".
std::string OverwriteRefusal(const std::string& output_option, const RCommandInput& input);

}  // namespace brixel::platform
