// The file functions as game code calls them: binary and text files, files
// and folders, searches, file names, INI files and secure mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "code/runtime_env.h"
#include "system/File_Find.h"
#include "system/File_Ini.h"
#include "system/File_Text.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

using testing::ScratchFolder;

// The scratch folder is declared before the runtime, so it exists while the runtime runs and is
// removed only after the runtime is gone.
struct FileGame {
  ScratchFolder folder;
  code::testing::RuntimeFixture game;
  std::string Run(std::string_view source) { return game.Run(source); }
};

TEST(BinaryFiles, WriteSeekReadAndErrors) {
  FileGame t;
  // Bytes are stored modulo 256, so 322 becomes 66 and -1 becomes 255. Mode 2 opens the file
  // without emptying it: after seeking to 1, the reads give 66 and 255, and a third read past the
  // end gives 0 with a report. rewrite then empties the file. Reports are listed after all the
  // debug messages.
  EXPECT_EQ(t.Run(R"(
    f = file_bin_open("data.bin", 1);
    file_bin_write_byte(f, 65); file_bin_write_byte(f, 322); file_bin_write_byte(f, -1);
    show_debug_message(string(file_bin_size(f)) + " " + string(file_bin_position(f)));
    file_bin_close(f);
    f = file_bin_open("data.bin", 2);
    file_bin_seek(f, 1);
    a = file_bin_read_byte(f); b = file_bin_read_byte(f);
    show_debug_message(string(a) + " " + string(b) + " " + string(file_bin_read_byte(f)));
    file_bin_rewrite(f);
    show_debug_message(string(file_bin_size(f)));
    file_bin_close(f);
    file_bin_close(f);
    show_debug_message(string(file_bin_open("missing.bin", 0)));
  )"),
            "3 3\n66 255 0\n0\n-1\n"
            "report: Error reading byte.\n"
            "report: Trying to close unopened file.\n"
            "report: Error opening binary file.\n");
  // The rewrite left the file at zero bytes on disk as well.
  EXPECT_EQ(t.folder.Read("data.bin"), "");
  EXPECT_FALSE(t.folder.Exists("missing.bin"));  // reading never creates a file
}

TEST(BinaryFiles, TheThirtyThirdFileIsRefused) {
  FileGame t;
  // Handles run from 1 to 32 and the 33rd open is refused with -1. Closing handle 7 frees that
  // number, and the next open reuses it.
  EXPECT_EQ(t.Run(R"(
    for (i = 0; i < 32; i += 1) last = file_bin_open("f" + string(i), 1);
    show_debug_message(string(last) + " " + string(file_bin_open("extra", 1)));
    file_bin_close(7);
    show_debug_message(string(file_bin_open("again", 1)));
  )"),
            "32 -1\n7\nreport: Cannot open another file (maximum exceeded).\n");
}

TEST(BinaryFiles, AFolderIsNoFile) {
  FileGame t;
  std::filesystem::create_directory(t.folder.Path() / "dir");
  // Both openers refuse a folder, each giving -1 with its own report.
  EXPECT_EQ(t.Run(R"(show_debug_message(string(file_bin_open("dir", 0)) + string(file_text_open_read("dir"))))"),
            "-1-1\nreport: Error opening binary file.\nreport: Error opening file for reading.\n");
}

TEST(TextFiles, WriteThenReadBack) {
  FileGame t;
  // write_real puts a space before each number and prints six decimals unless the value is whole,
  // and writeln ends a line with \r\n. The append puts x straight after the last number. Reading
  // back gives "hello", with end of line reached, then 2.5, -1.25 and 3.
  EXPECT_EQ(t.Run(R"(
    f = file_text_open_write("t.txt");
    file_text_write_string(f, "hello"); file_text_writeln(f);
    file_text_write_real(f, 2.5); file_text_write_real(f, -1.25); file_text_writeln(f);
    file_text_write_real(f, 3);
    file_text_close(f);
    f = file_text_open_append("t.txt"); file_text_write_string(f, "x"); file_text_close(f);
    f = file_text_open_read("t.txt");
    s = file_text_read_string(f); e = file_text_eoln(f); file_text_readln(f);
    a = file_text_read_real(f); b = file_text_read_real(f); file_text_readln(f);
    c = file_text_read_real(f);
    show_debug_message(s + string(e) + " " + string(a) + " " + string(b) + " " + string(c) + " " + string(file_text_eof(f)));
    file_text_close(f);
    show_debug_message(string(file_text_open_read("none.txt")));
  )"),
            "hello1 2.50 -1.25 3 1\n-1\n");
  EXPECT_EQ(t.folder.Read("t.txt"), "hello\r\n 2.500000 -1.250000\r\n 3x");
}

