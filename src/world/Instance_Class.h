// CInstance: one instance of an object in the running room.
//
// This holds what the game language needs of an instance: its id, its
// object, its own variables and the marks the instance registry keeps. The
// built-in fields (position, motion, sprite, alarms, ...) and their coupled
// setters join it with the game world.
#pragma once

#include <cstdint>

#include "code/Variable_Class.h"

namespace brixel::world {

class CInstance {
 public:
  CInstance(int32_t id, int32_t object_index) : id(id), object_index(object_index) {}

  int32_t id;            // 100000 and up
  int32_t object_index;  // the object it is an instance of
  code::CVariableList variables;
  bool marked = false;       // destroyed, removed at the end of the step
  bool deactivated = false;  // in the deactivated list
};

}  // namespace brixel::world
