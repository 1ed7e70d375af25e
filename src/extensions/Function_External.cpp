// The external_ functions: defining, calling and freeing functions of native
// libraries from game code. Argument and result kinds are ty_real (0) and
// ty_string (1): only 1 selects a string. Everything is refused in secure
// mode. A library name is looked up in the game's folder (see FindLibrary).
#include <array>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "extensions/Extension_Main.h"
#include "system/Game_Folder.h"

namespace brixel::extensions {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;

constexpr const char* kSecureRefusal = "In secure mode you cannot use DLLs";
constexpr int32_t kTyString = 1;

bool Refused(RFunctionCall& call) {
  if (!call.runtime.secure_mode) return false;
  call.Error(kSecureRefusal);
  return true;
}

// A definition that is refused answers -1: 0 is the number of a function.
bool DefinitionRefused(RFunctionCall& call) {
  call.result = -1;
  return Refused(call);
}

// Defines the function and gives its index, or -1 after reporting why.
void Define(RFunctionCall& call, int32_t convention, int32_t result_kind, std::span<const bool> string_arguments) {
  const std::string library = call.Arg(0).IsString() ? call.Str(0) : code::FormatReal(call.Real(0));
  const std::string name = call.Arg(1).IsString() ? call.Str(1) : code::FormatReal(call.Real(1));
  std::string reason;
  // Libraries come with the game, as on the system games are made on.
  const system::RGameFolders* folders = system::CurrentGameFolders();
  const std::filesystem::path file = FindLibrary(library, folders ? folders->game : ".", reason);
  int32_t index = -1;
  if (!file.empty()) {
    index = ExternalFunctions(call.runtime)
                .Define(library, file, name, convention, string_arguments, result_kind == kTyString, reason);
  }
  if (index < 0) {
    if (!reason.empty()) call.Error(reason);
    call.Error("Error defining an external function.");
  }
  call.result = static_cast<double>(index);
}

// external_define(library, name, calltype, restype, argnumb, argtype1 … argtypeN)
void ExternalDefine(RFunctionCall& call) {
  if (DefinitionRefused(call)) return;
  const int32_t count = call.count >= 5 ? call.Int(4) : -1;
  if (call.count < 5 || count + 5 != call.count) {
    call.Error("Wrong number of arguments to external_define()");
    return;
  }
  if (count > kMaxExternalArguments) {
    call.Error("DLL functions can have at most 16 arguments");
    return;
  }
  std::array<bool, kMaxExternalArguments> strings{};
  for (int32_t i = 0; i < count; ++i) {
    if (count >= 5 && call.Int(5 + i) != 0) {
      call.Error("DLL functions with more than 4 arguments cannot have string arguments");
      return;
    }
    strings[static_cast<size_t>(i)] = call.Int(5 + i) == kTyString;
  }
  Define(call, call.Int(2) == 1 ? kStdcall : kCdecl, call.Int(3),
         std::span<const bool>(strings.data(), static_cast<size_t>(count)));
}

// external_defineN(library, name, argtype1 … argtypeN, restype), N = 0 … 4.
template <int32_t N>
void ExternalDefineKinds(RFunctionCall& call) {
  if (DefinitionRefused(call)) return;
  std::array<bool, kMaxExternalArguments> strings{};
  for (int32_t i = 0; i < N; ++i) strings[static_cast<size_t>(i)] = call.Int(2 + i) == kTyString;
  Define(call, kCdecl, call.Int(2 + N), std::span<const bool>(strings.data(), N));
}

// external_defineN(library, name, restype) with N = 5 … 8 real arguments.
template <int32_t N>
void ExternalDefineReals(RFunctionCall& call) {
  if (DefinitionRefused(call)) return;
  const std::array<bool, kMaxExternalArguments> strings{};
  Define(call, kCdecl, call.Int(2), std::span<const bool>(strings.data(), N));
}

// external_call(index, arguments …) and external_callN: the result, or the
// real 0 without a report when the call does not match its definition.
void ExternalCall(RFunctionCall& call) {
  if (Refused(call) || call.count < 1) return;
  ExternalFunctions(call.runtime).Call(call.Int(0), call.args + 1, call.count - 1, call.result);
}

void ExternalFree(RFunctionCall& call) {
  const std::string library = call.Arg(0).IsString() ? call.Str(0) : code::FormatReal(call.Real(0));
  ExternalFunctions(call.runtime).Free(library);
}

constexpr RFunctionHandler kExternal[] = {
    {"external_define", ExternalDefine},
    {"external_call", ExternalCall},
    {"external_free", ExternalFree},
    {"external_define0", ExternalDefineKinds<0>},
    {"external_define1", ExternalDefineKinds<1>},
    {"external_define2", ExternalDefineKinds<2>},
    {"external_define3", ExternalDefineKinds<3>},
    {"external_define4", ExternalDefineKinds<4>},
    {"external_define5", ExternalDefineReals<5>},
    {"external_define6", ExternalDefineReals<6>},
    {"external_define7", ExternalDefineReals<7>},
    {"external_define8", ExternalDefineReals<8>},
    {"external_call0", ExternalCall},
    {"external_call1", ExternalCall},
    {"external_call2", ExternalCall},
    {"external_call3", ExternalCall},
    {"external_call4", ExternalCall},
    {"external_call5", ExternalCall},
    {"external_call6", ExternalCall},
    {"external_call7", ExternalCall},
    {"external_call8", ExternalCall},
};

}  // namespace

}  // namespace brixel::extensions

namespace brixel::code {

std::span<const RFunctionHandler> ExternalHandlers() { return extensions::kExternal; }

}  // namespace brixel::code
