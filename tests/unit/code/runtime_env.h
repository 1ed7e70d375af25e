// A small running game for interpreter and function tests: a few instances,
// built-in variables x, y, hspeed (read/write), id (read only) and the
// argument slots, helper scripts, every built-in function and constant, and
// an error form that keeps what it was shown.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "platform/Platform_ErrorForm.h"
#include "world/Instance_Class.h"

namespace brixel::code::testing {

class ShownErrors : public platform::IErrorForm {
 public:
  platform::ErrorFormResult Show(std::string_view message, platform::IgnoreButton) override {
    shown.emplace_back(message);
    return platform::ErrorFormResult::kIgnore;
  }
  std::vector<std::string> shown;
};

class NoEffects : public IErrorEffects {
 public:
  void ClearInputState() override {}
  void EndGameAfterError() override {}
};

// The instance list in creation order; an object's instances are those with
// its index (no parents).
class TestWorld : public IInstanceList {
 public:
  world::CInstance& Add(int32_t id, int32_t object) {
    instances_.push_back(std::make_unique<world::CInstance>(id, object));
    return *instances_.back();
  }
  int32_t Count() const override { return static_cast<int32_t>(instances_.size()); }
  world::CInstance* At(int32_t position) const override { return instances_[position].get(); }
  int32_t ObjectCount(int32_t object) const override { return static_cast<int32_t>(Of(object).size()); }
  world::CInstance* ObjectAt(int32_t object, int32_t position) const override { return Of(object)[position]; }
  world::CInstance* Find(int32_t id) const override {
    for (const auto& instance : instances_) {
      if (instance->id == id) return instance.get();
    }
    return nullptr;
  }

 private:
  std::vector<world::CInstance*> Of(int32_t object) const {
    std::vector<world::CInstance*> found;
    for (const auto& instance : instances_) {
      if (instance->object_index == object) found.push_back(instance.get());
    }
    return found;
  }
  std::vector<std::unique_ptr<world::CInstance>> instances_;
};

// x, y and hspeed kept per instance; id read only.
class TestBuiltins : public IBuiltinVariables {
 public:
  explicit TestBuiltins(CVariableNames& names) {
    for (const char* name : {"x", "y", "hspeed", "id"}) names.AddBuiltIn(name);
    for (int i = 0; i < 16; ++i) names.AddBuiltIn("argument" + std::to_string(i));
    names.AddBuiltIn("argument");
  }
  bool Get(CInstanceBase& instance, int32_t id, int32_t, RValue& out) override {
    if (id == 3) {
      out = static_cast<double>(instance.id);
      return true;
    }
    if (id > 3) return false;
    out = fields_[&instance][id];
    return true;
  }
  bool Set(CInstanceBase& instance, int32_t id, int32_t, const RValue& value) override {
    if (id >= 3) return false;
    fields_[&instance][id] = value.Real();
    return true;
  }
  std::shared_ptr<CInstanceBase> NewInstance(int32_t id, int32_t object) override {
    return std::make_shared<world::CInstance>(id, object);
  }

 private:
  std::map<CInstanceBase*, std::map<int32_t, double>> fields_;
};

struct RuntimeFixture {
  CVariableNames names;
  TestBuiltins builtins{names};
  ShownErrors form;
  NoEffects effects;
  CErrorReporter reporter{ErrorSettings{}, form, effects};
  TestWorld world;
  CRuntime runtime{names};
  std::ostringstream output;
  world::CInstance* self;
  world::CInstance* other;

  RuntimeFixture() {
    runtime.reporter = &reporter;
    runtime.instances = &world;
    runtime.builtins = &builtins;
    runtime.resources = &runtime.scripts;  // script names are resource names
    runtime.debug_output = &output;
    RegisterBuiltinFunctions(runtime.functions);
    runtime.constants.AddBuiltins();
    self = &world.Add(100001, 0);
    other = &world.Add(100002, 1);
    world.Add(100003, 1);
    world.Add(100004, 0).marked = true;
    runtime.scripts.Add("p", "show_debug_message(string(argument0))");
    runtime.scripts.Add("fact", "if (argument0 <= 1) return 1; return argument0 * fact(argument0 - 1)");
    runtime.scripts.Add("setarg", "argument0 = 99; return argument1");
    runtime.scripts.Add("bad", "return zz");
    runtime.scripts.Add("count", "global.calls += 1; return 0");
    runtime.scripts.Add("lastcall", "string(5)");
    runtime.scripts.Add("forever", "return forever(argument0 + 1)");
    runtime.scripts.Add("arg2", "return argument2");
    runtime.scripts.Add("poke", "argument5 = 9; return argument5");
    bool compiled = runtime.CompileScripts();
    if (!compiled) throw std::runtime_error("test scripts do not compile");
  }

  // Runs a program with self and other; the debug output, then "error: "
  // with the words of a run-time or compile error, then "report: " for each
  // message the error form was shown.
  std::string Run(std::string_view source, RValue* value = nullptr) {
    CCode unit(source, CodeSort::kProgram);
    std::string text;
    RValue result;
    if (!runtime.Compile(unit)) {
      text = "compile: " + Words(runtime.recorder.Message()) + "\n";
    } else if (!runtime.interpreter.Execute(self, other, unit, result)) {
      text = output.str() + "error: " + Words(runtime.recorder.Message()) + "\n";
    } else {
      text = output.str();
    }
    for (const std::string& message : form.shown) text += "report: " + message + "\n";
    if (value) *value = result;
    return text;
  }

  // The words after "at position N: " of a composed message.
  static std::string Words(const std::string& message) {
    size_t at = message.rfind("at position ");
    if (at == std::string::npos) return message;
    return message.substr(message.find(": ", at) + 2);
  }
};

// A program and what RuntimeFixture::Run gives for it: its debug lines
// (the script p(x) prints string(x)), then "error: " with the words of a
// failure. Tables of these run through ProgramOutput.
struct ProgramCase {
  const char* source;
  const char* output;
};

inline void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.source; }

// A table of programs, each run in a fresh fixture.
class ProgramOutput : public ::testing::TestWithParam<ProgramCase> {
 protected:
  static void ExpectOutput() {
    RuntimeFixture fixture;
    EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
  }
};

}  // namespace brixel::code::testing
