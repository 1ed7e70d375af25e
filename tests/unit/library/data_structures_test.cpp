// The ds_ functions, run as game code: each case is a program and the
// debug output it prints (p(x) prints string(x)), followed by the errors it
// reported.
#include <gtest/gtest.h>

#include <string>

#include "code/Function_Main.h"
#include "code/Function_Signatures.h"
#include "code/runtime_env.h"

using brixel::code::testing::RuntimeFixture;

namespace {

// One parameter: a game program and everything it must leave in the captured output, its debug
// lines first and then its reports, each group in the order the calls made them.
struct RunCase {
  // Points at a string literal, which lives for the whole test run, so the case table needs no
  // owned strings.
  const char* source;
  // Compared whole, so an extra or missing report fails the case just as a wrong printed value
  // does.
  const char* output;
};

// gtest picks this overload to name a failing parameter, so a failure shows the program rather
// than the struct's raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.source; }

// Each INSTANTIATE_TEST_SUITE_P below adds its cases under its own prefix, and all of them run
// through the one Output test.
class DataStructures : public ::testing::TestWithParam<RunCase> {};

// A fresh RuntimeFixture per case makes indices start over in every program. Traced on the first
// Tables case: stacks a, b and c take 0, 1 and 2; destroying b frees 1, so the next stack gets 1;
// the list and the grid have tables of their own and start at 0; and the stack after that takes 3.
TEST_P(DataStructures, Output) {
  RuntimeFixture fixture;
  // The fixture's Run returns the printed lines and the reports together, which is what the
  // expected text holds.
  EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
}

// Pasted after the debug lines by literal concatenation, once per failing call. In the second
// Tables case the destroyed list still answers ds_list_size with 0 but reports it; ds_list_add and
// the second destroy each report; and ds_list_create takes the freed slot 0 again. That gives 0, 0
// and three reports.
#define MISSING "report: Data structure with index does not exist.\n"
// A damaged text is reported, while another kind's header, a text too short for a header or a
// number in place of a text is passed over without a report. In the damaged stack case all seven
// reads fail, so the stack still holds its single 9; in the queue, grid and map case all seven
// fail as well, leaving sizes 0, 1 and 0.
#define DAMAGED "report: Trying to read a data structure from a damaged string.\n"

// Indices: per-kind tables, lowest free slot first, missing structures.
INSTANTIATE_TEST_SUITE_P(
    Tables, DataStructures,
    ::testing::Values(
        RunCase{"a = ds_stack_create(); b = ds_stack_create(); c = ds_stack_create(); ds_stack_destroy(b);"
                "p(ds_stack_create()); p(ds_list_create()); p(ds_stack_create()); p(ds_grid_create(1, 1))",
                "1\n0\n3\n0\n"},
        RunCase{"s = ds_list_create(); ds_list_add(s, 7); ds_list_destroy(s); p(ds_list_size(s)); ds_list_add(s, 1);"
                "ds_list_destroy(s); p(ds_list_create())",
                "0\n0\n" MISSING MISSING MISSING},
        // Index arguments round ties to even; out-of-table indices are missing too.
        RunCase{"s = ds_stack_create(); ds_stack_push(0.5, 4); p(ds_stack_top(0.4)); ds_stack_push(-1, 1);"
                "ds_stack_push(1.5, 1); p(ds_queue_size(0))",
                "4\n0\n" MISSING MISSING MISSING},
        RunCase{"a = ds_list_create(); ds_list_copy(a, 3); ds_list_copy(3, a); ds_map_copy(0, 0);"
                "g = ds_grid_create(2, 2); ds_grid_set_grid_region(g, 5, 0, 0, 1, 1, 0, 0); p(1)",
                "1\n" MISSING MISSING MISSING MISSING},
        // Every kind reports a missing structure in every function, and gives 0.
        RunCase{"p(ds_queue_dequeue(0)); p(ds_map_find_first(0)); p(ds_priority_find_min(0));"
                "p(ds_grid_width(0)); p(ds_stack_write(0)); ds_list_read(0, \"\")",
                "0\n0\n0\n0\n0\n" MISSING MISSING MISSING MISSING MISSING MISSING}));

// The stack case pushes 1, "a" and 3 and pops 3, a and 1; a pop or a top on the empty stack gives
// 0 without a report. In the queue case head and tail are 1 and 3, the dequeues give 1, b and 3
// and then 0, and the empty queue's head and tail are 0. After 40 enqueues of 0 to 39 and 30
// dequeues, 30 to 39 remain: head 30, tail 39, size 10. Copies are independent: pushing to and
// clearing the source leaves the copy's single 1.
INSTANTIATE_TEST_SUITE_P(
    StacksAndQueues, DataStructures,
    ::testing::Values(
        RunCase{"s = ds_stack_create(); p(ds_stack_empty(s)); ds_stack_push(s, 1); ds_stack_push(s, \"a\");"
                "ds_stack_push(s, 3); p(ds_stack_size(s)); p(ds_stack_top(s)); p(ds_stack_pop(s)); p(ds_stack_pop(s));"
                "p(ds_stack_pop(s)); p(ds_stack_pop(s)); p(ds_stack_top(s)); p(ds_stack_empty(s))",
                "1\n3\n3\n3\na\n1\n0\n0\n1\n"},
        RunCase{"s = ds_stack_create(); ds_stack_push(s, 1); t = ds_stack_create(); ds_stack_copy(t, s);"
                "ds_stack_push(s, 2); ds_stack_clear(s); p(ds_stack_size(s)); p(ds_stack_size(t)); p(ds_stack_top(t))",
                "0\n1\n1\n"},
        RunCase{"q = ds_queue_create(); p(ds_queue_empty(q)); ds_queue_enqueue(q, 1); ds_queue_enqueue(q, \"b\");"
                "ds_queue_enqueue(q, 3); p(ds_queue_head(q)); p(ds_queue_tail(q)); p(ds_queue_dequeue(q));"
                "p(ds_queue_size(q)); p(ds_queue_dequeue(q)); p(ds_queue_dequeue(q)); p(ds_queue_dequeue(q));"
                "p(ds_queue_head(q)); p(ds_queue_tail(q)); p(ds_queue_empty(q))",
                "1\n1\n3\n1\n2\nb\n3\n0\n0\n0\n1\n"},
        // The text form shows end, head and the storage length: 16 slots per step.
        RunCase{"q = ds_queue_create(); ds_queue_enqueue(q, 1); ds_queue_enqueue(q, 2); ds_queue_dequeue(q);"
                "p(string_copy(ds_queue_write(q), 1, 32)); p(string_length(ds_queue_write(q)))",
                "C9000000020000000100000010000000\n544\n"},
        // 17 enqueues and 17 dequeues compact the queue to head = end = 0.
        RunCase{"q = ds_queue_create(); repeat (17) ds_queue_enqueue(q, 1); repeat (17) ds_queue_dequeue(q);"
                "p(string_copy(ds_queue_write(q), 1, 32)); ds_queue_enqueue(q, 5); p(ds_queue_head(q))",
                "C9000000000000000000000020000000\n5\n"},
        // Compaction keeps the live elements in order.
        RunCase{"q = ds_queue_create(); for (i = 0; i < 40; i += 1) ds_queue_enqueue(q, i);"
                "repeat (30) ds_queue_dequeue(q); p(string_copy(ds_queue_write(q), 1, 32)); p(ds_queue_head(q));"
                "p(ds_queue_tail(q)); p(ds_queue_size(q))",
                "C9000000130000000900000030000000\n30\n39\n10\n"},
        RunCase{"q = ds_queue_create(); ds_queue_enqueue(q, 1); r = ds_queue_create(); ds_queue_copy(r, q);"
                "ds_queue_clear(q); p(ds_queue_size(q)); p(ds_queue_write(q)); p(ds_queue_dequeue(r))",
                "0\nC9000000000000000000000000000000\n1\n"}));

// First case traced: the adds give [1, 2]; inserting "x" at 0 gives [x, 1, 2]; inserting at 3, the
// size, appends 9; positions 5 and -1 are ignored; replacing at 1 gives [x, 10, 2, 9] and position
// 4 is ignored; deleting at 2 gives [x, 10, 9], and the other deletes are ignored. None of the
// ignored calls reports. A missing position reads as 0 and a missing value's index as -1. Sorting
// with 0.4 sorts descending, so 0.4 counts as false, and with precision 0.5 the equal 1.2 and 1
// keep their order ascending but swap descending.
INSTANTIATE_TEST_SUITE_P(
    Lists, DataStructures,
    ::testing::Values(
        RunCase{"l = ds_list_create(); ds_list_add(l, 1); ds_list_add(l, 2); ds_list_insert(l, 0, \"x\");"
                "ds_list_insert(l, 3, 9); ds_list_insert(l, 5, 7); ds_list_insert(l, -1, 7); ds_list_replace(l, 1, 10);"
                "ds_list_replace(l, 4, 7); ds_list_delete(l, 2); ds_list_delete(l, 3); ds_list_delete(l, -1);"
                "for (i = 0; i < ds_list_size(l); i += 1) p(ds_list_find_value(l, i)); p(ds_list_find_value(l, 3));"
                "p(ds_list_find_value(l, -1)); p(ds_list_find_index(l, 9)); p(ds_list_find_index(l, \"x\"));"
                "p(ds_list_find_index(l, \"y\"))",
                "x\n10\n9\n0\n0\n2\n0\n-1\n"},
        // Reals come before strings; strings compare as bytes, case-sensitive.
        RunCase{"l = ds_list_create(); ds_list_add(l, 3); ds_list_add(l, \"b\"); ds_list_add(l, 1); ds_list_add(l, \"a\");"
                "ds_list_add(l, \"B\"); ds_list_add(l, \"ab\"); ds_list_sort(l, true);"
                "for (i = 0; i < 6; i += 1) p(ds_list_find_value(l, i)); ds_list_sort(l, 0.4);"
                "for (i = 0; i < 6; i += 1) p(ds_list_find_value(l, i))",
                "1\n3\nB\na\nab\nb\nb\nab\na\nB\n3\n1\n"},
        // Ascending sorts keep equal elements in order, descending sorts reverse them.
        RunCase{"ds_set_precision(0.5); l = ds_list_create(); ds_list_add(l, 1.2); ds_list_add(l, 1); ds_list_add(l, 3);"
                "ds_list_sort(l, 1); p(ds_list_find_value(l, 0)); p(ds_list_find_value(l, 1));"
                "ds_list_sort(l, 0); p(ds_list_find_value(l, 0)); p(ds_list_find_value(l, 1)); p(ds_list_find_value(l, 2))",
                "1.20\n1\n3\n1\n1.20\n"},
        // The shuffle draws two positions per swap, count x 8 times, from the shared generator.
        RunCase{"l = ds_list_create(); for (i = 0; i < 6; i += 1) ds_list_add(l, i); random_set_seed(7);"
                "ds_list_shuffle(l); s = \"\"; for (i = 0; i < 6; i += 1) s += string(ds_list_find_value(l, i)); p(s);"
                "e = ds_list_create(); ds_list_shuffle(e); p(ds_list_size(e))",
                "320541\n0\n"},
        RunCase{"l = ds_list_create(); ds_list_add(l, 1); m = ds_list_create(); ds_list_copy(m, l); ds_list_clear(l);"
                "p(ds_list_empty(l)); p(ds_list_size(m)); ds_list_copy(m, m); p(ds_list_size(m))",
                "1\n1\n1\n"}));

// Comparison precision: absolute, default 1e-8; 0 means a relative 1e-12.
INSTANTIATE_TEST_SUITE_P(
    Precision, DataStructures,
    ::testing::Values(
        RunCase{"l = ds_list_create(); ds_list_add(l, 1.005); p(ds_list_find_index(l, 1)); ds_set_precision(0.01);"
                "p(ds_list_find_index(l, 1)); ds_set_precision(0.001); p(ds_list_find_index(l, 1))",
                "-1\n0\n-1\n"},
        RunCase{"l = ds_list_create(); ds_list_add(l, 1); p(ds_list_find_index(l, 1.000000001));"
                "p(ds_list_find_index(l, 1.0000001)); ds_set_precision(-0.5); p(ds_list_find_index(l, 1.5));"
                "p(ds_list_find_index(l, 1.6))",
                "0\n-1\n0\n-1\n"},
        RunCase{"ds_set_precision(0); l = ds_list_create(); ds_list_add(l, 1000000000000); ds_list_add(l, 1);"
                "p(ds_list_find_index(l, 1000000000000.5)); p(ds_list_find_index(l, 1000000000002));"
                "p(ds_list_find_index(l, 1 + 0.0000000000001)); p(ds_list_find_index(l, 1.00001))",
                "0\n-1\n1\n-1\n"},
        // The precision reaches map keys too.
        RunCase{"ds_set_precision(0.1); m = ds_map_create(); ds_map_add(m, 1, \"one\"); p(ds_map_find_value(m, 1.05));"
                "p(ds_map_exists(m, 1.2))",
                "one\n0\n"}));

// Duplicate keys are kept: after two adds of key 5 the size is 2, and find_value, replace and
// delete all act on the first pair, so "second" shows once the first is deleted. ds_map_replace on
// a key no longer present adds nothing, as the map's emptiness afterwards shows. With keys 1, 3
// and 5, find_previous(9) gives 5 and find_next(2) gives 3, so an absent key is placed between its
// neighbours; past either end the result is 0. In the reuse case the second 3 follows the first,
// so stepping from 3 reaches 4 and 31 is never printed.
INSTANTIATE_TEST_SUITE_P(
    Maps, DataStructures,
    ::testing::Values(
        RunCase{"m = ds_map_create(); ds_map_add(m, 5, \"first\"); ds_map_add(m, 5, \"second\"); p(ds_map_size(m));"
                "p(ds_map_find_value(m, 5)); ds_map_replace(m, 5, \"new\"); p(ds_map_find_value(m, 5));"
                "ds_map_delete(m, 5); p(ds_map_find_value(m, 5)); p(ds_map_size(m)); ds_map_delete(m, 5);"
                "p(ds_map_exists(m, 5)); ds_map_replace(m, 5, 1); p(ds_map_empty(m))",
                "2\nfirst\nnew\nsecond\n1\n0\n1\n"},
        RunCase{"m = ds_map_create(); ds_map_add(m, 5, 50); ds_map_add(m, 1, 10); ds_map_add(m, 3, 30);"
                "p(ds_map_find_next(m, 3)); p(ds_map_find_previous(m, 9)); p(ds_map_find_previous(m, 0));"
                "p(ds_map_find_previous(m, 3)); p(ds_map_find_next(m, 5)); p(ds_map_find_next(m, 2));"
                "p(ds_map_find_first(m)); p(ds_map_find_last(m)); p(ds_map_find_value(m, 4))",
                "5\n5\n0\n1\n0\n3\n1\n5\n0\n"},
        // String keys sort after real keys.
        RunCase{"m = ds_map_create(); ds_map_add(m, \"b\", 1); ds_map_add(m, 2, 2); ds_map_add(m, \"a\", 3);"
                "p(ds_map_find_first(m)); p(ds_map_find_last(m)); p(ds_map_find_next(m, 2)); p(ds_map_find_previous(m, \"a\"));"
                "p(ds_map_find_value(m, \"a\")); e = ds_map_create(); p(ds_map_find_first(e)); p(ds_map_find_last(e));"
                "p(ds_map_find_next(e, 1)); p(ds_map_find_previous(e, 1))",
                "2\nb\na\n2\n3\n0\n0\n0\n0\n"},
        // A map large enough for the searches to halve their range.
        RunCase{"m = ds_map_create(); for (i = 0; i < 100; i += 1) { k = (i * 37) mod 100; ds_map_add(m, k, k * 2); }"
                "ok = 1; for (i = 0; i < 100; i += 1) { if (ds_map_find_value(m, i) != i * 2) ok = 0;"
                "if (i < 99 && ds_map_find_next(m, i) != i + 1) ok = 0; if (i > 0 && ds_map_find_previous(m, i) != i - 1) ok = 0; }"
                "p(ok); p(ds_map_find_first(m)); p(ds_map_find_last(m)); p(ds_map_find_next(m, 41.5));"
                "p(ds_map_find_previous(m, 41.5)); ds_map_delete(m, 50); p(ds_map_exists(m, 50)); p(ds_map_size(m))",
                "1\n0\n99\n42\n41\n0\n99\n"},
        // Pairs added after deletions take the deleted pairs' room: the order
        // of keys, equal keys included, their values and the text form stay right.
        RunCase{"m = ds_map_create(); for (i = 1; i <= 5; i += 1) ds_map_add(m, i, i * 10); ds_map_delete(m, 2);"
                "ds_map_delete(m, 4); ds_map_add(m, 0, \"zero\"); ds_map_add(m, 3, 31); ds_map_add(m, 4, 41);"
                "k = ds_map_find_first(m); s = \"\"; repeat (5) { s += string(k) + \"=\" + string(ds_map_find_value(m, k)) + \" \";"
                "k = ds_map_find_next(m, k); } p(s); p(ds_map_size(m)); ds_map_delete(m, 3); p(ds_map_find_value(m, 3));"
                "n = ds_map_create(); ds_map_read(n, ds_map_write(m)); p(ds_map_write(n) == ds_map_write(m));"
                "p(ds_map_find_last(n)); p(ds_map_find_value(n, 0))",
                "0=zero 1=10 3=30 4=41 5=50 \n6\n31\n1\n5\nzero\n"},
        RunCase{"m = ds_map_create(); ds_map_add(m, 1, 2); n = ds_map_create(); ds_map_copy(n, m); ds_map_clear(m);"
                "p(ds_map_size(m)); p(ds_map_find_value(n, 1))",
                "0\n2\n"}));

// In the second case all priorities are 1: find_max gives a, the lowest position; deleting a moves
// c, the last pair, into position 0, so find_max and delete_max then give c before b. In the third
// case find_priority and change_priority act on the first pair with value 10, its priority 5
// becoming 8, while find_max still gives 10 through the other pair at 9. Changing or deleting the
// absent value 30 changes nothing, and its priority reads as 0. The emptied queue's find_min gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    PriorityQueues, DataStructures,
    ::testing::Values(
        // delete_min takes the lowest position among equal priorities; the
        // last pair moves into its place.
        RunCase{"q = ds_priority_create(); ds_priority_add(q, \"a\", 2); ds_priority_add(q, \"b\", 1);"
                "ds_priority_add(q, \"c\", 1); p(ds_priority_delete_min(q)); p(ds_priority_size(q));"
                "p(string_copy(ds_priority_write(q), 1, 16)); p(ds_priority_find_min(q)); p(ds_priority_find_max(q))",
                "b\n2\nF501000002000000\nc\na\n"},
        RunCase{"q = ds_priority_create(); ds_priority_add(q, \"a\", 1); ds_priority_add(q, \"b\", 1);"
                "ds_priority_add(q, \"c\", 1); p(ds_priority_find_max(q)); ds_priority_delete_value(q, \"a\");"
                "p(ds_priority_find_max(q)); p(ds_priority_delete_max(q)); p(ds_priority_delete_max(q));"
                "p(ds_priority_delete_max(q)); p(ds_priority_find_min(q)); p(ds_priority_empty(q))",
                "a\nc\nc\nb\n0\n0\n1\n"},
        RunCase{"q = ds_priority_create(); ds_priority_add(q, 10, 5); ds_priority_add(q, 20, 7); ds_priority_add(q, 10, 9);"
                "p(ds_priority_find_priority(q, 10)); ds_priority_change_priority(q, 10, 8); p(ds_priority_find_priority(q, 10));"
                "p(ds_priority_find_max(q)); ds_priority_change_priority(q, 30, 1); p(ds_priority_find_priority(q, 30));"
                "ds_priority_delete_value(q, 30); p(ds_priority_size(q)); r = ds_priority_create(); ds_priority_copy(r, q);"
                "ds_priority_clear(q); p(ds_priority_size(q)); p(ds_priority_delete_min(r)); p(ds_priority_find_min(q))",
                "5\n8\n10\n0\n3\n0\n20\n0\n"},
        // Priorities are values: strings rank above reals.
        RunCase{"q = ds_priority_create(); ds_priority_add(q, 1, \"x\"); ds_priority_add(q, 2, 100);"
                "p(ds_priority_find_max(q)); p(ds_priority_find_min(q))",
                "1\n2\n"}));

