/*
 * Checks that source compiles to the expected tree dumps, for programs through
 * CompileFixture::Compile and for expression units through CCode directly. The dumps show both how
 * statements and operators are read and which constant subexpressions fold into a single value.
 * The remaining tests fix node positions, the scrambled storage of a unit's source, the order of
 * name lookup, what a failed compile leaves behind, and how very deep or very long input ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "code/Code_Phase2.h"
#include "compile_env.h"

using namespace brixel::code;
using brixel::code::testing::CompileFixture;

namespace {

struct TreeCase {
  const char* source;
  const char* tree;
};

class ProgramTree : public ::testing::TestWithParam<TreeCase> {};

// Every case starts with fresh variable names: "x" is 0, "y" is 1, and user
// names count from 100000 in the order they first appear.
TEST_P(ProgramTree, Dump) {
  CompileFixture fixture;
  // Compile returns either the dump or text holding the compile error, which the deep-nesting test
  // relies on, so a broken case shows its message where the tree should be.
  EXPECT_EQ(fixture.Compile(GetParam().source), GetParam().tree) << GetParam().source;
}

// Among the statement cases: the target of "b = a" is interned first, so b is 100000; ":=" reads
// as "=", doubled semicolons add nothing and statements need no separator; a lone "=" in a
// condition compares; "then" and the parentheses around a switch value are optional; the for
// header accepts missing semicolons; a local dumps @-7 only after its "var"; a trailing comma in a
// call is dropped; and a call takes sixteen arguments.
INSTANTIATE_TEST_SUITE_P(
    Statements, ProgramTree,
    ::testing::Values(
        TreeCase{"", "(empty-program)"},
        TreeCase{" // nothing", "(empty-program)"},
        TreeCase{";", "(block (empty))"},
        TreeCase{"b = a", "(block (assign = (variable 100000 @-6) (variable 100001 @-6)))"},
        TreeCase{"x := 1; y += 2;; x -= 3 y *= 4 x /= 5 y |= 6 x &= 7 y ^= 8",
                 "(block (assign = (variable 0 @-6) 1) (assign += (variable 1 @-6) 2) "
                 "(assign -= (variable 0 @-6) 3) (assign *= (variable 1 @-6) 4) "
                 "(assign /= (variable 0 @-6) 5) (assign |= (variable 1 @-6) 6) "
                 "(assign &= (variable 0 @-6) 7) (assign ^= (variable 1 @-6) 8))"},
        TreeCase{"if a = 1 b = 2",
                 "(block (if (= (variable 100000 @-6) 1) (assign = (variable 100001 @-6) 2)))"},
        TreeCase{"if x then y = 1; else begin y = 2 end",
                 "(block (if (variable 0 @-6) (assign = (variable 1 @-6) 1) "
                 "(block (assign = (variable 1 @-6) 2))))"},
        TreeCase{"while (x) do break", "(block (while (variable 0 @-6) (break)))"},
        TreeCase{"do exit until 1", "(block (do (exit) 1))"},
        TreeCase{"for (i = 0; i < 3; i += 1) { continue }",
                 "(block (for (assign = (variable 100000 @-6) 0) (< (variable 100000 @-6) 3) "
                 "(assign += (variable 100000 @-6) 1) (block (continue))))"},
        TreeCase{"for (i = 0 i < 3 i += 1;) {}",
                 "(block (for (assign = (variable 100000 @-6) 0) (< (variable 100000 @-6) 3) "
                 "(assign += (variable 100000 @-6) 1) (block)))"},
        TreeCase{"repeat 3 x += 1", "(block (repeat 3 (assign += (variable 0 @-6) 1)))"},
        TreeCase{"with (all) do x = 1", "(block (with -3 (assign = (variable 0 @-6) 1)))"},
        TreeCase{"return abs(-2)", "(block (return (call 100002 -2)))"},
        TreeCase{"switch x begin case 1: y = 2 end",
                 "(block (switch (variable 0 @-6) (case 1) (assign = (variable 1 @-6) 2)))"},
        TreeCase{"switch (x) { default: case 'a': ; }",
                 "(block (switch (variable 0 @-6) (default) (case \"a\")))"},
        TreeCase{"x = 1; { y = 2 }",
                 "(block (assign = (variable 0 @-6) 1) (block (assign = (variable 1 @-6) 2)))"},
        TreeCase{"{ x = 1 };", "(block (assign = (variable 0 @-6) 1))"},
        TreeCase{"globalvar g, h i;", "(block (globalvar 100000 100001 100002))"},
        TreeCase{"var a; a = 1;", "(block (var 100000) (assign = (variable 100000 @-7) 1))"},
        TreeCase{"a = 1; var a;", "(block (assign = (variable 100000 @-6) 1) (var 100000))"},
        TreeCase{"x = 0 { var a } a[2] = a.b",
                 "(block (assign = (variable 0 @-6) 0) (block (var 100000)) (assign = (variable 100000 -7 2) "
                 "(variable 100001 (variable 100000 @-7))))"},
        TreeCase{"show_message(a,)", "(block (call 1 (variable 100000 @-6)))"},
        TreeCase{"random(1, 2) ext_fn(1, 2) scr_move()",
                 "(block (call 500001 1 2) (call 500000 1 2) (call 100000))"},
        TreeCase{"choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)",
                 "(block (call 2 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16))"}));

// Expression cases fix this grammar's precedence: "||" and "&&" share one left-associative level,
// all comparisons share a level below "|" and "&", "<<" lies between comparison and "+", and "div"
// and "mod" bind above "-". Constants fold only where adjacent: 1 + 2 * 3 becomes 7 and 1.2.3 +
// $FF + .5 becomes 256.73, but 1 + a + 2 stays (1 + a) + 2 because sums group to the left. "1e5 =
// 2" parses as x = 1, then a new statement assigning 2 to e5.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ProgramTree,
    ::testing::Values(
        TreeCase{"x = 1 + 2 * 3", "(block (assign = (variable 0 @-6) 7))"},
        TreeCase{"x = a || b && c",
                 "(block (assign = (variable 0 @-6) (&& (|| (variable 100000 @-6) "
                 "(variable 100001 @-6)) (variable 100002 @-6))))"},
        TreeCase{"x = a == b | c",
                 "(block (assign = (variable 0 @-6) (== (variable 100000 @-6) "
                 "(| (variable 100001 @-6) (variable 100002 @-6)))))"},
        TreeCase{"x = a & b == c",
                 "(block (assign = (variable 0 @-6) (== (& (variable 100000 @-6) "
                 "(variable 100001 @-6)) (variable 100002 @-6))))"},
        TreeCase{"x = a < b << c + d * e",
                 "(block (assign = (variable 0 @-6) (< (variable 100000 @-6) (<< (variable 100001 @-6) "
                 "(+ (variable 100002 @-6) (* (variable 100003 @-6) (variable 100004 @-6)))))))"},
        TreeCase{"x = a - b - c div d mod e",
                 "(block (assign = (variable 0 @-6) (- (- (variable 100000 @-6) (variable 100001 @-6)) "
                 "(mod (div (variable 100002 @-6) (variable 100003 @-6)) (variable 100004 @-6)))))"},
        TreeCase{"x = a xor b ^^ c and d or e",
                 "(block (assign = (variable 0 @-6) (|| (&& (^^ (^^ (variable 100000 @-6) "
                 "(variable 100001 @-6)) (variable 100002 @-6)) (variable 100003 @-6)) "
                 "(variable 100004 @-6))))"},
        TreeCase{"x = a <> b != c >= d > e <= f",
                 "(block (assign = (variable 0 @-6) (<= (> (>= (!= (!= (variable 100000 @-6) "
                 "(variable 100001 @-6)) (variable 100002 @-6)) (variable 100003 @-6)) "
                 "(variable 100004 @-6)) (variable 100005 @-6))))"},
        TreeCase{"x = -a.b", "(block (assign = (variable 0 @-6) (- (variable 100001 (variable 100000 @-6)))))"},
        TreeCase{"x = - -y + !-y + not ~y",
                 "(block (assign = (variable 0 @-6) (+ (+ (- (- (variable 1 @-6))) (! (- (variable 1 @-6)))) "
                 "(! (~ (variable 1 @-6))))))"},
        TreeCase{"x = (a + b) * c",
                 "(block (assign = (variable 0 @-6) (* (+ (variable 100000 @-6) (variable 100001 @-6)) "
                 "(variable 100002 @-6))))"},
        TreeCase{"a.b.c = 1",
                 "(block (assign = (variable 100002 (variable 100001 (variable 100000 @-6))) 1))"},
        TreeCase{"player.x = other.y", "(block (assign = (variable 0 @3) (variable 1 @-2)))"},
        TreeCase{"x = (1 + 2).y + global.z[1]",
                 "(block (assign = (variable 0 @-6) (+ (variable 1 @3) (variable 100000 -5 1))))"},
        TreeCase{"a[1] = b[2, 3] + c[]",
                 "(block (assign = (variable 100000 -6 1) (+ (variable 100001 -6 2 3) (variable 100002 @-6))))"},
        TreeCase{"x = a[i,]", "(block (assign = (variable 0 @-6) (variable 100000 -6 (variable 100001 @-6))))"},
        TreeCase{"x = c_red + spr_ball + trig_cond + wall", "(block (assign = (variable 0 @-6) 256))"},
        TreeCase{"x = 'a' + \"b\"", "(block (assign = (variable 0 @-6) \"ab\"))"},
        TreeCase{"x = 1.2.3 + $FF + .5", "(block (assign = (variable 0 @-6) 256.73))"},
        TreeCase{"x = 1 + a + 2", "(block (assign = (variable 0 @-6) (+ (+ 1 (variable 100000 @-6)) 2)))"},
        TreeCase{"x = 1e5 = 2",
                 "(block (assign = (variable 0 @-6) 1) (assign = (variable 100000 @-6) 2))"}));

TEST(ExpressionUnit, RulesAndConstantUnits) {
  struct Case {
    const char* source;
    int32_t kind;
    const char* tree;
  };
  // An expression unit stops at the first token that cannot continue it, so "5 6" and "abs(1) )
  // junk" keep only their head; an empty source is the constant 0, and -(2 * 3) + c_red folds to
  // -6 + 255 = 249, which Constant() must repeat from the root's value.
  for (Case c : {Case{"5 6", CCode::kConstantExpression, "5"},
                 Case{"", CCode::kConstantExpression, "0"},
                 Case{"-(2 * 3) + c_red", CCode::kConstantExpression, "249"},
                 Case{"x + 1", CCode::kExpression, "(+ (variable 0 @-6) 1)"},
                 Case{"abs(1) ) junk", CCode::kExpression, "(call 100002 1)"}}) {
    CompileFixture fixture;
    CCode unit(c.source, CodeSort::kExpression);
    ASSERT_TRUE(unit.Compile(fixture.Environment(), fixture.errors)) << fixture.errors.Message();
    EXPECT_EQ(unit.Kind(), c.kind) << c.source;
    EXPECT_EQ(unit.Root().Dump(), c.tree) << c.source;
    if (c.kind == CCode::kConstantExpression) {
      EXPECT_EQ(unit.Constant(), unit.Root().value);
    }
  }
}

TEST(Parser, NodePositions) {
  CompileFixture fixture;
  // In this source "x" is at 4, "y" at 6, "-" at 10, "b" at 15, the newline at 16, the "1" after
  // while at 23 and "}" at 27, which is how each expected position below is derived.
  CCode unit("if x y = -a + b\nwhile 1 { }", CodeSort::kProgram);
  ASSERT_TRUE(unit.Compile(fixture.Environment(), fixture.errors));
  const RToken& root = unit.Root();
  EXPECT_EQ(root.position, 1);
  const RToken& if_node = root.children[0];
  EXPECT_EQ(if_node.position, 4);  // statements: the token after the keyword
  const RToken& assign = if_node.children[1];
  EXPECT_EQ(assign.position, 6);  // assignments: their first token
  const RToken& sum = assign.children[1];
  EXPECT_EQ(sum.position, 10);  // binary: the left operand
  EXPECT_EQ(sum.children[0].position, 10);  // unary: the operator
  EXPECT_EQ(sum.children[1].position, 15);
  EXPECT_EQ(root.children[1].position, 23);
  EXPECT_EQ(root.children[1].children[1].position, 27);  // a block: the token after "{"
}

TEST(CodeUnit, HoldsItsSourceScrambled) {
  // Short enough for the string to sit inside the unit itself.
  std::string source = "s='secret'";
  CCode unit(source, CodeSort::kProgram);
  EXPECT_EQ(unit.Source(), source);
  // Copying the raw bytes of the unit, where a string this short would be stored inline, shows the
  // text is not held in plain form, while Source() still returns it; the 256-byte string checks
  // that every byte value survives the round trip.
  std::string bytes(reinterpret_cast<const char*>(&unit), sizeof unit);
  EXPECT_EQ(bytes.find("secret"), std::string::npos);

  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  EXPECT_EQ(CCode(all_bytes, CodeSort::kExpression).Source(), all_bytes);
}

TEST(CodeUnit, ResolutionOrderOfNames) {
  CompileFixture fixture;
  // Scripts hide built-in functions, extensions hide built-ins, resources
  // hide constants, later constants hide earlier ones.
  fixture.constants.Add("c_red", 5.0);
  // The c_red of 5 added here wins over the earlier one, so the last operand of the sum is 5.
  EXPECT_EQ(fixture.Compile("x = abs(1) + random(1, 2) + spr_ball + c_red"),
            "(block (assign = (variable 0 @-6) (+ (+ (+ (call 100002 1) (call 500001 1 2)) 1) 5)))");
}

TEST(CodeUnit, FailedUnitStaysUncompiledAndNamesStayInterned) {
  CompileFixture fixture;
  CCode unit("a = 1; b = ", CodeSort::kProgram);
  EXPECT_FALSE(unit.Compile(fixture.Environment(), fixture.errors));
  // The failed compile leaves Compiled() false and the root an empty statement, yet "b", first met
  // in the failed text, keeps the id 100001 it got during parsing, after "a" at 100000.
  EXPECT_FALSE(unit.Compiled());
  EXPECT_EQ(unit.Root().kind, node::kEmptyStatement);
  EXPECT_EQ(fixture.variables.Id("b"), 100001);
}

TEST(CodeUnit, DeepOrLongSourceCompilesOrFailsCleanly) {
  CompileFixture fixture;
  std::string parens = "x = " + std::string(1000000, '(');
  // Open parentheses, a run of unary minus, a long "+" chain, a long "." chain and stacked ifs
  // must each end in the nesting error instead of a tree; the flat-looking "+" chain counts as
  // deep because each "+" nests the previous sum.
  EXPECT_NE(fixture.Compile(parens).find("Code is nested too deeply."), std::string::npos);

  std::string unary = "x = " + std::string(100000, '-') + "1";
  EXPECT_NE(fixture.Compile(unary).find("Code is nested too deeply."), std::string::npos);

  std::string chain = "x = a";
  for (int i = 0; i < 100000; ++i) chain += " + a";
  EXPECT_NE(fixture.Compile(chain).find("Code is nested too deeply."), std::string::npos);

  std::string dots = "x = a";
  for (int i = 0; i < 100000; ++i) dots += ".a";
  EXPECT_NE(fixture.Compile(dots).find("Code is nested too deeply."), std::string::npos);

  std::string ifs;
  for (int i = 0; i < 100000; ++i) ifs += "if x ";
  EXPECT_NE(fixture.Compile(ifs + "x = 1").find("Code is nested too deeply."), std::string::npos);

  std::string nested = "x = ";  // well within the bounds
  for (int i = 0; i < 100; ++i) nested += "(a + ";
  nested += "1" + std::string(100, ')');
  // rfind at position 0 only tests whether the result starts with "(block", so a hundred nested
  // parentheses still give a tree.
  EXPECT_EQ(fixture.Compile(nested).rfind("(block", 0), 0u);

  // Flat statements scale linearly (10 MB take about a second in an
  // optimised build); 3 MB keep this test quick in debug builds.
  std::string long_script;
  while (long_script.size() < 3'000'000) long_script += "x = y + 1;\r\n";
  EXPECT_EQ(fixture.Compile(long_script).rfind("(block (assign", 0), 0u);
}

}  // namespace
