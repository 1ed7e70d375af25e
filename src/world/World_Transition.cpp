// Transitions that game code defines; see World_Main.h. Room drawing plays
// them: it keeps the old and new room's pictures in two surfaces and calls
// the transition's function for every frame.
#include "code/Code_Exec.h"
#include "world/World_Main.h"

namespace brixel::world {

// Checks the kind's range, then resolves the name to one function index that records its source in
// its base offset. The result is stored in defined_transitions under the kind, so defining a kind
// again replaces the earlier entry. On failure it returns false, sets error and stores nothing.
bool CWorld::DefineTransition(int32_t kind, const std::string& name, std::string& error) {
  if (kind < kFirstTransitionKind || kind > kLastTransitionKind) {
    error = "Transition kind " + std::to_string(kind) + " is not between " + std::to_string(kFirstTransitionKind) +
            " and " + std::to_string(kLastTransitionKind) + ".";
    return false;
  }
  // The same order the compiler looks names up in: scripts, then extensions.
  int32_t function = -1;
  // A script name that Find knows but Exists rejects is not used; the name then falls through to
  // the extension lookup.
  if (const auto script = runtime.scripts.Find(name); script && runtime.scripts.Exists(*script)) {
    function = code::kScriptFunctionBase + *script;
  } else if (const auto extension = runtime.extension_names ? runtime.extension_names->Find(name) : std::nullopt) {
    function = code::kExtensionFunctionBase + *extension;
  }
  // -1 stays only when neither lookup matched, because both bases added to an index give a value
  // that is not negative.
  if (function < 0) {
    error = "Cannot define transition " + std::to_string(kind) + ": there is no script or extension function " +
            name + ".";
    return false;
  }
  defined_transitions[kind] = {name, function};
  return true;
}

// Calls the stored function with five arguments: old surface, new surface, width, height and
// fraction. An extension index is told apart from a script index by being at least
// kExtensionFunctionBase. A throwaway instance serves as both self and other.
void CWorld::DrawDefinedTransition(const RDefinedTransition& transition, int32_t old_surface, int32_t new_surface,
                                   int32_t width, int32_t height, double fraction) {
  const code::RValue args[] = {code::RValue(static_cast<double>(old_surface)),
                               code::RValue(static_cast<double>(new_surface)), code::RValue(static_cast<double>(width)),
                               code::RValue(static_cast<double>(height)), code::RValue(fraction)};
  constexpr int32_t kArgs = static_cast<int32_t>(std::size(args));
  CInstance temporary(0, 0, 0, 0, &resources);
  code::RValue result;
  // The recorder is cleared first so that, on failure, Message holds only this call's error.
  runtime.recorder.Clear();
  bool ok = false;
  if (transition.function >= code::kExtensionFunctionBase) {
    // Without an extension host, ok stays false and the failure is reported like a failed call.
    ok = runtime.extensions && runtime.extensions->Call(transition.function - code::kExtensionFunctionBase,
                                                        &temporary, &temporary, args, kArgs, result);
  } else {
    ok = runtime.interpreter.CallScript(transition.function - code::kScriptFunctionBase, &temporary, &temporary,
                                        args, kArgs, result);
  }
  if (ok) return;
  const std::string failure = runtime.recorder.Message();
  // Cleared again before reporting, so the next call does not find this message.
  runtime.recorder.Clear();
  runtime.Report("ERROR in transition function " + transition.name + "\r\n" + failure);
}

}  // namespace brixel::world