// Out-of-grid writes are ignored and reads give 0, both without a report; in the first case cell
// (2, 1) goes 5, then + 2 = 7, then × 3 = 21. A region or disk with no real cell gives a maximum
// of -100000000, a minimum of 100000000 and a mean of 0. Radius 1 around (2, 2) covers 5 cells;
// radius 1.5 around (0, 0) covers 4, the diagonal lying at about 1.41, so the sum goes 5 + 40 =
// 45. The limit is 4096 × 4096 = 16777216 cells: 4097 × 4096 = 16781312 is refused.
INSTANTIATE_TEST_SUITE_P(
    Grids, DataStructures,
    ::testing::Values(
        RunCase{"g = ds_grid_create(3, 2); p(ds_grid_width(g)); p(ds_grid_height(g)); ds_grid_set(g, 2, 1, 5);"
                "ds_grid_set(g, 3, 0, 9); ds_grid_set(g, -1, 0, 9); p(ds_grid_get(g, 2, 1)); p(ds_grid_get(g, 0, 0));"
                "p(ds_grid_get(g, 3, 1)); p(ds_grid_get(g, 0, 2)); ds_grid_add(g, 2, 1, 2); ds_grid_multiply(g, 2, 1, 3);"
                "p(ds_grid_get(g, 2, 1))",
                "3\n2\n5\n0\n0\n0\n21\n"},
        // Add mixes as set; strings append; multiply leaves strings alone.
        RunCase{"g = ds_grid_create(2, 1); ds_grid_add(g, 0, 0, \"s\"); p(ds_grid_get(g, 0, 0)); ds_grid_add(g, 0, 0, \"t\");"
                "p(ds_grid_get(g, 0, 0)); ds_grid_multiply(g, 0, 0, 4); p(ds_grid_get(g, 0, 0)); ds_grid_add(g, 0, 0, 4);"
                "p(ds_grid_get(g, 0, 0)); ds_grid_multiply(g, 1, 0, \"x\"); p(ds_grid_get(g, 1, 0))",
                "s\nst\nst\n4\n0\n"},
        // Set takes the value's kind and part; the cell keeps its other part, and the text form shows it.
        RunCase{"g = ds_grid_create(1, 1); ds_grid_set(g, 0, 0, \"ab\"); ds_grid_set(g, 0, 0, 2); p(ds_grid_get(g, 0, 0));"
                "p(ds_grid_write(g)); h = ds_grid_create(0, 0); ds_grid_read(h, ds_grid_write(g)); p(ds_grid_write(h));"
                "ds_grid_clear(g, 2); p(ds_grid_write(g))",
                "2\n590200000100000001000000000000000000000000000040020000006162\n"
                "590200000100000001000000000000000000000000000040020000006162\n"
                "59020000010000000100000000000000000000000000004000000000\n"},
        RunCase{"g = ds_grid_create(4, 3); ds_grid_set_region(g, 3, 2, 1, 1, 2); ds_grid_add_region(g, 0, 0, 9, 0, 1);"
                "ds_grid_multiply_region(g, 1, 1, 1, 2, 10); ds_grid_set(g, 2, 2, \"s\"); p(ds_grid_get_sum(g, 0, 0, 3, 2));"
                "p(ds_grid_get_max(g, -5, -5, 9, 9)); p(ds_grid_get_min(g, 1, 1, 3, 2)); p(ds_grid_get_mean(g, 1, 1, 3, 2));"
                "p(ds_grid_get_sum(g, 5, 0, 9, 9)); p(ds_grid_get_max(g, 2, 2, 2, 2)); p(ds_grid_get_min(g, 2, 2, 2, 2));"
                "p(ds_grid_get_mean(g, 2, 2, 2, 2))",
                "50\n20\n2\n9.20\n0\n-100000000\n100000000\n0\n"},
        // The first equal cell in column order (x outer, y inner).
        RunCase{"g = ds_grid_create(3, 3); ds_grid_set(g, 1, 2, 7); ds_grid_set(g, 2, 0, 7); ds_grid_set(g, 2, 1, \"k\");"
                "p(ds_grid_value_exists(g, 0, 0, 2, 2, 7)); p(ds_grid_value_x(g, 0, 0, 2, 2, 7)); p(ds_grid_value_y(g, 2, 2, 0, 0, 7));"
                "p(ds_grid_value_x(g, 2, 0, 2, 2, \"k\")); p(ds_grid_value_y(g, 0, 0, 2, 2, \"k\"));"
                "p(ds_grid_value_exists(g, 0, 0, 0, 2, 7)); p(ds_grid_value_x(g, 0, 0, 0, 2, 7)); p(ds_grid_value_y(g, 0, 0, 2, 2, 8))",
                "1\n1\n2\n2\n1\n0\n0\n0\n"},
        // Disks: cells whose centre lies within r of (xm, ym), clipped to the grid.
        RunCase{"g = ds_grid_create(5, 5); ds_grid_set_disk(g, 2, 2, 1, 1); p(ds_grid_get_sum(g, 0, 0, 4, 4));"
                "ds_grid_add_disk(g, 0, 0, 1.5, 10); p(ds_grid_get_sum(g, 0, 0, 4, 4)); ds_grid_multiply_disk(g, 2.5, 2, 0.5, 3);"
                "p(ds_grid_get(g, 2, 2)); p(ds_grid_get(g, 3, 2)); p(ds_grid_get_disk_sum(g, 2, 2, 1));"
                "p(ds_grid_get_disk_max(g, 0, 0, 1)); p(ds_grid_get_disk_min(g, 2, 2, 1)); p(ds_grid_get_disk_mean(g, 2, 2, 1));"
                "p(ds_grid_value_disk_exists(g, 0, 0, 1.5, 10)); p(ds_grid_value_disk_x(g, 3, 2, 1, 3)); p(ds_grid_value_disk_y(g, 3, 2, 1, 3));"
                "p(ds_grid_value_disk_exists(g, 2, 2, 0.5, 10)); p(ds_grid_get_disk_max(g, 9, 9, 1)); p(ds_grid_get_disk_sum(g, 2, 2, -1))",
                "5\n45\n3\n3\n9\n10\n1\n1.80\n1\n2\n2\n0\n-100000000\n0\n"},
        // A copy within one grid reads every cell before it is overwritten, either way.
        RunCase{"g = ds_grid_create(5, 1); for (i = 0; i < 5; i += 1) ds_grid_set(g, i, 0, i);"
                "h = ds_grid_create(5, 1); ds_grid_copy(h, g); ds_grid_set_grid_region(g, g, 0, 0, 3, 0, 1, 0);"
                "ds_grid_set_grid_region(h, h, 4, 0, 1, 0, 0, 0); s = \"\"; t = \"\";"
                "for (i = 0; i < 5; i += 1) { s += string(ds_grid_get(g, i, 0)); t += string(ds_grid_get(h, i, 0)); } p(s); p(t)",
                "00123\n12344\n"},
        RunCase{"g = ds_grid_create(3, 3); for (i = 0; i < 9; i += 1) ds_grid_set(g, i mod 3, i div 3, i);"
                "ds_grid_add_grid_region(g, g, 0, 0, 1, 1, 1, 1); s = \"\"; for (i = 0; i < 9; i += 1) s += string(ds_grid_get(g, i mod 3, i div 3)) + \" \";"
                "p(s); ds_grid_multiply_grid_region(g, g, 2, 2, 2, 2, 0, 0); p(ds_grid_get(g, 0, 0))",
                "0 1 2 3 4 6 6 10 12 \n0\n"},
        // A negative target position cuts the source's left part; the target's edge cuts its right part.
        RunCase{"s = ds_grid_create(5, 1); for (i = 0; i < 5; i += 1) ds_grid_set(s, i, 0, i + 1);"
                "d = ds_grid_create(5, 2); ds_grid_set_grid_region(d, s, 0, 0, 4, 0, -2, 1);"
                "ds_grid_set_grid_region(d, s, 0, 0, 4, 0, 3, 0); ds_grid_set_grid_region(d, s, 0, 0, 4, 0, 5, 0);"
                "ds_grid_set_grid_region(d, s, 0, 0, 4, 0, 0, 2); r = \"\";"
                "for (y = 0; y < 2; y += 1) for (x = 0; x < 5; x += 1) r += string(ds_grid_get(d, x, y)); p(r)",
                "0001234500\n"},
        RunCase{"g = ds_grid_create(2, 2); ds_grid_set(g, 0, 1, 5); ds_grid_set(g, 1, 1, 6); ds_grid_resize(g, 3, 1);"
                "p(ds_grid_width(g)); p(ds_grid_height(g)); p(ds_grid_get(g, 0, 0)); p(ds_grid_get(g, 0, 1));"
                "ds_grid_resize(g, 1, 3); p(ds_grid_get(g, 0, 1)); p(ds_grid_get(g, 0, 2)); ds_grid_clear(g, \"z\");"
                "p(ds_grid_get(g, 0, 2)); h = ds_grid_create(1, 1); ds_grid_copy(h, g); p(ds_grid_height(h)); p(ds_grid_get(h, 0, 1))",
                "3\n1\n0\n0\n0\n0\nz\n3\nz\n"},
        RunCase{"g = ds_grid_create(3, 2); for (x = 0; x < 3; x += 1) for (y = 0; y < 2; y += 1) ds_grid_set(g, x, y, x * 10 + y);"
                "random_set_seed(3); ds_grid_shuffle(g); s = \"\"; for (x = 0; x < 3; x += 1) for (y = 0; y < 2; y += 1)"
                "s += string(ds_grid_get(g, x, y)) + \" \"; p(s); e = ds_grid_create(0, 4); ds_grid_shuffle(e); p(ds_grid_width(e))",
                "0 1 11 21 10 20 \n0\n"},
        // Negative sizes count as 0; a grid beyond 4096 x 4096 cells is refused.
        RunCase{"g = ds_grid_create(-3, 2); p(ds_grid_width(g)); p(ds_grid_height(g)); p(ds_grid_get(g, 0, 0));"
                "p(ds_grid_create(100000, 100000)); ds_grid_resize(g, 4097, 4096); p(ds_grid_width(g));"
                "ds_grid_resize(g, -1, 5); p(ds_grid_height(g)); ds_grid_set_region(g, 0, 0, 1000000000, 1000000000, 1); p(1)",
                "0\n2\n0\n-1\n0\n5\n1\n"
                "report: Trying to make a grid of more than 16777216 cells.\n"
                "report: Trying to make a grid of more than 16777216 cells.\n"}));

