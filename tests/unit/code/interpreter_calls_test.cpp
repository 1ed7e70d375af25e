// Script calls from code run through runners chosen by their argument count
// (none to three, or any), and `return` through runners chosen by the shape
// of its value (a real along a shortcut, a binary without one, a call). Each
// meets reals and strings, the argument slots a call leaves unfilled, and
// errors in the arguments, in the called script and in its unit here.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "runtime_env.h"

using brixel::code::RValue;
using brixel::code::testing::ProgramCase;
using brixel::code::testing::RuntimeFixture;

namespace {

// The fixture's scripts and some that return in each way.
struct CallFixture : RuntimeFixture {
  CallFixture() {
    for (auto [name, source] : {std::pair{"none", "return 5"},
                                {"echo", "return argument0"},
                                {"twice", "return argument0 + argument0"},
                                {"kept", "var s; s = argument0; return s"},
                                {"tail", "return echo(argument0)"},
                                {"joined", "return string(argument0) + \"!\""},
                                {"three", "return argument0 * 100 + argument1 * 10 + argument2"},
                                {"four", "return argument0 + argument1 + argument2 + argument3"},
                                {"pick", "if (argument0 == \"a\") return 1 else return 2"},
                                {"bump", "global.g += argument0; return global.g"}}) {
      runtime.scripts.Add(name, source);
      if (!runtime.Compile(*runtime.scripts.Unit(runtime.scripts.Count() - 1))) throw std::runtime_error(name);
    }
  }
};

class ScriptCall : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ScriptCall, Output) {
  CallFixture fixture;
  EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScriptCall,
    ::testing::Values(
        // Every argument count, and slots that a call does not fill reading 0
        // after a call that filled more on the same frame.
        ProgramCase{"p(none()); p(echo(7)); p(three(1, 2, 3)); p(four(1, 2, 3, 4))", "5\n7\n123\n10\n"},
        ProgramCase{"p(four(1, 2, 3, 4)); p(three(1, 2)); p(echo()); p(four(5))", "10\n120\n0\n5\n"},
        ProgramCase{"p(three(three(1, 2, 3), echo(4), none()))", "12345\n"},
        // Returns of reals and of strings along each runner, a string leaving
        // the real shortcut for the general path.
        ProgramCase{"p(twice(2)); p(kept(4)); p(tail(5)); p(joined(6))", "4\n4\n5\n6!\n"},
        ProgramCase{"p(echo(\"s\")); p(twice(\"ab\")); p(kept(\"t\")); p(tail(\"u\")); p(four(\"a\", \"b\", \"c\", \"d\"))",
                    "s\nabab\nt\nu\nabcd\n"},
        // A test that has no real shortcut, in the called script.
        ProgramCase{"p(pick(\"a\")); p(pick(\"b\")); p(pick(1))", "1\n2\nerror: Cannot compare arguments.\n"},
        // Errors in an argument, in the returned value and in the called script.
        ProgramCase{"p(three(1, zz, 3))", "error: Unknown variable zz\n"},
        ProgramCase{"p(twice(\"a\") + 1)", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"p(kept())", "0\n"},
        ProgramCase{"p(fact(\"a\"))", "error: Cannot compare arguments.\n"},
        ProgramCase{"p(tail(zz))", "error: Unknown variable zz\n"}));

