// Runs one game-language program for the benchmarks, before a game loop
// exists: the file's text up to the first "#define NAME" line is the program,
// each "#define NAME" starts a script of that name. The program runs with a
// bare instance as self and other; show_debug_message writes to standard
// output and errors go to standard error.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "platform/Platform_ErrorForm.h"
#include "world/Instance_Class.h"

namespace {

using namespace brixel;

class NoEffects : public code::IErrorEffects {
 public:
  void ClearInputState() override {}
  void EndGameAfterError() override {}
};

struct Source {
  std::string program;
  std::vector<std::pair<std::string, std::string>> scripts;  // name, text
};

Source Split(std::istream& in) {
  Source source;
  std::string line;
  std::string* current = &source.program;
  while (std::getline(in, line)) {
    if (line.rfind("#define ", 0) == 0) {
      source.scripts.emplace_back(line.substr(8), std::string());
      current = &source.scripts.back().second;
    } else {
      current->append(line).append("\n");
    }
  }
  return source;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_run FILE.brx\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "bench_run: cannot read " << argv[1] << "\n";
    return 2;
  }
  Source source = Split(file);

  code::CVariableNames names;
  for (int i = 0; i < code::kMaxArguments; ++i) names.AddBuiltIn("argument" + std::to_string(i));
  names.AddBuiltIn("argument");
  platform::CHeadlessErrorForm form(std::cerr);
  NoEffects effects;
  code::CErrorReporter reporter(code::ErrorSettings{}, form, effects);
  code::CRuntime runtime(names);
  runtime.reporter = &reporter;
  runtime.resources = &runtime.scripts;
  code::RegisterBuiltinFunctions(runtime.functions);
  runtime.constants.AddBuiltins();
  for (auto& [name, text] : source.scripts) runtime.scripts.Add(name, text);
  if (!runtime.CompileScripts()) return 1;

  code::CCode program(source.program, code::CodeSort::kProgram);
  if (!runtime.Compile(program)) {
    std::cerr << runtime.recorder.Message() << "\n";
    return 1;
  }
  world::CInstance self(100000, 0);
  code::RValue result;
  if (!runtime.interpreter.Execute(&self, &self, program, result)) {
    std::cerr << runtime.recorder.Message() << "\n";
    return 1;
  }
  return 0;
}