// The text forms: exact layouts, round trips, other kinds' texts and damaged texts.
INSTANTIATE_TEST_SUITE_P(
    TextForms, DataStructures,
    ::testing::Values(
        RunCase{"s = ds_stack_create(); p(ds_stack_write(s)); l = ds_list_create(); p(ds_list_write(l));"
                "m = ds_map_create(); p(ds_map_write(m)); q = ds_priority_create(); p(ds_priority_write(q));"
                "g = ds_grid_create(0, 0); p(ds_grid_write(g))",
                "6500000000000000\n2D01000000000000\n9101000000000000\nF501000000000000\n590200000000000000000000\n"},
        // Every part of a value is written: kind, real, length and bytes.
        RunCase{"s = ds_stack_create(); ds_stack_push(s, 1); ds_stack_push(s, \"AB\"); p(ds_stack_write(s))",
                "650000000200000000000000000000000000F03F00000000"
                "01000000000000000000000002000000" "4142\n"},
        RunCase{"m = ds_map_create(); ds_map_add(m, \"k\", -2); ds_map_add(m, 0.5, \"\"); p(ds_map_write(m))",
                "9101000002000000"
                "00000000000000000000E03F00000000" "010000000000000000000000010000006B"
                "01000000000000000000000000000000" "00000000" "00000000000000C0" "00000000\n"},
        RunCase{"q = ds_priority_create(); ds_priority_add(q, \"v\", 3); p(ds_priority_write(q))",
                "F501000001000000" "00000000" "0000000000000840" "00000000" "01000000000000000000000001000000" "76\n"},
        // Reading gives back exactly what was written, for every kind.
        RunCase{"s = ds_stack_create(); ds_stack_push(s, 1.5); ds_stack_push(s, \"x\"); t = ds_stack_create();"
                "ds_stack_read(t, ds_stack_write(s)); p(ds_stack_write(t) == ds_stack_write(s)); p(ds_stack_pop(t));"
                "q = ds_queue_create(); repeat (3) ds_queue_enqueue(q, \"e\"); ds_queue_dequeue(q); r = ds_queue_create();"
                "ds_queue_read(r, ds_queue_write(q)); p(ds_queue_write(r) == ds_queue_write(q)); p(ds_queue_size(r));"
                "l = ds_list_create(); ds_list_add(l, -0.25); ds_list_add(l, \"\"); k = ds_list_create();"
                "ds_list_read(k, ds_list_write(l)); p(ds_list_write(k) == ds_list_write(l)); p(ds_list_find_value(k, 0));"
                "m = ds_map_create(); ds_map_add(m, \"a\", 1); ds_map_add(m, 2, \"b\"); n = ds_map_create();"
                "ds_map_read(n, ds_map_write(m)); p(ds_map_write(n) == ds_map_write(m)); p(ds_map_find_value(n, 2));"
                "pq = ds_priority_create(); ds_priority_add(pq, \"v\", 4); ds_priority_add(pq, 7, 1); pr = ds_priority_create();"
                "ds_priority_read(pr, ds_priority_write(pq)); p(ds_priority_write(pr) == ds_priority_write(pq)); p(ds_priority_find_min(pr));"
                "g = ds_grid_create(2, 3); ds_grid_set(g, 1, 2, \"c\"); h = ds_grid_create(7, 7);"
                "ds_grid_read(h, ds_grid_write(g)); p(ds_grid_write(h) == ds_grid_write(g)); p(ds_grid_width(h)); p(ds_grid_get(h, 1, 2))",
                "1\nx\n1\n2\n1\n-0.25\n1\nb\n1\n7\n1\n2\nc\n"},
        // Lower-case digits read; a trailing single character is ignored.
        RunCase{"l = ds_list_create(); ds_list_read(l, \"2d0100000100000000000000000000000000f03f00000000F\");"
                "p(ds_list_size(l)); p(ds_list_find_value(l, 0))",
                "1\n1\n"},
        // Another kind's header, or a text too short for one, leaves the structure alone quietly.
        RunCase{"l = ds_list_create(); ds_list_add(l, 1); ds_list_read(l, \"6500000000000000\"); ds_list_read(l, \"\");"
                "ds_list_read(l, \"2D01\"); ds_list_read(l, 5); p(ds_list_size(l))",
                "1\n"},
        // Damaged texts leave the structure alone and say so.
        RunCase{"s = ds_stack_create(); ds_stack_push(s, 9); ds_stack_read(s, \"6500000001000000\");"
                "ds_stack_read(s, \"650000000100000002000000000000000000F03F00000000\");"
                "ds_stack_read(s, \"650000000100000000000000000000000000F03FFFFFFFFF\");"
                "ds_stack_read(s, \"650000000100000001000000000000000000000005000000414243\");"
                "ds_stack_read(s, \"65000000FFFFFF7F\"); ds_stack_read(s, \"65000000000000ZZ\"); ds_stack_read(s, \"65Z00000\");"
                "p(ds_stack_size(s)); p(ds_stack_top(s))",
                "1\n9\n" DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED},
        RunCase{"q = ds_queue_create(); ds_queue_read(q, \"C9000000000000000100000000000000\");"
                "ds_queue_read(q, \"C900000002000000000000000100000000000000000000000000000000000000\");"
                "ds_queue_read(q, \"C900000000000000FFFFFFFF00000000\"); g = ds_grid_create(1, 1);"
                "ds_grid_read(g, \"59020000FFFFFF7FFFFFFF7F\"); ds_grid_read(g, \"59020000FFFFFFFF00000000\");"
                "ds_grid_read(g, \"590200000100000002000000000000000000000000000000000000000\");"
                "m = ds_map_create(); ds_map_read(m, \"910100000100000000000000000000000000000000000000\");"
                "p(ds_queue_size(q)); p(ds_grid_height(g)); p(ds_map_size(m))",
                "0\n1\n0\n" DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED DAMAGED}));

