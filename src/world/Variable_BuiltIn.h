// The built-in variables of the game language: names bound to a getter and,
// for writable ones, a setter on an instance or on the game. The position in
// the table is the variable's id; the names are registered with the game's
// variable names before any code is compiled, instance variables first.
//
// Array-like variables use their index k within a range (alarm 0..11,
// backgrounds and views 0..7); outside it they use 0. Every other variable
// ignores k, so `x[3]` is `x`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Variable_Main.h"

namespace brixel::world {

class CWorld;
class CInstance;

// Game-wide values that only game code reads and writes.
struct RCaptionState {
  bool show_score = true, show_lives = false, show_health = false;
  std::string caption_score = "Score: ", caption_lives = "Lives: ", caption_health = "Health: ";
  bool set_from_code = false;
};

// The names of the table in order, each with whether code may set it: what
// the reference of the variables (code/Variable_Reference.h) must describe.
struct RBuiltinVariableName {
  const char* name;
  bool writable;
};
std::vector<RBuiltinVariableName> BuiltinVariableNames();

class CBuiltinVariables : public code::IBuiltinVariables {
 public:
  struct Entry;

  // Registers every name with `names`, in table order.
  explicit CBuiltinVariables(code::CVariableNames& names);
  ~CBuiltinVariables() override;

  // The world whose instances and state the variables reach; none: every
  // Get and Set fails.
  void Attach(CWorld* world);
  CWorld* World() const { return world_; }
  RCaptionState caption;
  bool secure_mode = false;
  std::string temp_directory, program_directory;

  bool Get(code::CInstanceBase& instance, int32_t id, int32_t k, code::RValue& out) override;
  bool Set(code::CInstanceBase& instance, int32_t id, int32_t k, const code::RValue& value) override;
  // A world instance: every instance these variables are read from is one.
  std::shared_ptr<code::CInstanceBase> NewInstance(int32_t id, int32_t object_index) override;

 private:
  std::vector<int32_t> ids_;  // table position of each registered id
  CWorld* world_ = nullptr;
};

}  // namespace brixel::world
