// brixel-run: plays a game file, or the game appended to this executable.
#include "runner/Runner_Main.h"

int main(int argc, char** argv) { return brixel::runner::RunnerMain(argc, argv); }
