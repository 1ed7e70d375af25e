// The version line of brixel-run and brixel-pack (--version): the release
// number, and the git commit when the programs were built from a checkout;
// and where their documentation is installed, for their usage texts.
#pragma once

#include <string>

namespace brixel::runner {

// "PROGRAM 0.7.0 (commit abc1234)", or "PROGRAM 0.7.0" without a commit; no newline.
std::string VersionLine(const std::string& program);

// The last lines of both usage texts (and so of the manual pages): the
// folder the documentation is installed in (the install prefix's
// share/doc/brixel, as the build was configured), with its files.
std::string DocumentationLine();

}  // namespace brixel::runner
