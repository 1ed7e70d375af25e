// The version line of brixel-run and brixel-pack (--version): the release
// number, and the git commit when the programs were built from a checkout.
#pragma once

#include <string>

namespace brixel::runner {

// "PROGRAM 0.7.0 (commit abc1234)", or "PROGRAM 0.7.0" without a commit; no newline.
std::string VersionLine(const std::string& program);

}  // namespace brixel::runner
