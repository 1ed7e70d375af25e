// brixel-pack's entry: builds a game file from a project folder.
#pragma once

namespace brixel::pack {

int PackMain(int argc, char** argv);

}  // namespace brixel::pack
