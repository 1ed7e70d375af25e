#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "code/Variable_Class.h"
#include "code/Variable_Main.h"
#include "data/Support_Stream.h"

using namespace brixel::code;
using brixel::data::CStream;
using brixel::data::StreamError;

namespace {

constexpr int32_t kA = 100000;

int32_t K(int32_t i, int32_t j) { return i * kArrayRowLength + j; }

// Reads an element strictly, as a string for easy comparison: "-" when missing.
std::string Read(const CVariableList& list, int32_t id, int32_t k) {
  const RValue* value = list.Lookup(id, k);
  if (!value) return "-";
  return value->IsString() ? "'" + value->Str() + "'" : std::to_string(value->Real());
}

}  // namespace

TEST(RValue, StringsAreSharedAndCopiedOnWrite) {
  RValue a("abc");
  RValue b = a;
  EXPECT_EQ(&a.Str(), &b.Str());  // one shared text
  b.MutableStr() += "d";
  EXPECT_EQ(a.Str(), "abc");
  EXPECT_EQ(b.Str(), "abcd");
  a = b;
  a = a;  // self-assignment keeps the text alive
  EXPECT_EQ(a.Str(), "abcd");
  b.SetReal(2);
  EXPECT_EQ(a.Str(), "abcd");
  EXPECT_TRUE(b.IsReal());
  EXPECT_EQ(RValue().Real(), 0.0);
  EXPECT_FALSE(RValue("1") == RValue(1.0));
  EXPECT_EQ(RValue(std::string_view("a\0b", 3)).Str().size(), 3u);  // byte strings
}

// Strings whose last value went away are handed out again: a text made
// afterwards never shows in a string still alive, long texts and texts
// written in place keep their own, and strings freed on another thread than
// the one that made them are fine (the sanitizers watch the rest).
TEST(RValue, StringsHandedOutAgainNeverShareText) {
  std::vector<RValue> alive;
  for (int round = 0; round < 3; ++round) {
    std::vector<RValue> passing;
    for (int i = 0; i < 100; ++i) {
      passing.emplace_back(std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26)));
      if (i % 3 == 0) alive.push_back(passing.back());
    }
    passing.clear();
    RValue copy = alive[static_cast<size_t>(round)];
    copy.MutableStr() += "!";
    alive.push_back(copy);
  }
  size_t at = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; i += 3) {
      EXPECT_EQ(alive[at++].Str(), std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26)));
    }
    EXPECT_EQ(alive[at++].Str(), alive[static_cast<size_t>(round)].Str() + "!");
  }
  std::vector<RValue> made;
  for (int i = 0; i < 50; ++i) made.emplace_back(std::to_string(i));
  std::thread([&made] { made.clear(); }).join();
  std::thread([&made] { for (int i = 0; i < 50; ++i) made.emplace_back(std::string_view("t")); }).join();
  made.clear();
  EXPECT_EQ(RValue("u").Str(), "u");
}

TEST(RValue, RoundToInt32TiesToEvenAndSaturates) {
  EXPECT_EQ(RoundToInt32(1.5), 2);
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(-2.5), -2);
  EXPECT_EQ(RoundToInt32(0.49), 0);
  EXPECT_EQ(RoundToInt32(1e300), INT32_MAX);
  EXPECT_EQ(RoundToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(RoundToInt32(std::nan("")), 0);
}

TEST(VariableList, ArrayIndexRule) {
  CVariableList list;
  list.Set(kA, 3, 5.0);  // a[3]
  EXPECT_EQ(Read(list, kA, 1), "0.000000");
  EXPECT_EQ(Read(list, kA, 2), "0.000000");
  EXPECT_EQ(Read(list, kA, 0), "0.000000");  // the plain slot stays 0
  EXPECT_EQ(Read(list, kA, 4), "-");

  list.Set(kA + 1, K(2, 5), 1.0);  // b[2,5]
  EXPECT_EQ(Read(list, kA + 1, K(1, 0)), "-");  // rows 0 and 1 stay empty
  EXPECT_EQ(Read(list, kA + 1, K(2, 0)), "0.000000");
  EXPECT_EQ(Read(list, kA + 1, K(0, 5)), "-");

  list.Set(kA + 2, 0, 7.0);  // c = 7: c, c[0] and c[0,0] are one slot
  EXPECT_EQ(Read(list, kA + 2, K(0, 0)), "7.000000");
  list.Set(kA + 2, K(0, 4), RValue("x"));  // c[0,4] is c[4]
  EXPECT_EQ(Read(list, kA + 2, 4), "'x'");
  list.Set(kA + 2, K(1, 0), 9.0);  // c[1,0] is distinct from every c[j]
  EXPECT_EQ(Read(list, kA + 2, K(1, 0)), "9.000000");
  EXPECT_EQ(Read(list, kA + 2, 0), "7.000000");
  EXPECT_EQ(Read(list, kA + 9, 0), "-");
}

