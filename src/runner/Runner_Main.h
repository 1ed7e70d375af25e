// The runner's entry: parses the command line and runs the load sequence.
#pragma once

namespace brixel::runner {

int RunnerMain(int argc, char** argv);

}  // namespace brixel::runner