// A binary whose operand is a call or another such binary runs its operands
// through their own runners: left before right, a variable read after the
// call before it and before the call after it, strings and mixed kinds
// through the general rules, and the errors of either side.
INSTANTIATE_TEST_SUITE_P(
    BinaryOfCalls, ScriptCall,
    ::testing::Values(
        ProgramCase{"p(echo(2) + echo(3)); p(echo(7) - echo(2) * echo(3)); p(echo(1) + echo(2) + echo(3) + 4)",
                    "5\n1\n10\n"},
        ProgramCase{"p(echo(7) mod echo(4)); p(echo(7) div 2); p(echo(2) < echo(3)); p(1 - echo(3))", "3\n3\n1\n-2\n"},
        ProgramCase{"p(echo(\"a\") + echo(\"b\")); p(echo(\"a\") + \"b\"); p(\"a\" + echo(\"b\")); "
                    "p(echo(\"e\") == \"e\"); p(echo(\"a\") < echo(\"b\"))",
                    "ab\nab\nab\n1\n1\n"},
        ProgramCase{"global.g = 1; p(bump(1) + global.g); global.g = 1; p(global.g + bump(1)); "
                    "global.g = 1; p(bump(1) * 10 + bump(1))",
                    "4\n3\n23\n"},
        ProgramCase{"var s; s = \"x\"; p(s + echo(\"y\")); p(echo(\"y\") + s)", "xy\nyx\n"},
        ProgramCase{"p(echo(1) / echo(0))", "error: Division by 0.\n"},
        ProgramCase{"p(echo(\"a\") - echo(1))", "error: Wrong type of arguments to -.\n"},
        ProgramCase{"p(echo(1) + zz)", "error: Unknown variable zz\n"},
        ProgramCase{"global.g = 0; p(zz + bump(1))", "error: Unknown variable zz\n"},
        ProgramCase{"p(echo(1) + bad())", "error: Unknown variable zz\n"}));

// Calls of built-in functions run through runners fixed to their argument
// count (up to three); more arguments take the general way.
INSTANTIATE_TEST_SUITE_P(
    BuiltinCalls, ScriptCall,
    ::testing::Values(
        ProgramCase{"p(string_length(\"abc\")); p(string_char_at(\"abc\", 2)); p(string_copy(\"abcdef\", 2, 3))",
                    "3\nb\nbcd\n"},
        ProgramCase{"p(max(1, 5, 3, 4)); p(chr(97) + chr(98)); p(string_char_at(\"abc\", 0) + string_char_at(\"abc\", 9))",
                    "5\nab\na\n"},
        ProgramCase{"p(string_copy(\"abc\", zz, 1))", "error: Unknown variable zz\n"}));

// An argument that fails leaves the values of the ones before it in the
// frame; the next call on that frame must not see them.
TEST(ScriptCallFrames, AFailedArgumentLeavesNoValueBehind) {
  CallFixture fixture;
  EXPECT_EQ(fixture.Run("p(three(7, 8, zz))"), "error: Unknown variable zz\n");
  EXPECT_EQ(fixture.Run("p(echo()); p(arg2())"), "0\n0\n");
}

// A called script whose unit never compiled is refused with the message of
// running uncompiled code, under the script's name.
TEST(ScriptCallFrames, AnUncompiledScriptIsRefused) {
  CallFixture fixture;
  fixture.runtime.scripts.Add("later", "return 1");
  brixel::code::CCode caller("p(later())", brixel::code::CodeSort::kProgram);
  ASSERT_TRUE(fixture.runtime.Compile(caller));
  RValue value;
  EXPECT_FALSE(fixture.runtime.interpreter.Execute(fixture.self, fixture.other, caller, value));
  const std::string& message = fixture.runtime.recorder.Message();
  EXPECT_TRUE(message.starts_with("In script later:\r")) << message;
  EXPECT_NE(message.find("Internal Error: Executing non-compiled code."), std::string::npos) << message;
}

// A call as the last statement gives the program its value.
TEST(ScriptCallFrames, ACallStatementGivesTheProgramsValue) {
  for (auto [source, expected] : {std::pair{"none()", RValue(5.0)}, {"echo(\"x\")", RValue("x")},
                                  {"four(1, 2, 3, 4); a = 1", RValue(10.0)}}) {
    CallFixture fixture;
    RValue value;
    EXPECT_EQ(fixture.Run(source, &value), "") << source;
    EXPECT_EQ(value, expected) << source;
  }
}

}  // namespace