// Structures belong to the run: a room change or restart keeps them, so a
// second program of the same runtime still finds them.
TEST(DataStructureTables, LastAcrossPrograms) {
  // Unlike the parameterised cases, both programs run in one fixture, so what the first makes is
  // still there for the second.
  RuntimeFixture fixture;
  // Nothing is printed and nothing is reported while the list is made and filled.
  EXPECT_EQ(fixture.Run("global.l = ds_list_create(); ds_list_add(global.l, \"kept\")"), "");
  // The second program reaches the list only through global.l, which the first program set.
  EXPECT_EQ(fixture.Run("p(ds_list_find_value(global.l, 0))"), "kept\n");
}

// Every ds_ name of the registry has its handler, and no handler lacks a name.
TEST(DataStructureTables, FamilyIsComplete) {
  using namespace brixel::code;
  // Counts the registry's names whose family unit is Function_Data_Structures, across all the
  // families.
  size_t names = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    if (std::string(family.unit) == "Function_Data_Structures") names += family.functions.size();
  }
  // Pins the family at 110 names, so adding or removing a ds_ function must change this number
  // too.
  EXPECT_EQ(names, 110u);
  // Together with the count above, this keeps the handler table and the registry's names at the
  // same size.
  EXPECT_EQ(DataStructureHandlers().size(), names);
  // No function of this unit may appear among the unsupported ones, so every registered ds_ name
  // has to be handled.
  for (const RUnsupportedFunction& function : UnsupportedFunctions()) EXPECT_NE(function.unit, "Function_Data_Structures");
}

}  // namespace
