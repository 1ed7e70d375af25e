// Extension packages at run time: what the load sequence does with the
// packages it read, and calls of their functions.
//
// Preparing writes every package's library and other files into a folder of
// the temporary directory, gives the functions of a script file the code of
// their "#define" sections, defines the packages' constants, compiles the
// script functions and binds the library functions as external functions.
// The compiler finds package functions by name through this table (after
// the game's scripts, before the built-in functions) and the interpreter
// calls them by id: a library function through its external function, a
// script function with the call's values as argument0 … (the caller's come
// back afterwards). Initialisation functions run at game start and
// finalisation functions at game end, each with a fresh instance of no room
// as self and other. In secure mode every package function is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code/Code_Runtime.h"
#include "data/Extension_Package.h"
#include "extensions/Support_DLL.h"

namespace brixel::extensions {

// The external-function table of the runtime, made on first use.
CExternalFunctions& ExternalFunctions(code::CRuntime& runtime);

// The sections of a script file: each "#define NAME" line opens a section
// whose body is the lines up to the next one, joined with CR LF; lines
// before the first are ignored. Lines end at CR; LF is dropped.
std::unordered_map<std::string, std::string> ScriptFileSections(std::string_view text);

class CExtensions final : public code::IFunctionSource, public code::IExtensionCalls {
 public:
  CExtensions(code::CRuntime& runtime, const std::vector<data::CExtensionPackage>& packages);

  // The function names, known as soon as the table is made, so that code
  // compiled before Prepare (or by it) can call package functions.
  std::optional<int32_t> Find(std::string_view name) const override;
  int32_t ArgumentCount(int32_t id) const override;
  std::string Name(int32_t id) const;

  // Extracts, defines, compiles and binds; false after a compilation error
  // (reported, fatal). `show_message` shows a constant that is not valid.
  bool Prepare(const std::filesystem::path& temp_directory,
               const std::function<void(const std::string&)>& show_message);

  // code::IExtensionCalls
  bool Call(int32_t id, code::CInstanceBase* self, code::CInstanceBase* other, const code::RValue* args, int32_t count,
            code::RValue& result) override;
  bool Initialise() override { return RunEndFunctions(true); }
  bool Finalise() override { return RunEndFunctions(false); }

 private:
  struct RBinding {
    const data::CExtensionFunction* function = nullptr;
    const data::CExtensionFile* file = nullptr;
    int32_t external = -1;  // index into the external functions; -1: none
    std::unique_ptr<code::CCode> code;  // a script function's compiled code
  };
  bool Extract(const data::CExtensionPackage& package, const std::filesystem::path& folder);
  void Bind(const data::CExtensionFile& file, const std::filesystem::path& folder);
  bool RunEndFunctions(bool initialise);
  RBinding* Binding(int32_t id);

  code::CRuntime& runtime_;
  const std::vector<data::CExtensionPackage>& packages_;
  std::vector<RBinding> table_;  // by function id
  std::unordered_map<std::string, int32_t> names_;  // the first function of a name wins
};

}  // namespace brixel::extensions
