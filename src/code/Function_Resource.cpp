// Function_Resource, the part the game language owns: calling a script by
// its index.
#include <string>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"

namespace brixel::code {

namespace {

// The script's value, or "ERROR" after a failure, which is reported here.
void ScriptExecute(RFunctionCall& call) {
  CRuntime& runtime = call.runtime;
  int32_t script = call.count > 0 ? call.Int(0) : -1;
  if (!runtime.scripts.Exists(script)) {
    call.Error("Trying to execute non-existing script.");
    return;
  }
  int32_t count = call.count - 1;
  if (!runtime.interpreter.CallScript(script, call.self, call.other, call.args + 1, count, call.result)) {
    std::string message = runtime.recorder.Message();
    runtime.recorder.Clear();
    call.Error(message);
  }
}

constexpr RFunctionHandler kHandlers[] = {
    {"script_execute", ScriptExecute},
};

}  // namespace

std::span<const RFunctionHandler> ResourceHandlers() { return kHandlers; }

}  // namespace brixel::code
