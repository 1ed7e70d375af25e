/*
 * Runs small programs through a runtime fixture and compares what they print, errors included,
 * with the expected text. Parameterised suites of ProgramCase pairs cover operators, statements,
 * instance selectors, `var` locals, the statement shortcuts and script calls. Standalone tests
 * then drive the interpreter directly: the mod and div shortcut is compared with ApplyBinary over
 * many operands, and further tests cover argument slots across nested calls, error reports through
 * script levels, recursion depth, the value a program yields, expression units, the
 * uninitialised-as-zero setting, internal errors and oversized strings. Each standalone test
 * builds its own RuntimeFixture, and scripts added to one are compiled before any program calls
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "code/Code_Exec.h"
#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "runtime_env.h"

using namespace brixel::code;
using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

// Empty subclass that gives the suites below their own test name; all of its behaviour comes from
// ProgramOutput.
class Program : public ProgramOutput {};

// The script p(x) prints string(x). self is instance 100001 (object 0), other
// 100002 (object 1); 100003 is of object 1, 100004 of object 0 but marked.
TEST_P(Program, Output) { ExpectOutput(); }

// Operator rules as the interpreter applies them. Equality and ordering allow a small tolerance:
// 0.1 + 0.2 equals 0.3, and 1 equals 1 + 1e-14 but not 1 + 1e-12. div and mod truncate toward
// zero, so -7 div 2 is -3 and -7 mod 2 is -1. 10000000000 div 1 prints 1410065408, which is
// 10000000000 minus 2 * 4294967296, the value wrapped to 32 bits. A real times a string repeats
// the string, but a string times a real is refused, and && evaluates both sides, so count() runs
// twice.
INSTANTIATE_TEST_SUITE_P(
    Operators, Program,
    ::testing::Values(
        ProgramCase{"a = 0.1; b = 0.2; c = a + b; if (c == 0.3) p(1) else p(0)", "1\n"},
        ProgramCase{"a = 1; e = 0.00000000000001; p(a == 1 + e); p(a == 1 + 100 * e); p(a < 1 + e); p(a <= 1 - e)",
                    "1\n0\n0\n1\n"},
        ProgramCase{"a = \"abc\"; p(a < \"abd\"); p(a == \"ABC\"); p(\"ab\" < a); p(a > \"abc\")", "1\n0\n1\n0\n"},
        ProgramCase{"a = 1; p(a == \"1\")", "error: Cannot compare arguments.\n"},
        ProgramCase{"a = -7; p(a div 2); p(a mod 2); b = 7.5; p(b div 2); c = 5.5; p(c mod 2)", "-3\n-1\n3\n1.50\n"},
        ProgramCase{"a = 10000000000; p(a div 1)", "1410065408\n"},
        ProgramCase{"a = 3; p(a * \"ab\"); a = 0; p(a * \"ab\"); a = 2.5; p(a * \"x\")", "ababab\n\nxx\n"},
        ProgramCase{"a = \"ab\"; p(a * 3)", "error: Wrong type of arguments to *.\n"},
        ProgramCase{"a = \"ab\"; p(a + \"cd\"); p(a + 1)", "abcd\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"a = 1; p(a / 0)", "error: Division by 0.\n"},
        ProgramCase{"a = 1; p(a div 0)", "error: Division by 0.\n"},
        ProgramCase{"a = 1; p(a mod 0)", "error: Modulo by 0.\n"},
        ProgramCase{"a = \"s\"; p(a - 1)", "error: Wrong type of arguments to -.\n"},
        ProgramCase{"a = \"s\"; p(a / 1)", "error: Wrong type of arguments to /.\n"},
        ProgramCase{"a = \"s\"; p(a div 1)", "error: Wrong type of arguments to div.\n"},
        ProgramCase{"a = \"s\"; p(a mod 1)", "error: Wrong type of arguments to mod.\n"},
        ProgramCase{"a = \"s\"; p(a && 1)", "error: Wrong type of arguments for &&.\n"},
        ProgramCase{"a = \"s\"; p(a || 1)", "error: Wrong type of arguments for ||.\n"},
        ProgramCase{"a = \"s\"; p(a ^^ 1)", "error: Wrong type of arguments for ^^.\n"},
        ProgramCase{"a = \"s\"; p(a | 1)", "error: Wrong type of arguments for |.\n"},
        ProgramCase{"a = \"s\"; p(a & 1)", "error: Wrong type of arguments for &.\n"},
        ProgramCase{"a = \"s\"; p(a ^ 1)", "error: Wrong type of arguments for ^.\n"},
        ProgramCase{"a = \"s\"; p(a << 1)", "error: Wrong type of arguments for <<.\n"},
        ProgramCase{"a = \"s\"; p(a >> 1)", "error: Wrong type of arguments for >>.\n"},
        ProgramCase{"a = \"s\"; p(-a)", "error: Wrong type of arguments to unary operator.\n"},
        ProgramCase{"a = \"s\"; p(!a)", "error: Wrong type of arguments to unary operator.\n"},
        ProgramCase{"a = 5; p(a | 2); p(a & 4); p(a ^ 1); p(~a); p(a | 2.5)", "7\n4\n4\n-6\n7\n"},
        ProgramCase{"a = 1; p(a << 62); p(a << 63); p(a << 64); p(a << 127); p(a << 128)",
                    "4611686018427387904\n-9223372036854775808\n0\n0\n1\n"},
        ProgramCase{"a = -1; p(a >> 60); b = -8; p(b >> 1 > 0)", "15\n1\n"},
        ProgramCase{"a = 0.5; p(a && 1); p(0.4 || a); p(a ^^ 1); a = 0.4; p(!a); p(+a); p(-a)",
                    "1\n1\n0\n1\n0.40\n-0.40\n"},
        ProgramCase{"global.calls = 0; if (count() && count()) {} p(global.calls)", "2\n"},
        ProgramCase{"a = 2.5; b[a] = 1; p(b[2]); repeat (a) p(7)", "1\n7\n7\n"}));

// Statement rules. repeat (2.5) runs twice and a negative count runs not at all. switch matches
// labels exactly and in order: 1 + 1e-14 misses case 1 even though == would accept it, a string
// never matches a real, and -1 * 0 still matches case 0. A label such as zz is evaluated only when
// it is reached, so falling through from default into it raises no error. break, continue and exit
// outside a loop end the program without an error.
INSTANTIATE_TEST_SUITE_P(
    Statements, Program,
    ::testing::Values(
        ProgramCase{"n = 0; repeat (2.5) n += 1; repeat (-3) n += 10; p(n)", "2\n"},
        ProgramCase{"switch (2) { default: a = 1; p(a); case 2: a = 2; p(a); }", "1\n2\n"},
        ProgramCase{"switch (1) { case 1: p(1) case 2: p(2); break; case 3: p(3) } p(4)", "1\n2\n4\n"},
        ProgramCase{"s = \"b\"; switch (s) { case \"a\": p(1); break; case \"b\": p(2); break; }", "2\n"},
        ProgramCase{"switch (\"1\") { case 1: p(1) } switch (1) { case \"1\": p(2) } switch (3) { case 1: p(3) }", ""},
        ProgramCase{"switch (1 + 0.00000000000001) { case 1: p(1); break; default: p(2) }", "2\n"},
        ProgramCase{"switch (1) { case zz: p(1) }", "error: Unknown variable zz\n"},
        ProgramCase{"switch (1) { default: p(0); case zz: p(1) }", "0\n1\n"},
        ProgramCase{"i = 0; while (1) { i += 1; switch (i) { case 1: continue; case 3: exit } p(i) }", "2\n"},
        // The first matching label or default wins, in the order written;
        // a label that is not a constant is only evaluated when reached.
        ProgramCase{"switch (2) { case 2: p(1); break; case 2: p(2) }", "1\n"},
        ProgramCase{"switch (\"x\") { case \"y\": p(1); break; case \"x\": p(2); break; case \"x\": p(3) }", "2\n"},
        ProgramCase{"x = -1 * 0; switch (x) { case 0: p(1); break; default: p(2) }", "1\n"},
        ProgramCase{"switch (3) { case 1: p(1); break; default: p(2); break; case 3: p(3) }", "2\n"},
        ProgramCase{"switch (1) { case 1: p(1); break; case zz: p(2) }", "1\n"},
        ProgramCase{"a = 3; switch (3) { case 1: p(1); break; case a: p(2); break; case 3: p(3) }", "2\n"},
        ProgramCase{"a = 4; switch (5) { case a: p(1); break; default: p(2); break; case 5: p(3) }", "2\n"},
        ProgramCase{"a = 4; switch (5) { case 5: p(1); break; case a: p(2); default: p(3) }", "1\n"},
        ProgramCase{"case 1: p(1)", "error: Case statement only allowed inside switch statement.\n"},
        ProgramCase{"default: p(1)", "error: Default statement only allowed inside switch statement.\n"},
        ProgramCase{"for (i = 0; i < 3; i += 1) { if (i == 1) continue; p(i) }", "0\n2\n"},
        ProgramCase{"i = 0; do { i += 1; if (i == 2) continue; p(i) } until (i >= 3)", "1\n3\n"},
        ProgramCase{"i = 0; do { i += 1; break; p(i) } until (0) p(i)", "1\n"},
        ProgramCase{"i = 0; while (true) { i += 1; if (i > 2) break; } p(i)", "3\n"},
        ProgramCase{"i = 0; while (i < 5) { i += 1; if (i < 3) continue; p(i); exit; }", "3\n"},
        ProgramCase{"if (\"yes\") p(1)", "error: Expression expected\n"},
        ProgramCase{"while (\"a\") {}", "error: Boolean expression expected\n"},
        ProgramCase{"do {} until (\"a\")", "error: Boolean expression expected\n"},
        ProgramCase{"for (i = 0; \"a\"; i += 1) {}", "error: Expression expected\n"},
        ProgramCase{"repeat (\"a\") {}", "error: Repeat count must be a number\n"},
        ProgramCase{"p(1); break; p(2)", "1\n"},
        ProgramCase{"p(1); continue; p(2)", "1\n"},
        ProgramCase{"p(1); exit; p(2)", "1\n"},
        ProgramCase{"i = 0; while (1) { i += 1; with (self) break; } p(i)", "1\n"},
        ProgramCase{"{ ; p(1) }", "error: Statement expected.\n"},
        ProgramCase{"var a; p(a)", "error: Unknown variable a\n"},
        ProgramCase{"a = 1; var a; a = 2; p(a); p(self.a)", "2\n1\n"},
        ProgramCase{"globalvar g; g = 5; p(global.g); global.g = 6; p(g)", "5\n6\n"},
        ProgramCase{"p(zz)", "error: Unknown variable zz\n"},
        ProgramCase{"x2[2] = 1; p(x2[1]); p(x2[5])", "0\nerror: Unknown variable x2 or array index out of bounds\n"},
        ProgramCase{"a[1, 2] = 5; p(a[1, 2]); p(a[0, 0]); p(a[1])", "5\n0\nerror: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"a = 7; p(a[0]); a[0] = 8; p(a)", "7\n8\n"},
        ProgramCase{"a[-1] = 1", "error: Negative array index\n"},
        ProgramCase{"a[32000] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"a[1, 32000] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"a[\"s\"] = 1", "error: Wrong type of array index\n"},
        ProgramCase{"b = \"s\"; p(b.x)", "error: Wrong type of variable index\n"},
        ProgramCase{"a = 1; a += zz", "error: Unknown variable zz\n"},
        ProgramCase{"zz += 1", "error: Unknown variable zz\n"},
        ProgramCase{"a[1] = 1; a[2] += 1", "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"a = 1; a += \"s\"", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"s = \"ab\"; t = s; s += \"c\"; s *= 1; p(s)", "error: Wrong type of arguments to *.\n"},
        ProgramCase{"s = \"ab\"; t = s; s += \"c\"; p(s); p(t)", "abc\nab\n"},
        ProgramCase{"a = 6; a -= 1; a *= 2; a /= 4; a |= 4; a &= 6; a ^= 1; p(a)", "7\n"}));

// Instance selectors. with accepts all, an object number, an instance id, self, other or noone.
// The marked instance 100004 and an id that does not exist run nothing and ignore writes. break
// inside with resumes after the with, while exit ends the whole program. Assigning through noone
// or a negative selector is refused, and reading through noone reports the variable as unknown.
INSTANTIATE_TEST_SUITE_P(
    Selectors, Program,
    ::testing::Values(
        ProgramCase{"with (all) p(id)", "100001\n100002\n100003\n"},
        ProgramCase{"with (1) p(id); with (0) p(id); with (7) p(id)", "100002\n100003\n100001\n"},
        ProgramCase{"with (100003) p(id); with (100004) p(id); with (999999) p(1); with (noone) p(2)", "100003\n"},
        ProgramCase{"with (other) { p(id); p(other.id) } with (self) p(other.id)", "100002\n100001\n100001\n"},
        ProgramCase{"with (all) { if (id > 100001) break; p(id) } p(0)", "100001\n0\n"},
        ProgramCase{"with (all) { if (id == 100002) exit; p(id) } p(0)", "100001\n"},
        ProgramCase{"with (global) p(1)", "error: Cannot use global in with statement.\n"},
        ProgramCase{"with (local) p(1)", "error: Cannot use local in with statement.\n"},
        ProgramCase{"with (\"a\") p(1)", "error: Object id expected\n"},
        ProgramCase{"(1).v = 5; p((100002).v); p((100003).v); p((1).v)", "5\n5\n5\n"},
        ProgramCase{"all.w = 3; p(w); p(other.w); p((100004).w)", "3\n3\nerror: Unknown variable w\n"},
        ProgramCase{"(100004).w = 3; (999999).w = 3; p(1)", "1\n"},
        ProgramCase{"(0).w = 3; p(w)", "3\n"},
        ProgramCase{"other.hspeed = 4; p(other.hspeed); p(hspeed); all.x = 2; p((100003).x)", "4\n0\n2\n"},
        ProgramCase{"p(all.id); p((1).id); p((7).id)", "100001\n100002\nerror: Unknown variable id\n"},
        ProgramCase{"id = 5", "error: Cannot assign to the variable\n"},
        ProgramCase{"noone.x = 1", "error: Cannot assign to the variable\n"},
        ProgramCase{"(-9).x = 1", "error: Cannot assign to the variable\n"},
        ProgramCase{"p(noone.zz)", "error: Unknown variable zz\n"},
        ProgramCase{"p(global.x)", "error: Unknown variable x\n"},
        ProgramCase{"x[3] = 4; p(x); argument[20] = 6; p(argument0); argument1 = 2; p(argument[1])", "4\n6\n2\n"},
        ProgramCase{"v = 1; with (other) { v = 2; p(other.v) } p(other.v)", "1\n2\n"}));

// `var` variables live in slots numbered at compile time and are read and
// written along shortcuts; these cases hold them to the general rules.
INSTANTIATE_TEST_SUITE_P(
    Locals, Program,
    ::testing::Values(
        ProgramCase{"var a; a[5] = 1; p(a[5]); p(a[4]); p(a[6])",
                    "1\n0\nerror: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var a; a[3] = 2; p(a[2.6]); p(a[3.4]); p(a[-0.4])", "2\n2\n0\n"},
        ProgramCase{"var a; a[0] = 1; p(a[-0.4]); p(a[-0.6])", "1\nerror: Negative array index\n"},
        ProgramCase{"var a; a[31999.5] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"var a, b; a[1, 2] = 3; b = a[1, 2] + a[1]; p(b)", "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var a; a = 5; a /= 0", "error: Division by 0.\n"},
        ProgramCase{"var a; a = 7; p(a mod 0)", "error: Modulo by 0.\n"},
        ProgramCase{"var a; a = -7; p(a mod 3); p(a div 2); p(2147483648 div 1)", "-1\n-3\n-2147483648\n"},
        ProgramCase{"var s; s = \"a\"; s += \"b\"; p(s); s += 1", "ab\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"var a; a += 1", "error: Unknown variable a\n"},
        ProgramCase{"var a, b; a = 1; b = a; a = \"s\"; p(b + 1); p(a + b)", "2\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"var v; v = 3; p(local.v); local.v = 4; p(v)", "3\n4\n"},
        ProgramCase{"var v, s; s = -7; v = 3; p(s.v); s.v = 5; p(v); s.w = 1; p(local.w)", "3\n5\n1\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 10; i += 1) { if (i == 2) continue; if (i == 5) break; n += i } p(n)",
                    "8\n"}));

// Statements with runners of their own: assignments to built-in variables,
// while loops with a known test, break and continue.
INSTANTIATE_TEST_SUITE_P(
    FastPaths, Program,
    ::testing::Values(
        ProgramCase{"x += 2; x *= 3; p(x); hspeed = 4; hspeed -= 1.5; p(hspeed); y = x / 4; p(y)", "6\n2.50\n1.50\n"},
        ProgramCase{"id += 1", "error: Cannot assign to the variable\n"},
        ProgramCase{"x = 1; x += \"s\"", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"x = 1; x /= 0", "error: Division by 0.\n"},
        ProgramCase{"x = 1; x += zz", "error: Unknown variable zz\n"},
        ProgramCase{"argument = 3; argument += 2; p(argument0); p(argument)", "5\n5\n"},
        ProgramCase{"other.x = 2; with (other) x += 3; p(other.x); p(x)", "5\n0\n"},
        ProgramCase{"var i; i = 0; while (i < 10) { i += 1; if (i == 3) continue; if (i == 6) break; p(i) }",
                    "1\n2\n4\n5\n"},
        ProgramCase{"var i, n; i = 0; n = 3; while (i < n) i += 1; p(i)", "3\n"},
        ProgramCase{"var i; i = \"a\"; while (i < 1) {}", "error: Cannot compare arguments.\n"},
        ProgramCase{"var i; while (i < 1) {}", "error: Unknown variable i\n"},
        ProgramCase{"var i; for (i = 0; i < 5; i += 1) if (i == 2) break; p(i)", "2\n"},
        ProgramCase{"var i, a; for (i = 0; i < 3; i += 1) a[i * 2] = i; p(a[3]); p(a[4])", "0\n2\n"},
        // Counting loops whose variable or bound the body changes.
        ProgramCase{"var i, n; n = 10; for (i = 0; i < n - 1; i += 1) n -= 1; p(i); p(n)", "5\n5\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 10; i += 1) { i += 2; n += 1 } p(i); p(n)", "12\n4\n"},
        ProgramCase{"var i, n; n = 3; for (i = 0; i < n + 0; i += 1) if (i == 1) n = \"a\"",
                    "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var i; for (i = 0; i < 3; i += 1) i = \"s\"", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, n; n = 4; for (i = 0; i <= n * 2; i += 3) { if (i == 3) continue; p(i) } p(i)",
                    "0\n6\n9\n"},
        ProgramCase{"var i, n; for (i = 0; i < n; i += 1) {}", "error: Unknown variable n\n"},
        // Counting loops whose single assignment the loop runs directly: each
        // body shape on reals, then a string, a missing variable or a bad
        // index in it, which take the general path and its words.
        ProgramCase{"var i, s, k; s = 0; k = 2; for (i = 0; i < 6; i += k) s = (s + i * 3) mod 7; p(s); p(i)", "4\n6\n"},
        ProgramCase{"var i, s; s = \"a\"; for (i = 0; i < 3; i += 1) s = s + 1", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, s; for (i = 0; i <= 2; i += 1) s = i * 2; p(s)", "4\n"},
        ProgramCase{"var i, s; s = 0; for (i = 0; i <= 4; i += 1) s += i * i; p(s)", "30\n"},
        ProgramCase{"var i, s; s = \"a\"; for (i = 0; i < 2; i += 1) s += i * 1", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, t; for (i = 0; i < 2; i += 1) t += i * 2", "error: Unknown variable t\n"},
        ProgramCase{"var s, i; s = \"x\"; for (i = 0; i < 2; i += 1) s += chr(97 + i); p(s)", "xab\n"},
        ProgramCase{"var a, i, k; k = 2; for (i = 0; i < 6; i += 1) a[i] = 0; for (i = 2; i < 6; i += k) a[i] = 1;"
                    "p(a[3]); p(a[4]); p(a)",
                    "0\n1\n0\n"},
        ProgramCase{"var a, i; a[1] = \"s\"; for (i = 0; i < 3; i += 1) a[i] = 1; p(a[1] + 1)", "2\n"},
        ProgramCase{"var a, i; for (i = 31998; i < 32001; i += 1) a[i] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"var a, i, s; for (i = 0; i < 3; i += 1) a[i] = i * 2; p(a[2]); s = \"a\"; for (i = 0; i < 3; i += 1) a[i] = s + i",
                    "4\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"var a, i, j; for (i = 0; i < 2; i += 1) for (j = 0; j < 2; j += 1) a[i, j] = i * 10 + j; p(a[1, 1]); p(a[1, 0])",
                    "11\n10\n"},
        ProgramCase{"var a, b, i; a[0, 0] = 1; for (i = 0; i < 2; i += 1) b[1, i] = a[0, i] + 1",
                    "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var a; a[2] = 5; p(a); p(a[1])", "0\n0\n"},
        // Loops whose body is a block run its statements themselves.
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 5; i += 1) { n += i; if (i == 3) { p(n); exit } } p(0)", "6\n"},
        ProgramCase{"var j; j = 5; while (j > 0) { j -= 2; p(j); if (j < 2) { zz += 1 } }",
                    "3\n1\nerror: Unknown variable zz\n"},
        ProgramCase{"var i, j; for (i = 0; i < 3; i += 1) {} j = 0; while (j < 2) { j += 1; } p(i); p(j)", "3\n2\n"},
        // Variables of self, other and global, combined in their stores.
        ProgramCase{"n = 1; n += 2; n *= 3; p(n); n -= 0.5; p(n); n /= 2; p(n); n |= 6; p(n)", "9\n8.50\n4.25\n6\n"},
        ProgramCase{"n += 1", "error: Unknown variable n\n"},
        ProgramCase{"n = \"a\"; n += \"b\"; p(n); n += 1", "ab\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"n = 1; n /= 0", "error: Division by 0.\n"},
        ProgramCase{"n = 1; n += zz", "error: Unknown variable zz\n"},
        ProgramCase{"globalvar g; g = 2; g += 3; p(global.g); global.h = 1; global.h -= 3; p(global.h)", "5\n-2\n"},
        ProgramCase{"other.n = 1; other.n += 2; p(other.n); (100002).n *= 2; p(other.n); p(n)",
                    "3\n6\nerror: Unknown variable n\n"},
        ProgramCase{"other.n = 1; with (other) { n += 1; other.m = n } p(m); p(other.n)", "2\n2\n"}));

// Calls into scripts and execute_string. Writes a called script makes to its arguments stay with
// it: argument0 is still 7 after setarg. execute_string gets its own argument values and leaves
// the caller's argument0 at 0. A failure inside a called script or string is reported with its
// source line and a caret, and the calling program carries on to print 1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Program,
    ::testing::Values(
        ProgramCase{"p(fact(10))", "3628800\n"},
        ProgramCase{"argument0 = 7; a = setarg(1, 2); p(a); p(argument0)", "2\n7\n"},
        ProgramCase{"p(lastcall())", "5\n"},
        ProgramCase{"p(execute_string(\"return argument0 + 1\", 5)); p(argument0)", "6\n0\n"},
        ProgramCase{"p(script_execute(fact, 5)); p(script_execute(99)); p(1)",
                    "120\n0\n1\nreport: Trying to execute non-existing script.\n"},
        ProgramCase{"p(script_execute(bad)); p(1)",
                    "ERROR\n1\nreport: In script bad:\rError in code at line 1:\r   return zz\r         ^\r"
                    "at position 8: Unknown variable zz\n"},
        ProgramCase{"execute_string(\"x = \"); p(1)",
                    "1\nreport: COMPILATION ERROR in string to be executed\rError in code at line 1:\r   x = \r"
                    "     ^\rat position 4: Unexpected symbol in expression.\n"},
        ProgramCase{"execute_string(\"p(zz)\"); p(1)",
                    "1\nreport: Error in code at line 1:\r   p(zz)\r    ^\rat position 3: Unknown variable zz\n"},
        ProgramCase{"execute_string(); p(execute_string(\"p(argument1)\", 1, 2))", "2\n0\n"},
        ProgramCase{"set_program_priority(0); p(1)", "1\n"},
        // Argument slots a call does not fill hold 0, whatever an earlier
        // call on the same frame left there.
        ProgramCase{"p(arg2(1, 2, 3)); p(arg2(1))", "3\n0\n"},
        ProgramCase{"p(poke()); p(arg2(1)); x = string_format(1, 2, 3); y = arg2(1); p(y)", "9\n0\n0\n"}));

// `mod` and `div` of whole numbers take a shortcut without a division; its
// results must be those of the operator rules to the last bit, the sign of
// a zero included, for every kind of operand on either side of its limits.
TEST(Interpreter, ModAndDivAgreeWithTheOperatorRules) {
  RuntimeFixture fixture;
  // The operands travel through var locals a and b, so the script compiles the local-by-local form
  // of a mod b; divvar is the div counterpart.
  fixture.runtime.scripts.Add("modvar", "var a, b; a = argument0; b = argument1; return a mod b");
  fixture.runtime.scripts.Add("divvar", "var a, b; a = argument0; b = argument1; return a div b");
  // mod7 and divm3 use a constant right operand instead, one positive and one negative. The checks
  // at the end of the loops must pass exactly 7 and -3 to match.
  fixture.runtime.scripts.Add("mod7", "var a; a = argument0; return a mod 7");
  fixture.runtime.scripts.Add("divm3", "var a; a = argument0; return a div -3");
  // Scripts are appended, so the four just added are numbered Count() - 4 upward in the order
  // added: first is modvar, first + 1 divvar, first + 2 mod7 and first + 3 divm3.
  const int32_t first = fixture.runtime.scripts.Count() - 4;
  // Each script is compiled before any call, and the ASSERT stops the test if one fails to
  // compile.
  for (int32_t s = first; s < first + 4; ++s) ASSERT_TRUE(fixture.runtime.Compile(*fixture.runtime.scripts.Unit(s)));
  // Fixed left operands: both signed zeros, values next to multiples of 3 and 7 (6, 7, 20, -21),
  // fractions, and both sides of the 32-bit limits (2147483647 and 2147483648, each signed).
  std::vector<double> lefts = {0.0, -0.0, 1, -1, 6, -6, 7, -7, 20, -21, 3.5, -3.5, 1e9, -1e9, 2147483647.0,
                               -2147483647.0, 2147483648.0, -2147483648.0, 1e15, 0.1};
  // Fixed divisors: both signs, fractions, and 4194303 and 4194304, which lie on either side of
  // the top of the range the random divisors are drawn from.
  std::vector<double> rights = {1, -1, 2, 3, -3, 7, -7, 1000007, 4194303, 4194304, -4194303, 0.5, 2.5, 1e9, 0.1};
  // A fixed seed produces the same operands on every run, so any failure repeats.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    // The 32-bit unsigned draw wraps into int32_t and so spans the whole signed 32-bit range,
    // negatives included.
    lefts.push_back(static_cast<double>(static_cast<int32_t>(random())));
    // random() % 8388608 lies in 0 .. 8388607, and subtracting 4194304 moves it to -4194304 ..
    // 4194303. A zero divisor can come up, and expect handles it by requiring both sides to fail.
    rights.push_back(static_cast<double>(static_cast<int32_t>(random() % 8388608) - 4194304));
  }
  // Whole multiples of a divisor and their neighbours, where a quotient
  // taken by multiplying with 1 / r could land one off.
  for (double r : {3.0, 7.0, 1000007.0, 4194303.0}) {
    // The largest k keeps k * r at or below 2147483647. For r = 3, k is 715827882 and k * r is
    // 2147483646, so adding d = 1 reaches the 32-bit limit exactly.
    for (double k : {1.0, 2.0, 511.0, std::floor(2147483647.0 / r)}) {
      for (double d : {-1.0, 0.0, 1.0}) {
        lefts.push_back(k * r + d);
        // Each neighbour is added with both signs, since the quotient of a negative left operand
        // is truncated toward zero as well.
        lefts.push_back(-(k * r + d));
      }
    }
  }
  // Runs one script on l and r and checks the result against ApplyBinary for the same operator
  // token, which serves as the reference rule.
  auto expect = [&](int32_t script, int32_t op, double l, double r) {
    // The two values become the script's argument0 and argument1, and the count of 2 passed to
    // CallScript below matches them.
    RValue args[2] = {RValue(l), RValue(r)};
    RValue got;
    RValue wanted;
    // ApplyBinary signals an error, such as a zero divisor, by returning non-null. In that case
    // the script call must fail too, and nothing more is compared.
    const bool failed = ApplyBinary(op, args[0], args[1], wanted) != nullptr;
    const bool ran = fixture.runtime.interpreter.CallScript(script, fixture.self, fixture.other, args, 2, got);
    // A fatal assertion inside this lambda returns from the lambda only, so the loops below go on
    // to the next pair.
    ASSERT_EQ(ran, !failed) << l << " " << r;
    if (failed) return;
    ASSERT_TRUE(got.IsReal());
    // EXPECT_EQ on doubles compares exactly, so the shortcut must agree to the last bit.
    EXPECT_EQ(got.Real(), wanted.Real()) << l << (op == tok::kMod ? " mod " : " div ") << r;
    // Checked separately because -0.0 == 0.0 is true; a result of 0 with the wrong sign would
    // otherwise pass.
    EXPECT_EQ(std::signbit(got.Real()), std::signbit(wanted.Real())) << l << " " << r;
  };
  // 416 left operands (20 fixed, 300 random, 96 near multiples) against 315 divisors, with two
  // operators each, gives 262080 script calls in this loop.
  for (double l : lefts) {
    for (double r : rights) {
      expect(first, tok::kMod, l, r);
      expect(first + 1, tok::kDiv, l, r);
    }
    // The constant-divisor scripts take only l and ignore the r passed here; r is passed only so
    // the reference computation uses the same 7 and -3 as the scripts.
    expect(first + 2, tok::kMod, l, 7);
    expect(first + 3, tok::kDiv, l, -3);
  }
}

// A script reads its own arguments after a nested call, however many
// slots the nested call filled or wrote.
TEST(Interpreter, ArgumentSlotsSurviveNestedCalls) {
  RuntimeFixture fixture;
  // arg2(9, 8, 7) yields 7 and poke() yields 9, as the Scripts suite shows for their outputs, so r
  // is 16. two(3, 4) must therefore return 3 * 100 + 4 + 16 = 320, which holds only if argument0
  // and argument1 still hold 3 and 4 after both nested calls.
  fixture.runtime.scripts.Add("two", "var r; r = arg2(9, 8, 7) + poke(); return argument0 * 100 + argument1 + r");
  // deep(n, m) returns deep(n - 1, m + 1) + n, ending with m. So deep(10, 0) is 10 from the
  // innermost call plus 1 + 2 + ... + 10 = 55, which makes 65.
  fixture.runtime.scripts.Add("deep", "if (argument0 <= 0) return argument1; return deep(argument0 - 1, argument1 + 1) + argument0");
  const int32_t first = fixture.runtime.scripts.Count() - 2;
  for (int32_t s = first; s < first + 2; ++s) ASSERT_TRUE(fixture.runtime.Compile(*fixture.runtime.scripts.Unit(s)));
  // p(argument0) printing 0 shows that the top-level program's own argument slot is untouched by
  // the calls it made.
  EXPECT_EQ(fixture.Run("p(two(3, 4)); p(argument0); p(deep(10, 0))"), "320\n0\n65\n");
}

TEST(Interpreter, ScriptErrorsNameEveryScriptLevel) {
  RuntimeFixture fixture;
  // outer calls bad, whose failure is shown in the Scripts suite; the report should wrap it once
  // for each script level.
  fixture.runtime.scripts.Add("outer", "return bad()");
  // The unit just added is the last one, at Count() - 1.
  CCode* outer = fixture.runtime.scripts.Unit(fixture.runtime.scripts.Count() - 1);
  ASSERT_TRUE(fixture.runtime.Compile(*outer));
  // The printed output is ignored; only the recorder's message is checked. It names the outermost
  // script first and ends each level with \r.
  fixture.Run("outer()");
  EXPECT_TRUE(fixture.runtime.recorder.Message().starts_with("In script outer:\rIn script bad:\rError in code"))
      << fixture.runtime.recorder.Message();
}

TEST(Interpreter, EndlessRecursionIsAnError) {
  RuntimeFixture fixture;
  RValue value;
  // forever is expected to fail on depth alone; the value passed in is not checked.
  std::string output = fixture.Run("forever(0)", &value);
  EXPECT_EQ(output, "error: Recursion too deep\n");
  // The frames of the failed calls are given back: calls work as before.
  EXPECT_EQ(fixture.Run("p(fact(3))"), "6\n");
}

// The value a program yields. The first return ends the program with its value, so the result is
// 3. Without a return, the last call used as a statement sets the value, and a later assignment
// does not replace it. Calls inside a for header leave the value at 0, and so does an empty
// program.
TEST(Interpreter, ValueOfAProgram) {
  struct Case {
    const char* source;
    RValue value;
  };
  for (const Case& c : {Case{"return 3; return 4", RValue(3.0)}, Case{"string(2); a = 1", RValue("2")},
                        Case{"a = 1", RValue(0.0)}, Case{"for (string(1); 0; string(2)) {}", RValue(0.0)},
                        Case{"return \"x\" + \"y\"", RValue("xy")}, Case{"", RValue(0.0)}}) {
    // A fresh fixture for each case, so no value carries over from one program to the next.
    RuntimeFixture fixture;
    RValue value;
    fixture.Run(c.source, &value);
    EXPECT_EQ(value, c.value) << c.source;
  }
}

// A unit compiled as CodeSort::kExpression is a single expression whose value becomes the result.
// It may call scripts, and an empty expression yields 0.
TEST(Interpreter, ExpressionUnits) {
  RuntimeFixture fixture;
  for (auto [source, expected] : {std::pair{"2 * 3", 6.0}, {"fact(4)", 24.0}, {"", 0.0}}) {
    CCode unit(source, CodeSort::kExpression);
    ASSERT_TRUE(fixture.runtime.Compile(unit));
    RValue value;
    // Executed with the fixture's own self and other instances, as the programs in the suites are.
    EXPECT_TRUE(fixture.runtime.interpreter.Execute(fixture.self, fixture.other, unit, value));
    EXPECT_EQ(value, RValue(expected)) << source;
  }
}

TEST(Interpreter, UninitialisedAsZero) {
  RuntimeFixture fixture;
  // With kAsZero, the reads that fail elsewhere in this file give 0 instead: an element past the
  // row's end, an unknown variable, an unset var local and a read through noone. z += 2 then
  // starts from 0 and yields 2.
  fixture.runtime.uninitialised = Uninitialised::kAsZero;
  EXPECT_EQ(fixture.Run("x2[2] = 1; p(x2[5]); p(y2); var l; p(l); z += 2; p(z); p(noone.q)"), "0\n0\n0\n2\n0\n");
}

// Execute returns false and records an internal error rather than running. This happens for a unit
// that was never compiled and for a nil self instance. Messages are compared after passing them
// through RuntimeFixture::Words.
TEST(Interpreter, InternalErrors) {
  RuntimeFixture fixture;
  CInterpreter& interpreter = fixture.runtime.interpreter;
  RValue value;
  CCode uncompiled("x = 1", CodeSort::kProgram);
  EXPECT_FALSE(interpreter.Execute(fixture.self, fixture.other, uncompiled, value));
  EXPECT_EQ(RuntimeFixture::Words(fixture.runtime.recorder.Message()), "Internal Error: Executing non-compiled code.");
  // This unit is compiled first, so the nil instance is the only fault the second call can find.
  CCode program("x = 1", CodeSort::kProgram);
  ASSERT_TRUE(fixture.runtime.Compile(program));
  EXPECT_FALSE(interpreter.Execute(nullptr, fixture.other, program, value));
  EXPECT_EQ(RuntimeFixture::Words(fixture.runtime.recorder.Message()), "Internal Error: Executing code for nil instance.");
}

TEST(Interpreter, ExecuteAndReportClearsTheError) {
  RuntimeFixture fixture;
  CCode program("p(zz)", CodeSort::kProgram);
  ASSERT_TRUE(fixture.runtime.Compile(program));
  RValue value;
  // ExecuteAndReport still returns false for the runtime error. Afterwards the recorder no longer
  // holds a failure, the form shows exactly one message and the reporter notes that an error
  // occurred.
  EXPECT_FALSE(fixture.runtime.interpreter.ExecuteAndReport(fixture.self, fixture.other, program, value));
  EXPECT_FALSE(fixture.runtime.recorder.Failed());
  ASSERT_EQ(fixture.form.shown.size(), 1u);
  EXPECT_TRUE(fixture.reporter.ErrorOccurred());
}

TEST(Interpreter, HugeStringsAreRefused) {
  RuntimeFixture fixture;
  // 1000000000 copies of "ab" would make 2000000000 characters, so the operator refuses the
  // multiplication and stops the program with an error.
  EXPECT_EQ(fixture.Run("s = \"ab\"; n = 1000000000; p(n * s)"), "error: Resulting string is too long.\n");
  // string_repeat refuses the same length but does not stop the program: its result prints as 0
  // and the refusal arrives as a report.
  EXPECT_EQ(fixture.Run("p(string_repeat(\"ab\", 1000000000))"),
            "0\nreport: Resulting string is too long.\n");
}

}  // namespace
