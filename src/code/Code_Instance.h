// What the game language knows of an instance: its id, its object, its own
// variables and whether it is destroyed. The interpreter, the instance list
// it selects from and the built-in functions' self and other work with
// this; the world's instances (world::CInstance) derive from it and add
// everything else. A plain base with no virtual member: reading a variable
// stays a field access.
#pragma once

#include <cstdint>

#include "code/Variable_Class.h"

namespace brixel::code {

class CInstanceBase {
 public:
  CInstanceBase(int32_t id, int32_t object_index) : id(id), object_index(object_index) {}

  int32_t id;
  int32_t object_index;
  bool marked = false;  // destroyed, removed at the end of the step
  CVariableList variables;
};

}  // namespace brixel::code
