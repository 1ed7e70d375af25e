// brixel-pack: builds a game file from a project folder.
#include "pack/Pack_Main.h"

int main(int argc, char** argv) { return brixel::project::PackMain(argc, argv); }