TEST(TextFiles, ReadsEveryLineEndAndTheRealRule) {
  FileGame t;
  // One file mixes \n, \r and \r\n, and each one ends a line. The real reader skips spaces, takes
  // a comma as the decimal point and stops at x, so -3,5 gives -3.5 and read_string then returns
  // 9.
  t.folder.Write("lf.txt", "one\ntwo\rthree\r\n  -3,5x9\n");
  EXPECT_EQ(t.Run(R"(
    f = file_text_open_read("lf.txt");
    s = "";
    repeat (3) { s += file_text_read_string(f) + "|"; file_text_readln(f); }
    r = file_text_read_real(f);
    show_debug_message(s + string(r) + "|" + file_text_read_string(f));
  )"),
            "one|two|three|-3.50|9\n");
}

TEST(TextFiles, HandlesAndModes) {
  FileGame t;
  // Handle calls check both the handle and its mode. The file_open_write family works on one
  // implicit file and reports with its own wording. The two bad closes show up as a single report
  // in the expected output.
  EXPECT_EQ(t.Run(R"(
    f = file_text_open_write("w.txt");
    file_text_read_string(f);
    file_text_close(5);
    file_text_close(40);
    file_text_write_string(9, "x");
    file_write_string("x");
    file_read_string();
    file_open_write("old.txt"); file_write_string("a"); file_writeln(); file_write_real(7); file_close();
    file_open_read("old.txt"); show_debug_message(file_read_string()); file_readln();
    show_debug_message(string(file_read_real()) + string(file_eof())); file_close();
  )"),
            "a\n71\n"
            "report: File is not opened for reading.\n"
            "report: Trying to close unexisting text file.\n"
            "report: File is not opened for writing.\n"
            "report: File not opened for writing.\n"
            "report: File not opened for reading.\n");
}