TEST(VariableList, GetAppliesTheUninitialisedSetting) {
  CVariableList list;
  RValue out("keep");
  EXPECT_FALSE(list.Get(kA, 0, out, Uninitialised::kNotFound));
  EXPECT_EQ(out.Str(), "keep");
  EXPECT_TRUE(list.Get(kA, 5, out, Uninitialised::kAsZero));
  EXPECT_EQ(out, RValue(0.0));
  EXPECT_EQ(list.Count(), 0);  // reading never creates
}

TEST(VariableList, ManyVariablesKeepFirstWriteOrderAndFindEveryId) {
  CVariableList list;
  for (int32_t i = 0; i < 1000; ++i) list.Set(kA + (i * 7919) % 1000, 0, double(i));
  list.Declare(kA + 5);  // exists already: no new entry
  ASSERT_EQ(list.Count(), 1000);
  for (int32_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(list.At(i).id, kA + (i * 7919) % 1000);
    EXPECT_EQ(list.Lookup(kA + (i * 7919) % 1000, 0)->Real(), double(i));
  }
  CVariableList copy;
  copy.Assign(list);
  list.Set(kA, 0, -1.0);
  EXPECT_EQ(copy.Lookup(kA, 0)->Real(), 0.0);  // deep copy
  copy.Clear();
  EXPECT_EQ(copy.Lookup(kA + 1, 0), nullptr);
}

TEST(VariableList, SavedFormRoundTripsAndRejectsOtherVersions) {
  CVariableList list;
  list.Set(kA + 1, 0, RValue("text"));
  list.Set(kA, K(2, 3), 4.5);
  list.Declare(7);
  CStream stream;
  list.Save(stream);

  stream.Seek(0);
  CVariableList loaded;
  loaded.Set(kA + 9, 0, 1.0);  // loading clears first
  loaded.Load(stream);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.At(0).id, kA + 1);
  EXPECT_EQ(loaded.At(2).id, 7);
  EXPECT_EQ(Read(loaded, kA + 1, 0), "'text'");
  EXPECT_EQ(Read(loaded, kA, K(2, 3)), "4.500000");
  EXPECT_EQ(loaded.At(1).Rows().size(), 3u);
  EXPECT_EQ(Read(loaded, kA + 9, 0), "-");

  CStream old;
  old.WriteInt(439);
  old.WriteInt(1);
  old.Seek(0);
  loaded.Load(old);
  EXPECT_EQ(loaded.Count(), 0);

  CStream lying;  // claims more variables than the data holds
  lying.WriteInt(CVariableList::kVersion);
  lying.WriteInt(1000000);
  lying.Seek(0);
  EXPECT_THROW(loaded.Load(lying), StreamError);
}

TEST(VariableNames, BuiltInsFirstThenUsersInFirstMetOrder) {
  CVariableNames names;
  EXPECT_EQ(names.AddBuiltIn("x"), 0);
  EXPECT_EQ(names.AddBuiltIn("y"), 1);
  EXPECT_EQ(names.Id("speed_up"), 100000);
  EXPECT_EQ(names.Id("y"), 1);
  EXPECT_EQ(names.Id("X"), 100001);  // case-sensitive
  EXPECT_EQ(names.Id("speed_up"), 100000);
  EXPECT_EQ(names.Name(1), "y");
  EXPECT_EQ(names.Name(100001), "X");
  EXPECT_EQ(names.Name(2), "<unknown built-in variable>");
  EXPECT_EQ(names.Name(100002), "<unknown variable>");
  for (int i = 2; i < kMaxBuiltInVariables; ++i) {
    std::string name = "v";
    name += std::to_string(i);
    ASSERT_TRUE(names.AddBuiltIn(name));
  }
  EXPECT_FALSE(names.AddBuiltIn("one_too_many"));
  EXPECT_EQ(names.FindBuiltIn("one_too_many"), -1);
}

