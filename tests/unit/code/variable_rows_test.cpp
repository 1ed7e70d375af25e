// A variable finds the elements of its first row (a one-dimensional array)
// without going through its rows: the place it keeps for them must follow
// every change of the rows. Each case changes the rows one way (a row that
// grows, a copy, a move of the list's variables, a load) and then reads and
// writes one-dimensional elements on both sides.
#include <gtest/gtest.h>

#include <string>

#include "code/Variable_Class.h"
#include "data/Support_Stream.h"

using namespace brixel::code;
using brixel::data::CStream;

namespace {

constexpr int32_t kA = 100000;

// Elements 0 .. count - 1 of variable kA, "-" for a missing one.
std::string Row(const CVariableList& list, int32_t count) {
  std::string text;
  for (int32_t k = 0; k < count; ++k) {
    const RValue* value = list.Lookup(kA, k);
    text += value ? std::to_string(static_cast<int>(value->Real())) : "-";
    text += ' ';
  }
  return text;
}

TEST(VariableRows, FirstRowFollowsEveryChange) {
  CVariableList list;
  list.Set(kA, 1, 1.0);
  for (int32_t k = 2; k < 200; ++k) list.Set(kA, k, k);  // the row grows and moves
  EXPECT_EQ(Row(list, 4), "0 1 2 3 ");
  EXPECT_EQ(list.Lookup(kA, 199)->Real(), 199.0);
  EXPECT_EQ(list.Lookup(kA, 200), nullptr);
  list.Set(kA, 2 * kArrayRowLength + 1, 5.0);  // a second dimension leaves the first row where it is
  EXPECT_EQ(Row(list, 3), "0 1 2 ");

  CVariableList copy;
  copy.Assign(list);
  copy.Set(kA, 1, 7.0);
  list.Set(kA, 2, 8.0);
  EXPECT_EQ(Row(list, 3), "0 1 8 ");
  EXPECT_EQ(Row(copy, 3), "0 7 2 ");

  // Many variables after kA: the list's store of them grows and moves kA.
  for (int32_t id = kA + 1; id < kA + 100; ++id) list.Set(id, 3, 1.0);
  EXPECT_EQ(Row(list, 3), "0 1 8 ");
  list.Set(kA, 1, 9.0);
  EXPECT_EQ(Row(list, 3), "0 9 8 ");

  CStream stream;
  list.Save(stream);
  stream.Seek(0);
  CVariableList loaded;
  loaded.Load(stream);
  EXPECT_EQ(Row(loaded, 4), "0 9 8 3 ");
  loaded.Set(kA, 250, 4.0);
  EXPECT_EQ(Row(loaded, 3), "0 9 8 ");
  EXPECT_EQ(loaded.Lookup(kA, 250)->Real(), 4.0);
}

}  // namespace
