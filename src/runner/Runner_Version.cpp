// The version line. The build gives this one file the version and the commit,
// so that a new commit does not rebuild the rest.
#include "runner/Runner_Version.h"

#ifndef BRIXEL_VERSION
#define BRIXEL_VERSION "0.0.0"
#endif
#ifndef BRIXEL_COMMIT
#define BRIXEL_COMMIT ""
#endif
#ifndef BRIXEL_DOC_DIR
#define BRIXEL_DOC_DIR "/usr/local/share/doc/brixel"
#endif

namespace brixel::runner {

std::string VersionLine(const std::string& program) {
  std::string line = program + " " + BRIXEL_VERSION;
  const std::string commit = BRIXEL_COMMIT;
  if (!commit.empty()) line += " (commit " + commit + ")";
  return line;
}

std::string DocumentationLine() {
  const std::string folder = BRIXEL_DOC_DIR;
  return "The docs/ pages named above are installed in " + folder +
         "/docs/\n"
         "(playing.md, making-games.md, project-format.md, sharing.md, ...), with\n" +
         folder + "/README.md; in the sources they are in docs/.\n";
}

}  // namespace brixel::runner