TEST(GlobalStore, DeclaredFlagsGrowAndSurviveSaving) {
  CGlobalStore store;
  store.DeclareGlobal(5);  // built-in ids are never declared global
  EXPECT_FALSE(store.IsDeclaredGlobal(5));
  store.DeclareGlobal(kA + 20000);  // beyond the first 10000 flags
  EXPECT_TRUE(store.IsDeclaredGlobal(kA + 20000));
  EXPECT_FALSE(store.IsDeclaredGlobal(kA + 20001));
  EXPECT_FALSE(store.IsDeclaredGlobal(kA + 50000));
  EXPECT_NE(store.Lookup(kA + 20000, 0), nullptr);  // declared with the real 0
  store.Set(kA, 0, RValue("g"));

  CStream stream;
  store.Save(stream);
  stream.Seek(0);
  CGlobalStore loaded;
  loaded.Load(stream);
  EXPECT_TRUE(loaded.IsDeclaredGlobal(kA + 20000));
  EXPECT_EQ(loaded.Lookup(kA, 0)->Str(), "g");
  EXPECT_EQ(stream.Remaining(), 0u);

  CStream other;  // another version: the store stays as it was
  other.WriteInt(699);
  other.Seek(0);
  loaded.Load(other);
  EXPECT_TRUE(loaded.IsDeclaredGlobal(kA + 20000));
  EXPECT_EQ(loaded.Lookup(kA, 0)->Str(), "g");

  CStream cut(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end() - 3));
  EXPECT_THROW(loaded.Load(cut), StreamError);  // a damaged save leaves it whole too
  EXPECT_EQ(loaded.Lookup(kA, 0)->Str(), "g");

  loaded.Reset();
  EXPECT_FALSE(loaded.IsDeclaredGlobal(kA + 20000));
  EXPECT_EQ(loaded.Lookup(kA, 0), nullptr);
}

TEST(LocalStore, ReadsFailUntilTheFirstWrite) {
  CLocalStore local(2);
  RValue out;
  EXPECT_FALSE(local.Get(1, 0, out, Uninitialised::kNotFound));
  EXPECT_TRUE(local.Get(1, 0, out, Uninitialised::kAsZero));
  EXPECT_EQ(local.Lookup(1, 0), nullptr);
  local.Set(1, 2, 3.0);
  ASSERT_NE(local.Lookup(1, 0), nullptr);  // an element write brings the variable about
  EXPECT_EQ(*local.Lookup(1, 0), RValue(0.0));
  EXPECT_TRUE(local.Get(1, 2, out, Uninitialised::kNotFound));
  EXPECT_EQ(out.Real(), 3.0);
  EXPECT_FALSE(local.Get(0, 0, out, Uninitialised::kNotFound));  // the other slot is still unwritten
  EXPECT_EQ(local.Slot(2, 0), nullptr);                          // no such slot
  EXPECT_EQ(local.Slot(0, -1), nullptr);
}

// The shortcuts' reads and writes answer only for reals: a missing variable
// and a string are refused and left as they are.
TEST(LocalStore, RealAccessRefusesMissingVariablesAndStrings) {
  CLocalStore local(3);
  double real = 7;
  EXPECT_FALSE(local.PlainReal(0, real));
  EXPECT_FALSE(local.ReplaceReal(0, 5.0));
  EXPECT_EQ(local.Lookup(0, 0), nullptr);  // still missing
  EXPECT_EQ(local.RealElement(0, 0, 0), nullptr);
  EXPECT_EQ(local.RealElement(0, 0, 4), nullptr);

  local.Set(1, 0, RValue("text"));
  EXPECT_FALSE(local.PlainReal(1, real));
  EXPECT_FALSE(local.ReplaceReal(1, 5.0));
  EXPECT_EQ(local.Lookup(1, 0)->Str(), "text");
  EXPECT_EQ(local.RealElement(1, 0, 0), nullptr);

  local.Set(2, 0, 2.5);
  local.Set(2, 3, RValue("s"));
  local.Set(2, 32001, 4.0);
  EXPECT_TRUE(local.PlainReal(2, real));
  EXPECT_EQ(real, 2.5);
  EXPECT_TRUE(local.ReplaceReal(2, 6.0));
  EXPECT_EQ(local.Lookup(2, 0)->Real(), 6.0);
  EXPECT_EQ(local.RealElement(2, 0, 3), nullptr);  // a string element
  EXPECT_EQ(local.RealElement(2, 0, 9), nullptr);  // beyond the row
  ASSERT_NE(local.RealElement(2, 1, 1), nullptr);
  EXPECT_EQ(local.RealElement(2, 1, 1)->Real(), 4.0);
}
