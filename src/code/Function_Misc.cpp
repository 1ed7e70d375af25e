// Function_Misc, the part the game language owns: executing strings and
// files, the variable_* functions and show_debug_message.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "platform/Platform_ReadFile.h"

namespace brixel::code {

namespace {

// --- Executing text --------------------------------------------------------------

// Compiles the text as a program and runs it with the caller's self and
// other, the values after the first argument in fresh argument slots.
void ExecuteText(RFunctionCall& call, const std::string& text, const char* compile_error) {
  CRuntime& runtime = call.runtime;
  // The argument scope lives until this function returns, so both the compile and the run see the
  // values after the first argument as their arguments. Callers make sure count is at least 1.
  CInterpreter::ArgumentScope arguments(runtime.interpreter, call.args + 1, call.count - 1);
  CCode unit(text, CodeSort::kProgram);
  if (!runtime.Compile(unit)) {
    // The recorder's detail follows the heading after a CR; the recorder is cleared so the message
    // does not carry over into a later compile.
    std::string message = std::string(compile_error) + "\r" + runtime.recorder.Message();
    runtime.recorder.Clear();
    runtime.Report(message);
    return;
  }
  // The executed code's result becomes the call's result.
  runtime.interpreter.ExecuteAndReport(call.self, call.other, unit, call.result);
}

void ExecuteString(RFunctionCall& call) {
  // With no arguments nothing is compiled and the result stays unset.
  if (call.count == 0) return;
  ExecuteText(call, call.Str(0), "COMPILATION ERROR in string to be executed");
}

// The file's lines, each followed by CR.
void ExecuteFile(RFunctionCall& call) {
  if (call.count == 0) return;
  std::string reason;
  const std::optional<std::vector<uint8_t>> bytes =
      platform::ReadRegularFile(call.Str(0), reason, kLargestCodeFileBytes);
  if (!bytes) {
    std::error_code ec;
    // The error_code overload keeps exists from throwing. A missing file gets its own message, and
    // any other failure quotes the reader's reason.
    if (!std::filesystem::exists(call.Str(0), ec)) {
      call.Error("Trying to execute non-existing file.");
    } else {
      call.Error("Cannot execute the file " + call.Str(0) + ": " + reason + ".");
    }
    return;
  }
  std::string text;
  size_t start = 0;
  // The text is split on LF, and a CR before an LF is dropped, so CRLF and LF files both become
  // CR-ended lines: "a\r\nb" becomes "a\rb\r". A final LF adds no empty line, because start then
  // equals the size.
  while (start < bytes->size()) {
    const auto begin = bytes->begin() + static_cast<std::ptrdiff_t>(start);
    const auto newline = std::find(begin, bytes->end(), '\n');
    std::string line(begin, newline);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text.append(line).append("\r");
    start = static_cast<size_t>(newline - bytes->begin()) + 1;
  }
  ExecuteText(call, text, "COMPILATION ERROR in file to be executed");
}

// --- variable_* ------------------------------------------------------------------

int32_t NameId(RFunctionCall& call) { return call.runtime.names.Id(call.Str(0)); }

// The element k from argument `first` on (one or two indices), or -1 after
// reporting an index of 32000 or more.
int32_t Element(RFunctionCall& call, int32_t first, int32_t indices) {
  int32_t k = 0;
  for (int32_t i = 0; i < indices; ++i) {
    // Only the upper bound is tested here; callers treat any negative k as a failure and do
    // nothing more.
    int32_t index = call.Int(first + i);
    if (index >= kArrayRowLength) {
      call.Error("Array index >= 32000");
      return -1;
    }
    // Two indices combine row-major: (3, 5) gives k = 3 × kArrayRowLength + 5. With no indices, k
    // stays 0.
    k = i == 0 ? index : k * kArrayRowLength + index;
  }
  return k;
}

// When uninitialised variables read as zero, both existence tests report 1 for any name.
bool Uninitialised0(RFunctionCall& call) { return call.runtime.uninitialised == Uninitialised::kAsZero; }

void GlobalExists(RFunctionCall& call) {
  bool found = call.runtime.globals.Lookup(NameId(call), 0) || Uninitialised0(call);
  call.result = found ? 1.0 : 0.0;
}

void LocalExists(RFunctionCall& call) {
  int32_t id = NameId(call);
  // Ids below kFirstStoredVariable always count as existing, without a lookup in self's variables.
  bool found = id < kFirstStoredVariable || call.self->variables.Lookup(id, 0) || Uninitialised0(call);
  call.result = found ? 1.0 : 0.0;
}

template <int32_t kIndices>
void GlobalGet(RFunctionCall& call) {
  int32_t id = NameId(call);
  int32_t k = Element(call, 1, kIndices);
  if (k < 0) return;
  // A global that is missing leaves the result unset instead of reporting an error.
  if (const RValue* value = call.runtime.globals.Lookup(id, k)) call.result = *value;
}

template <int32_t kIndices>
void LocalGet(RFunctionCall& call) {
  int32_t id = NameId(call);
  int32_t k = Element(call, 1, kIndices);
  if (k < 0) return;
  RValue value;
  // The read goes through the interpreter, not straight to self's variable table; when it fails,
  // the result stays unset.
  if (call.runtime.interpreter.ReadInstanceVariable(*call.self, id, k, value)) call.result = value;
}

template <int32_t kIndices>
void GlobalSet(RFunctionCall& call) {
  int32_t id = NameId(call);
  int32_t k = Element(call, 1, kIndices);
  // The value is the argument after the indices: for variable_global_array_set(name, i, value) it
  // is argument 2.
  if (k >= 0) call.runtime.globals.Set(id, k, call.Arg(1 + kIndices));
}

template <int32_t kIndices>
void LocalSet(RFunctionCall& call) {
  int32_t id = NameId(call);
  int32_t k = Element(call, 1, kIndices);
  // The write goes through the interpreter, like the read in LocalGet.
  if (k >= 0) call.runtime.interpreter.WriteInstanceVariable(*call.self, id, k, call.Arg(1 + kIndices));
}

// --- Debug output ----------------------------------------------------------------

void ShowDebugMessage(RFunctionCall& call) {
  const RValue& value = call.Arg(0);
  std::ostream& out = call.runtime.DebugOutput();
  // A string is written as it is and a real as `string` would format it, one message per line.
  out << (value.IsString() ? value.Str() : FormatReal(value.Real())) << '\n';
  // Flushing after each message makes the output appear at once, even if the game stops soon
  // after.
  out.flush();
}

// Each entry pairs a built-in name with its handler; the template argument gives the number of
// array indices taken after the name.
constexpr RFunctionHandler kHandlers[] = {
    {"execute_string", ExecuteString},
    {"execute_file", ExecuteFile},
    {"variable_global_exists", GlobalExists},
    {"variable_local_exists", LocalExists},
    {"variable_global_get", GlobalGet<0>},
    {"variable_global_array_get", GlobalGet<1>},
    {"variable_global_array2_get", GlobalGet<2>},
    {"variable_local_get", LocalGet<0>},
    {"variable_local_array_get", LocalGet<1>},
    {"variable_local_array2_get", LocalGet<2>},
    {"variable_global_set", GlobalSet<0>},
    {"variable_global_array_set", GlobalSet<1>},
    {"variable_global_array2_set", GlobalSet<2>},
    {"variable_local_set", LocalSet<0>},
    {"variable_local_array_set", LocalSet<1>},
    {"variable_local_array2_set", LocalSet<2>},
    {"show_debug_message", ShowDebugMessage},
};

}  // namespace

std::span<const RFunctionHandler> MiscHandlers() { return kHandlers; }

}  // namespace brixel::code
