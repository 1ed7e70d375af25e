// brixel-pack's command line: packs a project folder into a game file, or
// dumps a game into a project folder (the work is done in src/project).
#pragma once

namespace brixel::project {

int PackMain(int argc, char** argv);

}  // namespace brixel::project
