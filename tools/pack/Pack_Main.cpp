#include "pack/Pack_Main.h"

namespace brixel::pack {

int PackMain(int, char**) { return 0; }

}  // namespace brixel::pack
