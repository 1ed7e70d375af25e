#include "runner/Runner_Main.h"

namespace brixel::runner {

int RunnerMain(int, char**) { return 0; }

}  // namespace brixel::runner
