// The choosers' filters, patterns, folder listings, start folders and colours.
#include <gtest/gtest.h>

#include "system/Dialog_Files.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

TEST(FileChooser, FiltersFromTheGamesText) {
  // The text alternates names and pattern lists split by '|'. Patterns split on ';' are trimmed,
  // and empty ones are dropped. A missing list means *, an empty name takes the pattern text, and
  // text with no filter at all gives All files with *.
  struct Case {
    const char* text;
    std::vector<RFileFilter> filters;
  } cases[] = {
      {"Text files|*.txt;*.log|All files|*.*", {{"Text files", {"*.txt", "*.log"}}, {"All files", {"*.*"}}}},
      {"", {{"All files", {"*"}}}},
      {"Levels", {{"Levels", {"*"}}}},
      {"|*.lvl", {{"*.lvl", {"*.lvl"}}}},
      {"Maps| *.map ; ;*.MAP |", {{"Maps", {"*.map", "*.MAP"}}}},
      {"||||", {{"All files", {"*"}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.text), c.filters) << c.text;
}

TEST(FileChooser, Patterns) {
  // Matching ignores case and must cover the whole name. ? takes exactly one character, *.* also
  // matches a name without a dot, and an empty pattern matches nothing.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"level1.txt", "*.txt", true}, {"LEVEL1.TXT", "*.txt", true}, {"level1.txt.bak", "*.txt", false},
      {"readme", "*.*", true},       {"a.b.c", "*.c", true},         {"ab", "a?", true},
      {"a", "a?", false},            {"abcabd", "*abd", true},      {"", "*", true},
      {"x", "", false},              {"aaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileChooser, FolderListingAndStart) {
  testing::ScratchFolder scratch;
  scratch.Write("b.txt");
  scratch.Write("A.TXT");
  scratch.Write("c.png");
  scratch.Write(".hidden.txt");
  scratch.Write("Saves/slot1.sav");
  scratch.Write("maps/m.txt");
  const RFileFilter text{"Text", {"*.txt"}};
  // Folders come before files, each sorted ignoring case (maps before Saves), and dot files are
  // left out. Passing true lists folders only, and a missing folder lists nothing.
  EXPECT_EQ(ListFolder(scratch.Path(), &text, false),
            (std::vector<RFolderEntry>{{"maps", true}, {"Saves", true}, {"A.TXT", false}, {"b.txt", false}}));
  EXPECT_EQ(ListFolder(scratch.Path(), nullptr, true), (std::vector<RFolderEntry>{{"maps", true}, {"Saves", true}}));
  EXPECT_TRUE(ListFolder(scratch.Path() / "missing", nullptr, false).empty());

  // The scratch folder is the working directory, as here / "Saves" shows. The start folder is the
  // name's folder part, found ignoring case with backslash as separator; an empty or unknown
  // folder gives the working directory.
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(ChooserStartFolder(""), here);
  EXPECT_EQ(ChooserStartFolder("SAVES"), here / "Saves");
  EXPECT_EQ(ChooserStartFolder("saves\\new.sav"), here / "Saves");
  EXPECT_EQ(ChooserStartFolder("nowhere\\x.sav"), here);
}

TEST(ColourChooser, ColoursRoundTrip) {
  for (int32_t colour : {0x000000, 0xFFFFFF, 0x0000FF, 0x123456, 0x808080}) {
    float rgb[3];
    ColourToRgb(colour, rgb);
    EXPECT_EQ(RgbToColour(rgb), colour);
  }
  // Components are expected to be held within 0 to 1, and red lands in the low byte, so this gives
  // 0x0000FF.
  float red[3] = {1.5f, 0, -1};
  EXPECT_EQ(RgbToColour(red), 0x0000FF);
}

}  // namespace
}  // namespace brixel::system
