// The project place of a code error ("at FILE:LINE:COLUMN") and the table
// of places a game carries after its data.
#include <gtest/gtest.h>

#include <string>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "data/Code_Origins.h"

namespace {

using brixel::code::CCode;
using brixel::code::CodeLocation;
using brixel::code::CodeSort;
using brixel::data::CCodeOrigins;
using brixel::data::CStream;
using brixel::data::RCodeOrigin;

struct PlaceCase {
  const char* source;
  int32_t position;  // 1-based, of the failing character
  const char* expected;
};

// The piece starts at line 4, column 8 of its file (inline after "code = ").
TEST(CodeLocation, CountsLinesAndColumnsAsAnEditorDoes) {
  const RCodeOrigin origin{"objects/obj_a.ini", 4, 8};
  const PlaceCase cases[] = {
      {"x = y", 5, "at objects/obj_a.ini:4:12"},       // the first line goes on from the key
      {"a = 1;\nb = c", 12, "at objects/obj_a.ini:5:5"},  // later lines start at column 1
      {"a = 1;\r\nb = c", 13, "at objects/obj_a.ini:5:5"},  // CR LF is one break
      {"a = 1;\rb = c", 12, "at objects/obj_a.ini:5:5"},    // and so is a lone CR
      {"a\n\n\nb", 7, "at objects/obj_a.ini:7:1"},
      {"x", 99, "at objects/obj_a.ini:4:8"},  // beyond the text: its last character
      {"s = \"\xc3\xa9\xe2\x82\xac\" + y", 15, "at objects/obj_a.ini:4:19"},  // a column is a character
      {"a\n\xc3\xa9\xc3\xa9z", 7, "at objects/obj_a.ini:5:3"},
  };
  for (const PlaceCase& c : cases) {
    CCode unit(c.source, CodeSort::kProgram);
    unit.SetOrigin(&origin);
    EXPECT_EQ(CodeLocation(unit, c.position), c.expected) << c.source;
  }
  CCode unplaced("x = y", CodeSort::kProgram);
  EXPECT_EQ(CodeLocation(unplaced, 5), "");
}

TEST(CodeErrorRecorder, AddsThePlaceAsTheLastLine) {
  const RCodeOrigin origin{"scripts/scr.brx", 1, 1};
  CCode unit("a = 1;\nb = 1 / \"x\";", CodeSort::kProgram);
  unit.SetOrigin(&origin);
  brixel::code::CCodeErrorRecorder recorder;
  recorder.Record(unit, 14, "Wrong type of arguments to /.");
  recorder.PrefixScript("scr");
  EXPECT_EQ(recorder.Message(),
            "In script scr:\rError in code at line 2:\r   b = 1 / \"x\";\r        ^\r"
            "at position 7: Wrong type of arguments to /.\rat scripts/scr.brx:2:7");
}

CCodeOrigins SomeOrigins() {
  CCodeOrigins origins;
  origins.Add(CCodeOrigins::ScriptKey(0), {"scripts/a.brx", 1, 1});
  origins.Add(CCodeOrigins::ObjectActionKey(2, 3, 0, 1, brixel::data::kActionProgram), {"objects/b.ini", 9, 8});
  return origins;
}

TEST(CodeOriginsTrailer, ReadsBackWhatWasAppended) {
  CStream game(std::vector<uint8_t>{1, 2, 3, 4, 5});
  SomeOrigins().AppendTrailer(game);
  const auto read = CCodeOrigins::ReadTrailer(game);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Count(), 2u);
  const RCodeOrigin* origin =
      read->Find(CCodeOrigins::ObjectActionKey(2, 3, 0, 1, brixel::data::kActionProgram));
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->file, "objects/b.ini");
  EXPECT_EQ(origin->line, 9);
  EXPECT_EQ(origin->column, 8);
  EXPECT_EQ(read->Find(CCodeOrigins::ScriptKey(1)), nullptr);
}

// A game without a trailer, or with a damaged one, has no places; none
// of them is an error.
TEST(CodeOriginsTrailer, NoneOrDamagedGivesNothing) {
  EXPECT_FALSE(CCodeOrigins::ReadTrailer(CStream()));
  EXPECT_FALSE(CCodeOrigins::ReadTrailer(CStream(std::vector<uint8_t>(100, 7))));
  CStream game(std::vector<uint8_t>(10, 0));
  SomeOrigins().AppendTrailer(game);
  const std::vector<uint8_t> whole = game.Bytes();
  for (size_t at : {size_t{10}, size_t{14}, whole.size() - 8, whole.size() - 5}) {
    CStream damaged(whole);
    damaged.Bytes()[at] ^= 0x5A;
    EXPECT_FALSE(CCodeOrigins::ReadTrailer(damaged)) << "byte " << at;
  }
  CStream cut(std::vector<uint8_t>(whole.begin() + 12, whole.end()));
  EXPECT_FALSE(CCodeOrigins::ReadTrailer(cut));
}

// Every number of the table is checked: places count from 1, and a place
// far down a file goes on counting past 2^31 instead of turning negative.
TEST(CodeOriginsTrailer, PlacesOutsideTheirRangeAreRefused) {
  const struct {
    int32_t line, column;
    bool read;
  } cases[] = {{1, 1, true}, {INT32_MAX, INT32_MAX, true}, {0, 1, false}, {1, 0, false}, {-5, 3, false},
               {INT32_MIN, 1, false}};
  for (const auto& c : cases) {
    CCodeOrigins origins;
    origins.Add(CCodeOrigins::ScriptKey(0), {"scripts/a.brx", c.line, c.column});
    CStream game(std::vector<uint8_t>(10, 0));
    origins.AppendTrailer(game);
    EXPECT_EQ(CCodeOrigins::ReadTrailer(game).has_value(), c.read) << c.line << ":" << c.column;
  }
  const RCodeOrigin far{"a.brx", INT32_MAX, INT32_MAX};
  EXPECT_EQ(brixel::data::OriginText(far, 1, 3), "a.brx:2147483647:2147483649");
  EXPECT_EQ(brixel::data::OriginText(far, 4, 2), "a.brx:2147483650:2");
}

// The table describes the game's code, so it is bounded by the game's size:
// one that inflates to far more than the game holds is damaged and not read
// (it would take that memory at every start).
TEST(CodeOriginsTrailer, ATableFarLargerThanItsGameIsNotRead) {
  CCodeOrigins origins;
  for (int32_t i = 0; i < 3000; ++i) origins.Add(CCodeOrigins::ScriptKey(i), {std::string(1000, 'f'), 1, 1});
  CStream small(std::vector<uint8_t>(1000, 0));
  origins.AppendTrailer(small);
  EXPECT_LT(small.Size(), size_t{100000});  // about 3 MB of table, compressed
  EXPECT_FALSE(CCodeOrigins::ReadTrailer(small));
  CStream large(std::vector<uint8_t>(size_t{1} << 20, 0));  // a game of 1 MB holds such a table
  origins.AppendTrailer(large);
  const auto read = CCodeOrigins::ReadTrailer(large);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Count(), 3000u);
}

}  // namespace
