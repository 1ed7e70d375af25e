/*
 * Checks the tables that names resolve against: the built-in function registry against the family
 * signatures, the unsupported list and the math handlers, then the variable_* functions, built-in
 * and user constants, and execute_file, by running programs in a RuntimeFixture and comparing
 * their printed output. Each running test or case builds its own fixture, so variables, constants
 * and scripts from one do not reach the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "code/Code_Constant_Builtins.h"
#include "code/Function_Main.h"
#include "code/Function_Signatures.h"
#include "runtime_env.h"

using namespace brixel::code;
using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

TEST(FunctionRegistry, HoldsEveryBuiltinFunctionInOrder) {
  CFunctionRegistry registry;
  RegisterBuiltinFunctions(registry);
  int32_t index = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& signature : family.functions) {
      // Registry indices follow the families and each family's order exactly, so adding a function
      // anywhere shifts every later index, the one checked for abs included.
      ASSERT_EQ(registry.Name(index), signature.name);
      EXPECT_EQ(registry.ArgumentCount(index), signature.argument_count) << signature.name;
      ++index;
    }
  }
  EXPECT_EQ(registry.Count(), index);
  // After the 135 action functions, the type tests and the random functions.
  EXPECT_EQ(registry.Find("abs"), 135 + 9);
  EXPECT_EQ(registry.Find("no_such_function"), std::nullopt);
}

TEST(FunctionRegistry, UnsupportedListHasNoNameWithAHandler) {
  std::vector<RUnsupportedFunction> unsupported = UnsupportedFunctions();
  std::set<std::string> names;
  for (const RUnsupportedFunction& function : unsupported) names.insert(function.name);
  // Each of these names has a handler, so none may also appear as unsupported; the second loop
  // covers the 3D names the same way.
  for (const char* implemented : {"abs", "string", "execute_string", "script_execute", "variable_local_get",
                                  "show_debug_message", "lengthdir_y", "ds_list_create", "sound_play"}) {
    EXPECT_EQ(names.count(implemented), 0u) << implemented;
  }
  for (const char* implemented : {"d3d_start", "d3d_model_floor", "d3d_transform_stack_discard"})
    EXPECT_EQ(names.count(implemented), 0u) << implemented;
}

TEST(FunctionRegistry, MathFamilyIsComplete) {
  for (const FunctionFamily& family : BuiltinFamilies()) {
    if (std::string(family.unit) != "Function_Math") continue;
    // For the family whose unit is Function_Math the handler list must match the signature count
    // one to one, and no unsupported entry may name that unit.
    EXPECT_EQ(family.functions.size(), MathHandlers().size());
  }
  for (const RUnsupportedFunction& function : UnsupportedFunctions()) EXPECT_NE(function.unit, "Function_Math");
}

// A script hides a built-in function of the same name.
TEST(FunctionRegistry, ScriptsComeFirst) {
  RuntimeFixture fixture;
  fixture.runtime.scripts.Add("abs", "return 42");
  // The script just added sits at Count() - 1 and is compiled before the run; its return 42 then
  // answers the call instead of the built-in abs.
  ASSERT_TRUE(fixture.runtime.Compile(*fixture.runtime.scripts.Unit(fixture.runtime.scripts.Count() - 1)));
  EXPECT_EQ(fixture.Run("p(abs(-1))"), "42\n");
}

class VariableFunction : public ProgramOutput {};

TEST_P(VariableFunction, Output) { ExpectOutput(); }

// The cases show that locals set by name read back as plain variables, "x" and "id" already exist
// locally (id giving 100001), a missing local reads as 0, and an index of 32000 is refused on set
// and on get with a report each, the get yielding 0. Built-in locals such as hspeed and argument3
// can also be set by name.
INSTANTIATE_TEST_SUITE_P(
    Functions, VariableFunction,
    ::testing::Values(
        ProgramCase{"variable_global_set(\"g\", 3); p(variable_global_get(\"g\")); p(global.g); "
                    "p(variable_global_exists(\"g\")); p(variable_global_exists(\"nope\"))",
                    "3\n3\n1\n0\n"},
        ProgramCase{"variable_local_set(\"v\", 4); p(v); p(variable_local_exists(\"v\")); "
                    "p(variable_local_exists(\"w\")); p(variable_local_exists(\"x\")); p(variable_local_get(\"id\"))",
                    "4\n1\n0\n1\n100001\n"},
        ProgramCase{"variable_local_array_set(\"a\", 2, 5); variable_local_array2_set(\"a\", 1, 3, 6); "
                    "p(a[2]); p(a[1, 3]); p(variable_local_array_get(\"a\", 2)); "
                    "p(variable_local_array2_get(\"a\", 1, 3)); p(variable_local_get(\"missing\"))",
                    "5\n6\n5\n6\n0\n"},
        ProgramCase{"variable_global_array_set(\"b\", 3, 7); variable_global_array2_set(\"b\", 2, 1, 8); "
                    "p(variable_global_array_get(\"b\", 3)); p(variable_global_array2_get(\"b\", 2, 1))",
                    "7\n8\n"},
        ProgramCase{"variable_local_array_set(\"a\", 32000, 1); p(variable_global_array_get(\"a\", 40000))",
                    "0\nreport: Array index >= 32000\nreport: Array index >= 32000\n"},
        ProgramCase{"variable_local_set(\"hspeed\", 2); p(hspeed); variable_local_set(\"argument3\", 9); "
                    "p(argument3)",
                    "2\n9\n"}));

TEST(Constants, BuiltinsInOrder) {
  CConstantTable table;
  table.AddBuiltins();
  // AddBuiltins must load as many entries as BuiltinConstants lists, in its order, and Find
  // matches names case-sensitively.
  ASSERT_EQ(table.Count(), static_cast<int32_t>(BuiltinConstants().size()));
  EXPECT_EQ(table.Name(0), "self");
  EXPECT_EQ(table.Value(0), RValue(-1.0));
  EXPECT_EQ(*table.Find("c_red"), RValue(255.0));
  EXPECT_EQ(*table.Find("ef_snow"), RValue(11.0));
  EXPECT_EQ(table.Find("C_RED"), nullptr);
}

struct ConstantCase {
  std::vector<RUserConstant> constants;
  bool ok;
  const char* message;    // shown in the message box, if any
  const char* program;    // run afterwards
  const char* output;
};

class UserConstants : public ::testing::TestWithParam<ConstantCase> {};

TEST_P(UserConstants, Define) {
  RuntimeFixture fixture;
  std::string shown;
  // The callback receives any message meant for the user; shown stays empty when none is sent.
  bool ok = fixture.runtime.DefineUserConstants(GetParam().constants, [&](const std::string& m) { shown = m; });
  EXPECT_EQ(ok, GetParam().ok);
  EXPECT_EQ(shown, GetParam().message);
  EXPECT_EQ(fixture.Run(GetParam().program), GetParam().output);
}

// Names are trimmed of blanks and tabs, a value may use a constant defined before it, and a user
// constant hides the built-in c_red. Definition stops at the first bad entry: t before it stays
// defined, v after it never is. Bad values and bad names (leading digit, empty, hyphen) return
// false, and the program still runs afterwards.
INSTANTIATE_TEST_SUITE_P(
    Table, UserConstants,
    ::testing::Values(
        ConstantCase{{{"big", "2 * 1000"}, {" twice\t", "big * 2"}}, true, "", "p(big); p(twice)", "2000\n4000\n"},
        ConstantCase{{{"c_red", "5"}}, true, "", "p(c_red)", "5\n"},
        ConstantCase{{{"s", "string_upper(\"ab\") + fact(3)"}}, false, "Value for constant s  is not valid.",
                     "p(1)", "1\n"},
        ConstantCase{{{"t", "string_upper(\"ab\")"}, {"u", "x +"}, {"v", "1"}}, false,
                     "Value for constant u  is not valid.", "p(t); p(v)", "AB\nerror: Unknown variable v\n"},
        ConstantCase{{{"9lives", "1"}}, false, "Constant name 9lives  is not valid.", "", ""},
        ConstantCase{{{"", "1"}}, false, "Constant name   is not valid.", "", ""},
        ConstantCase{{{"a-b", "1"}}, false, "Constant name a-b  is not valid.", "", ""}));

}  // namespace

namespace {

// execute_file reads the file's lines, each ended by CR, as one program.
TEST(ExecuteFile, RunsTheLinesOfAFile) {
  // The folder name carries the process id, so separate test processes do not share files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brixel_exec_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string good = (dir / "good.txt").string();
  std::string bad = (dir / "bad.txt").string();
  std::ofstream(good, std::ios::binary) << "p(argument0)\r\np(2)\nreturn 3";
  std::ofstream(bad, std::ios::binary) << "x = 1\nx = ";
  RuntimeFixture fixture;
  // The good file mixes CRLF, LF and no final newline; argument0 receives 7, and the file's return
  // 3 becomes the value of execute_file, printed last.
  EXPECT_EQ(fixture.Run("p(execute_file(\"" + good + "\", 7))"), "7\n2\n3\n");
  RuntimeFixture missing;
  EXPECT_EQ(missing.Run("p(execute_file(\"" + (dir / "none.txt").string() + "\"))"),
            "0\nreport: Trying to execute non-existing file.\n");
  RuntimeFixture failing;
  EXPECT_EQ(failing.Run("execute_file(\"" + bad + "\")"),
            // The end of the text lies on the CR that ends the last line.
            "report: COMPILATION ERROR in file to be executed\rError in code at line 3:\r   x = \r ^\r"
            "at position 0: Unexpected symbol in expression.\n");
  // Read whole, so only a regular file within the limit; the rest is refused at once.
  const std::string huge = (dir / "huge.txt").string();
  std::ofstream(huge, std::ios::binary) << "p(1)";
  std::filesystem::resize_file(huge, (uint64_t{16} << 20) + 1);
  std::filesystem::create_directories(dir / "folder.txt");
  const std::pair<std::string, std::string> refused[] = {
      {huge, "it is larger than 16 MB"}, {(dir / "folder.txt").string(), "it is a folder"}};
  for (const auto& [file, why] : refused) {
    RuntimeFixture refusing;
    // Both refusals are reported without stopping the caller, so "on" is printed before the
    // report.
    EXPECT_EQ(refusing.Run("execute_file(\"" + file + "\"); p('on')"),
              "on\nreport: Cannot execute the file " + file + ": " + why + ".\n");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