TEST(TextFiles, RealForms) {
  // Whole values print without decimals and others with six. 0.0000001 rounds to 0 at six places
  // and so prints as whole. Each text must parse back to its value within 1e-6.
  const std::pair<double, const char*> cases[] = {
      {3, " 3"}, {2.5, " 2.500000"}, {-1.25, " -1.250000"}, {0.0000001, " 0"}, {12.000101, " 12.000101"}, {-7, " -7"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(TextReal(value), text);
    size_t at = 0;
    EXPECT_NEAR(ParseTextReal(TextReal(value), at), value, 1e-6) << text;
  }
}

TEST(FilesAndFolders, ExistDeleteRenameCopyCreate) {
  FileGame t;
  t.folder.Write("Data/Save1.TXT", "one");
  t.folder.Write("keep.txt", "keep");
  // Names match ignoring case, with backslash as a separator. file_exists gives 0 for a folder.
  // Renaming onto keep.txt is refused, so the second rename moves the copy instead.
  // directory_create makes every level, and file_delete leaves the folder data in place.
  EXPECT_EQ(t.Run(R"(
    show_debug_message(string(file_exists("data\save1.txt")) + string(directory_exists("DATA")) +
                       string(file_exists("data")) + string(file_exists("nothing")));
    file_copy("data\save1.txt", "copy.txt");
    file_rename("copy.txt", "keep.txt");
    file_rename("copy.txt", "moved.txt");
    directory_create("a\b\c");
    file_delete("data");
    file_delete("DATA\SAVE1.txt");
    show_debug_message(string(file_exists("moved.txt")) + string(directory_exists("a/b/c")) +
                       string(directory_exists("data")) + string(file_exists("data\save1.txt")));
  )"),
            "1100\n1110\n");
  EXPECT_EQ(t.folder.Read("keep.txt"), "keep");  // a rename never replaces a file
  EXPECT_EQ(t.folder.Read("moved.txt"), "one");
}

TEST(FilesAndFolders, SearchesAndAttributes) {
  FileGame t;
  for (const char* name : {"b.sav", "A.SAV", "c.txt", ".hidden.sav", "dir.sav/x"}) t.folder.Write(name);
  // A plain search lists regular files that are not hidden, sorted ignoring case. fa_directory and
  // fa_hidden add dir.sav and .hidden.sav. After the last name, file_find_next returns an empty
  // string. file_attributes gives 1 or 0 for the asked flag, and -1 for a missing file.
  EXPECT_EQ(t.Run(R"(
    s = file_find_first("*.sav", 0); while (s != "") { show_debug_message(s); s = file_find_next(); }
    file_find_close();
    s = file_find_first("*.SAV", fa_directory | fa_hidden); while (s != "") { show_debug_message(s); s = file_find_next(); }
    show_debug_message("[" + file_find_next() + "]");
    show_debug_message(file_find_first("?.tx*", 0));
    show_debug_message(string(file_attributes("dir.sav", fa_directory)) + string(file_attributes("c.txt", fa_directory)) +
                       string(file_attributes(".hidden.sav", fa_hidden)) + string(file_attributes("none", 255)));
  )"),
            "A.SAV\nb.sav\n.hidden.sav\nA.SAV\nb.sav\ndir.sav\n[]\nc.txt\n101-1\n");
}

TEST(FileNames, Parts) {
  struct Case {
    // Both separators count. The path keeps the trailing separator; dir drops it except at a drive
    // root such as C:\. The drive is C: or a \\server\share prefix. The extension comes from the
    // last dot of the file part only, so dir.d\file has none.
    const char *name, *file, *path, *dir, *drive, *ext;
  } cases[] = {
      {"C:\\games\\save.dat", "save.dat", "C:\\games\\", "C:\\games", "C:", ".dat"},
      {"C:\\save.dat", "save.dat", "C:\\", "C:\\", "C:", ".dat"},
      {"data/levels/one.lvl.txt", "one.lvl.txt", "data/levels/", "data/levels", "", ".txt"},
      {"\\\\server\\share\\x.ini", "x.ini", "\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share", ".ini"},
      {"noext", "noext", "", "", "", ""},
      {"dir.d\\file", "file", "dir.d\\", "dir.d", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameName(c.name), c.file) << c.name;
    EXPECT_EQ(FileNamePath(c.name), c.path) << c.name;
    EXPECT_EQ(FileNameDir(c.name), c.dir) << c.name;
    EXPECT_EQ(FileNameDrive(c.name), c.drive) << c.name;
    EXPECT_EQ(FileNameExt(c.name), c.ext) << c.name;
  }
  // ChangeExt likewise ignores dots in folder names, and it appends the extension when the name
  // has none.
  EXPECT_EQ(FileNameChangeExt("a\\b.c\\save.dat", ".bak"), "a\\b.c\\save.bak");
  EXPECT_EQ(FileNameChangeExt("a.d\\save", ".bak"), "a.d\\save.bak");
}

TEST(SecureMode, PlainNamesWriteAndOthersAreRefused) {
  FileGame t;
  t.game.runtime.secure_mode = true;
  // In secure mode only a plain name in the working folder may be written. Absolute, parent and
  // subfolder names get a secure-mode report instead. The fourth -1 is different: reading
  // sub\read.bin raises no secure-mode report and fails only because the file is missing.
  EXPECT_EQ(t.Run(R"(
    show_debug_message(string(file_text_open_write("plain.txt")) + " " + string(file_text_open_write("C:\x.txt")) + " " +
                       string(file_bin_open("..\x.bin", 1)) + " " + string(file_bin_open("sub\read.bin", 0)));
    file_text_close(1);  // a file written to is in place once closed
    file_delete("..\x"); file_rename("a", "b/c"); file_copy("a", "C:\b"); directory_create("d\e");
    file_text_open_append("/tmp/x");
    execute_program("true", "", 0);
    registry_write_string_ext("\Software\x", "a", "b");
  )"),
            "1 -1 -1 -1\n"
            "report: In secure mode you cannot write file C:\\x.txt\n"
            "report: In secure mode you cannot write file ..\\x.bin\n"
            "report: Error opening binary file.\n"
            "report: In Secure mode you cannot delete file ..\\x\n"
            "report: In Secure mode you cannot rename file a into b/c\n"
            "report: In Secure mode you cannot copy file a to C:\\b\n"
            "report: In Secure mode you cannot create directory d\\e\n"
            "report: In secure mode you cannot append to file /tmp/x\n"
            "report: In Secure mode you cannot execute program true\n"
            "report: In Secure mode you cannot write registry entries in \\Software\\x\n");
  EXPECT_TRUE(t.folder.Exists("plain.txt"));
}

TEST(IniFiles, KeepOtherLinesAndMatchIgnoringCase) {
  FileGame t;
  t.folder.Write("game.ini", "; settings\n[Video]\nWidth = 640\n\n[Sound]\nVolume=\"80\"\n");
  // Sections and keys match ignoring case, and quotes around a value are dropped. A rewritten key
  // keeps its original spelling and the text before '='. A new key goes at the end of its section,
  // before the blank line, and a new section goes at the end of the file. Deleting a key keeps its
  // section header. Once the file is closed, each call reports, and a name in a subfolder is
  // refused.
  EXPECT_EQ(t.Run(R"(
    ini_open("GAME.INI");
    show_debug_message(ini_read_string("video", "WIDTH", "?") + " " + ini_read_string("sound", "volume", "?") + " " +
                       string(ini_read_real("video", "missing", 5)) + " " + string(ini_section_exists("SOUND")) +
                       string(ini_key_exists("video", "height")));
    ini_write_string("VIDEO", "width", "800");
    ini_write_real("video", "Scale", 1.5);
    ini_write_string("Keys", "Up", "38");
    ini_key_delete("sound", "volume");
    ini_close();
    ini_read_string("a", "b", "");
    ini_write_string("a", "b", "");
    ini_section_delete("a");
    ini_open("sub\x.ini");
  )"),
            "640 80 5 10\n"
            "report: Trying to read from undefined INI file\n"
            "report: Trying to write to undefined INI file\n"
            "report: Trying to change undefined INI file\n"
            "report: INI files must be located in the same directory as the program\n");
  // The expected text keeps the \n line ends the file was first written with.
  EXPECT_EQ(t.folder.Read("game.ini"), "; settings\n[Video]\nWidth =800\nScale=1.5\n\n[Sound]\n[Keys]\nUp=38\n");
  // Nothing but the INI file: no temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder.Path()), {}), 1);
}

TEST(IniFiles, RealRule) {
  // ParseIniReal reads the longest leading number, taking exponents and a comma as the decimal
  // point. It stops at a second dot, a second e, a dot in the exponent or any other character, and
  // empty text gives 0.
  const std::pair<const char*, double> cases[] = {
      {"1.5e2", 150}, {"-2,5", -2.5}, {"3e-2", 0.03}, {"1.2.3", 1.2}, {"7x9", 7}, {"", 0}, {"2e1e5", 20}, {"1e2.5", 100}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ParseIniReal(text), value) << text;
}

// A writer killed at any moment leaves a whole INI file: the old one or the new one.
TEST(IniFiles, AKilledWriterLeavesAWholeFile) {
  ScratchFolder folder;
  CIniFile("crash.ini").Write("s", "first", "1");
  // The child inherits the working folder and rewrites crash.ini without end, cycling 50 keys of
  // 200 characters, until it is killed about 150 ms later.
  const pid_t child = fork();
  if (child == 0) {
    CIniFile ini("crash.ini");
    for (int i = 0;; ++i) ini.Write("s", "k" + std::to_string(i % 50), std::string(200, 'x'));
  }
  usleep(150000);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  CIniFile ini("crash.ini");
  EXPECT_EQ(ini.Read("s", "first").value_or(""), "1");
  // Every line must end in \r, since getline has already removed the \n, and must be the header,
  // first=1 or a whole k entry. A half-written entry or a lost first=1 fails.
  std::istringstream lines(folder.Read("crash.ini"));
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    const bool whole_entry = line.size() > 200 && line[0] == 'k' && line.ends_with(std::string(200, 'x'));
    EXPECT_TRUE(line == "[s]" || line == "first=1" || whole_entry) << line;
  }
}

