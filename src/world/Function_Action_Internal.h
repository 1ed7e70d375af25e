// What the action units share: the relative flag and the guards that give a
// handler its world and self.
#pragma once

#include <string>

#include "code/Code_Runtime.h"
#include "world/Function_Action.h"
#include "world/World_Main.h"

namespace brixel::world::action {

using code::RFunctionCall;
using code::RValue;

inline bool Relative(const RFunctionCall& call) { return call.runtime.world->argument_relative; }

// The value an action assigns: its argument, or the argument added to the
// current value when the relative flag is set.
inline double Assign(const RFunctionCall& call, double current, double argument) {
  return Relative(call) ? current + argument : argument;
}

// A position argument: an offset from self when the relative flag is set.
inline double X(const RFunctionCall& call, int32_t i) {
  return call.Real(i) + (Relative(call) && Self(call) ? Self(call)->X() : 0);
}
inline double Y(const RFunctionCall& call, int32_t i) {
  return call.Real(i) + (Relative(call) && Self(call) ? Self(call)->Y() : 0);
}

inline bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }
inline RValue Bool(bool value) { return RValue(value ? 1.0 : 0.0); }
inline RValue Text(const std::string& text) { return RValue(std::string_view(text)); }
inline bool Truth(const RValue& value) { return value.IsReal() && value.Real() >= 0.5; }

// Every action needs a running game; those that change or ask about self
// need a calling instance too. Without them the action does nothing.
template <void (*Body)(RFunctionCall&, CWorld&)>
void InWorld(RFunctionCall& call) {
  if (call.runtime.world) Body(call, *call.runtime.world);
}
template <void (*Body)(RFunctionCall&, CWorld&, CInstance&)>
void WithSelf(RFunctionCall& call) {
  if (call.runtime.world && Self(call)) Body(call, *call.runtime.world, *Self(call));
}

// The comparison argument of the if actions: 1 smaller, 2 larger, else equal.
inline bool Compare(double value, double against, int32_t comparison) {
  if (comparison == 1) return value < against;
  if (comparison == 2) return value > against;
  return value == against;
}

}  // namespace brixel::world::action