// Appending writes at the end of the file itself: two writers appending at
// once keep every line whole, and an append to a large file neither copies
// nor replaces it (the file stays the same file, and stays sparse).
TEST(TextFiles, AppendsKeepEveryLineAndCostWhatTheyWrite) {
  ScratchFolder folder;
  constexpr int kLines = 300;
  std::vector<pid_t> writers;
  // Two children append 300 lines each, opening and closing the file for every line. _exit leaves
  // without running the test framework's exit handlers, using code 1 or 2 for a failed open or
  // close.
  for (const char* who : {"a", "b"}) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < kLines; ++i) {
        CTextFile file;
        if (!file.Open("log.txt", TextOpen::kAppend)) _exit(1);
        file.Write(std::string(who) + std::to_string(i) + std::string(100, '.'));
        file.Write("\r\n");
        std::string reason;
        if (!file.Close(reason)) _exit(2);
      }
      _exit(0);
    }
    writers.push_back(child);
  }
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::istringstream lines(folder.Read("log.txt"));
  std::set<std::string> seen;
  // Each line must end in the 100 dots and \r. 600 distinct lines means no line was lost or torn
  // by the other writer.
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(line.ends_with(std::string(100, '.') + "\r")) << line;
    seen.insert(line);
  }
  EXPECT_EQ(seen.size(), 2u * kLines);

  // truncate makes a 256 MiB file that holds almost no blocks. After "end" is appended, it must be
  // the same inode, 3 bytes longer and still under 1 MiB allocated; st_blocks counts 512-byte
  // units.
  constexpr off_t kLarge = off_t{256} << 20;
  folder.Write("large.txt");
  ASSERT_EQ(::truncate("large.txt", kLarge), 0);
  struct stat before {};
  ASSERT_EQ(::stat("large.txt", &before), 0);
  CTextFile file;
  ASSERT_TRUE(file.Open("large.txt", TextOpen::kAppend));
  file.Write("end");
  std::string reason;
  ASSERT_TRUE(file.Close(reason)) << reason;
  struct stat after {};
  ASSERT_EQ(::stat("large.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, kLarge + 3);
  EXPECT_LT(after.st_blocks * 512, off_t{1} << 20);  // nothing was copied into it
}

// Files read whole are read only when they are regular files within their
// limit; anything else is refused at once by its kind or size (a sparse
// file costs nothing to make), and the game goes on.
TEST(FileLimits, WholeFileReadersRefuseHugeFilesFoldersAndDevices) {
  FileGame t;
  const auto sparse = [&](const char* name, uint64_t bytes) {
    t.folder.Write(name);
    ASSERT_EQ(::truncate((t.folder.Path() / name).c_str(), static_cast<off_t>(bytes)), 0);
  };
  // huge.txt and huge.ini are each one byte past their limits.
  sparse("huge.txt", kLargestTextFileBytes + 1);
  sparse("huge.ini", kLargestIniFileBytes + 1);
  sparse("fits.ini", 10);  // zero bytes: no sections, but an INI file all the same
  // A folder and a symlink to /dev/zero, both named like INI files; neither is a regular file.
  std::filesystem::create_directory(t.folder.Path() / "x.ini");
  std::filesystem::create_symlink("/dev/zero", t.folder.Path() / "zero.ini");
  const struct {
    const char* code;
    const char* output;
  } cases[] = {
      {R"(show_debug_message(string(file_text_open_read("huge.txt"))))",
       "-1\nreport: Error opening file for reading.\n"},
      {R"(ini_open("huge.ini"); show_debug_message(ini_read_string("a", "b", "default"));)",
       "default\nreport: Cannot open INI file huge.ini: it is larger than 16 MB.\n"
       "report: Trying to read from undefined INI file\n"},
      {R"(ini_open("x.ini"); ini_write_string("a", "b", "c"); show_debug_message("on");)",
       "on\nreport: Cannot open INI file x.ini: it is a folder.\n"
       "report: Trying to write to undefined INI file\n"},
      {R"(ini_open("zero.ini"); ini_key_delete("a", "b"); show_debug_message("on");)",
       "on\nreport: Cannot open INI file zero.ini: it is not a regular file.\n"
       "report: Trying to change undefined INI file\n"},
      {R"(ini_open("fits.ini"); show_debug_message(ini_read_string("a", "b", "default"));)", "default\n"},
  };
  for (const auto& c : cases) {
    code::testing::RuntimeFixture game;  // in the same folder, with its own output
    EXPECT_EQ(game.Run(c.code), c.output) << c.code;
  }
  // The refused write left x.ini a folder.
  EXPECT_TRUE(std::filesystem::is_directory(t.folder.Path() / "x.ini"));
}

// An INI file that turns into something unreadable after it was opened is
// never written over: the change is refused.
TEST(FileLimits, AnIniFileTooLargeToReadIsNeverWrittenOver) {
  ScratchFolder folder;
  CIniFile ini("grown.ini");
  ASSERT_TRUE(ini.Write("s", "k", "1"));
  // The file grows past the INI limit after this object has already written it. The next Write and
  // Read are refused, and the unchanged size shows nothing was written over it.
  ASSERT_EQ(::truncate("grown.ini", static_cast<off_t>(kLargestIniFileBytes + 1)), 0);
  EXPECT_FALSE(ini.Write("s", "k", "2"));
  EXPECT_FALSE(ini.Read("s", "k"));
  EXPECT_EQ(std::filesystem::file_size("grown.ini"), kLargestIniFileBytes + 1);
}

}  // namespace
}  // namespace brixel::system
