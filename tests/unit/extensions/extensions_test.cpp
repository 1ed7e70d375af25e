// External functions and extension packages, run as game code against a
// native test library: every argument and result shape, the definition
// errors, freeing, secure mode, and packages with script files, a library
// file, constants and initialisation and finalisation functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "code/runtime_env.h"
#include "extensions/Extension_Main.h"
#include "system/scratch_folder.h"

using brixel::code::testing::RuntimeFixture;
using namespace brixel;

namespace {

// This is the path of the native test library, supplied as a compile-time macro.
const std::string kLibrary = BRIXEL_TEST_LIBRARY;
// The name a game gives it: the Windows name beside the Linux build.
const std::string kGameName =
    (std::filesystem::path(kLibrary).parent_path() / "brixel_test_library.dll").string();

// The source is the game code to run. The output is the whole expected text: printed values first,
// then any reports.
struct RunCase {
  std::string source;
  std::string output;
};

// Lets gtest show the case's source in failure messages.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.source; }

std::string Lib(const std::string& program) {
  std::string text = program;
  // Every "LIB" becomes the quoted game name. The search restarts from the front after each
  // replacement.
  for (size_t at; (at = text.find("LIB")) != std::string::npos;) text.replace(at, 3, "\"" + kGameName + "\"");
  return text;
}

class ExternalFunctions : public ::testing::TestWithParam<RunCase> {};

// Each case runs in a fresh fixture, so library handles and function numbers do not carry over
// between cases.
TEST_P(ExternalFunctions, Output) {
  RuntimeFixture fixture;
  EXPECT_EQ(fixture.Run(Lib(GetParam().source)), GetParam().output);
}

// The first definition gets number 0. A null string result reads as an empty string. In the last
// case, freeing the library by its upper-cased name makes both earlier functions answer 0, and
// defining again loads it anew.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExternalFunctions,
    ::testing::Values(
        RunCase{"i = external_define(LIB, \"add_reals\", dll_cdecl, ty_real, 2, ty_real, ty_real);"
                "p(i); p(external_call(i, 2, 3.5))",
                "0\n5.50\n"},
        RunCase{"i = external_define(LIB, \"greet\", dll_stdcall, ty_string, 1, ty_string); p(external_call(i, \"Ann\"))",
                "Hello, Ann\n"},
        RunCase{"i = external_define1(LIB, \"text_length\", ty_string, ty_real); p(external_call1(i, \"four\"))",
                "4\n"},
        RunCase{"i = external_define4(LIB, \"join4\", ty_string, ty_real, ty_string, ty_real, ty_string);"
                "p(external_call4(i, \"a\", 1, \"b\", 2.5))",
                "a1b2.5\n"},
        RunCase{"i = external_define6(LIB, \"six_reals\", ty_real); p(external_call6(i, 1, 2, 3, 4, 5, 6))",
                "123456\n"},
        RunCase{"i = external_define0(LIB, \"no_arguments\", ty_real); p(external_call0(i))", "42\n"},
        RunCase{"i = external_define0(LIB, \"null_text\", ty_string); p(\"[\" + external_call0(i) + \"]\")", "[]\n"},
        // Two functions of one library share it; freeing it (any letter case) stops both.
        RunCase{"a = external_define0(LIB, \"no_arguments\", ty_real);"
                "b = external_define2(LIB, \"add_reals\", ty_real, ty_real, ty_real);"
                "external_free(string_upper(LIB)); p(external_call0(a)); p(external_call2(b, 1, 2));"
                "c = external_define0(LIB, \"no_arguments\", ty_real); p(external_call0(c))",
                "0\n0\n42\n"}));

// Reports for definition errors appear after the printed -1. A missing symbol and a missing
// library each add the general "Error defining" report. The library lookup swaps the .dll name for
// a .so name with the same stem.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ExternalFunctions,
    ::testing::Values(
        // A refused definition answers -1, never the number of a function.
        RunCase{"p(external_define(LIB, \"add_reals\", 0, 0, 2, 0))",
                "-1\nreport: Wrong number of arguments to external_define()\n"},
        RunCase{"p(external_define(LIB, \"six_reals\", 0, 0, 6, 0, 0, 1, 0, 0, 0))",
                "-1\nreport: DLL functions with more than 4 arguments cannot have string arguments\n"},
        // A call that does not match its definition gives 0 and says nothing.
        RunCase{"i = external_define2(LIB, \"add_reals\", ty_real, ty_real, ty_real); p(external_call(i, 1));"
                "p(external_call(i + 1, 1, 2))",
                "0\n0\n"},
        RunCase{"p(external_define0(LIB, \"nothing_here\", ty_real))",
                "-1\nreport: The library " + kGameName +
                    " has no function nothing_here\nreport: Error defining an external function.\n"},
        RunCase{"p(external_define0(\"no_such.dll\", \"f\", ty_real))",
                "-1\nreport: Cannot find the library no_such.dll (looked for no_such.so)\n"
                "report: Error defining an external function.\n"}));

// The file is written as Tools.DLL but asked for as tools.dll, and the report still names it. So
// the lookup finds it regardless of letter case, then refuses it because of its contents.
TEST(ExternalFunctionsRefused, WindowsLibraryAndSecureMode) {
  brixel::system::testing::ScratchFolder folder;
  std::ofstream(folder.Path() / "Tools.DLL", std::ios::binary) << "MZ\x90\0 a Windows library";
  RuntimeFixture fixture;
  const std::string name = (folder.Path() / "tools.dll").string();
  EXPECT_EQ(fixture.Run("p(external_define0(\"" + name + "\", \"f\", ty_real))"),
            "-1\nreport: tools.dll is a Windows library; a Linux build of it (tools.so) is needed\n"
            "report: Error defining an external function.\n");

  // In secure mode each of the four DLL calls, the call of function 0 included, gives its own
  // report. Definitions answer -1 and the call answers 0.
  RuntimeFixture secure;
  secure.runtime.secure_mode = true;
  EXPECT_EQ(secure.Run(Lib("p(external_define0(LIB, \"no_arguments\", ty_real)); p(external_call0(0));"
                           "p(external_define(LIB, \"add_reals\", 0, 0, 2, 0, 0)); p(external_define6(LIB, \"six_reals\", 0))")),
            "-1\n0\n-1\n-1\nreport: In secure mode you cannot use DLLs\nreport: In secure mode you cannot use DLLs\n"
            "report: In secure mode you cannot use DLLs\nreport: In secure mode you cannot use DLLs\n");
}

// A library cut off anywhere (in its program headers, or in a part they
// name) is refused before the loader maps it, which would crash the run.
TEST(ExternalFunctionsRefused, CutOffLibrary) {
  // The library is cut to 20 bytes, to 80 bytes, and to half its size. Each cut copy must still
  // fail with a load report and never crash.
  const uintmax_t size = std::filesystem::file_size(kLibrary);
  for (const uintmax_t keep : {uintmax_t{20}, uintmax_t{80}, size / 2}) {
    SCOPED_TRACE(keep);
    brixel::system::testing::ScratchFolder folder;
    std::filesystem::copy_file(kLibrary, folder.Path() / "cut.so");
    std::filesystem::resize_file(folder.Path() / "cut.so", keep);
    RuntimeFixture fixture;
    // The game asks for cut.dll, and the runtime looks for cut.so beside it.
    const std::string output = fixture.Run("p(external_define0(\"cut.dll\", \"no_arguments\", ty_real))");
    // An rfind at position 0 is a starts-with test.
    EXPECT_EQ(output.rfind("-1\nreport: The library cut.so cannot be loaded: ", 0), 0u) << output;
    EXPECT_NE(output.find("\nreport: Error defining an external function.\n"), std::string::npos) << output;
  }
}

// Text before the first #define is dropped, and section names are trimmed. A section's lines are
// joined with CR LF, so a trailing CR leaves an empty last line: "c\r\n". The stray LF after
// "#define two\r\n" makes no empty line.
TEST(ScriptFileSections, SplitAtDefineLines) {
  // Lines end at CR; a LF is dropped wherever it stands.
  const auto sections = extensions::ScriptFileSections("ignored\r\n#define  one \r\na\r\nb\r#define two\r\n\nc\r\n");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections.at("one"), "a\r\nb");
  EXPECT_EQ(sections.at("two"), "c\r\n");
}

// --- Packages ------------------------------------------------------------------------

data::CExtensionFunction Function(const std::string& name, int32_t id, int32_t count,
                                  const std::string& external = "", int32_t kind = data::kExtensionReal) {
  data::CExtensionFunction f;
  f.name = name;
  f.external_name = external;
  f.id = id;
  f.argument_count = count;
  // Every argument slot gets the same kind, used or not.
  f.argument_kinds.fill(kind);
  data::NormaliseFunction(f);
  return f;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads the whole file as raw bytes.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds one package, "tools", holding a script file and a copy of the real test library. Its
// extensions object is registered with the runtime both as extensions and as the source of
// extension names.
struct PackageFixture : RuntimeFixture {
  brixel::system::testing::ScratchFolder temp;
  std::vector<data::CExtensionPackage> packages;
  std::unique_ptr<extensions::CExtensions> extensions;
  std::vector<std::string> messages;

  explicit PackageFixture(const std::string& script_text) {
    data::CExtensionPackage package;
    package.name = "tools";
    package.folder_name = "tools_folder";
    data::CExtensionFile script;
    script.file_name = "helpers.brx";
    script.kind = static_cast<int32_t>(data::ExtensionFileKind::kScriptFile);
    script.data = Bytes(script_text);
    // Initialise runs "start" and Finalise runs "stop". Both are package functions defined in the
    // script text.
    script.init_function = "start";
    script.final_function = "stop";
    for (auto& f : {Function("twice", 0, 1), Function("quad", 1, 1), Function("nested", 2, 1),
                    Function("start", 3, 0), Function("stop", 4, 0), Function("fact", 5, 1)})
      script.functions.push_back(f);
    // The constant's value is an expression, "3 + 4", and it is read as 7 when used.
    script.constants.push_back({"PKG_CONST", "3 + 4"});
    data::CExtensionFile library;
    // The stored name is mixed-case with a Windows extension. Prepare writes it under the
    // package's folder name with exactly this name.
    library.file_name = "Brixel_Test_Library.dll";
    library.kind = static_cast<int32_t>(data::ExtensionFileKind::kLibrary);
    library.data = FileBytes(kLibrary);
    // Stored as strings, six arguments are bound as reals all the same.
    for (auto& f : {Function("add", 10, 2, "add_reals"), Function("six", 11, 6, "six_reals", data::kExtensionString),
                    Function("sum16", 12, 16)})
      library.functions.push_back(f);
    package.files = {script, library};
    packages.push_back(package);
    // The runtime holds raw pointers to this object, so the fixture owns it for as long as the
    // runtime runs.
    extensions = std::make_unique<extensions::CExtensions>(runtime, packages);
    runtime.extensions = extensions.get();
    runtime.extension_names = extensions.get();
  }
  // Prepare writes the package files into the scratch folder and collects each message into
  // `messages`.
  bool Prepare() {
    return extensions->Prepare(temp.Path(), [this](const std::string& m) { messages.push_back(m); });
  }
};

// Script sections, split at "#define" lines. In `nested`, twice(4 + 1) gives b = 10, so nested(4)
// prints "4,10". In `quad`, twice applied twice gives quad(3) = 12.
constexpr const char* kScripts =
    "before the first section\r\n#define twice\r\nreturn argument0 * 2\r\n#define quad\r\n"
    "return twice(twice(argument0))\r\n#define nested\r\nb = twice(argument0 + 1);\r\n"
    "return string(argument0) + \",\" + string(b)\r\n#define start\r\nglobal.log = \"start\"\r\n"
    "#define stop\r\nglobal.log += \",stop\"\r\n#define fact\r\nreturn 0";

TEST(ExtensionPackages, ScriptAndLibraryFunctionsAndConstants) {
  PackageFixture fixture(kScripts);
  // On failure, the first message shown on the form is printed to explain why.
  ASSERT_TRUE(fixture.Prepare()) << (fixture.form.shown.empty() ? "" : fixture.form.shown[0]);
  EXPECT_TRUE(std::filesystem::exists(fixture.temp.Path() / "tools_folder" / "Brixel_Test_Library.dll"));
  EXPECT_EQ(fixture.Run("p(twice(5)); p(quad(3)); p(nested(4)); p(PKG_CONST); p(fact(3));"
                        "p(add(1, 2)); p(six(1, 2, 3, 4, 5, 6)); p(sum16(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1))"),
            "10\n12\n4,10\n7\n6\n3\n123456\n136\n");
  ASSERT_TRUE(fixture.extensions->Initialise());
  ASSERT_TRUE(fixture.extensions->Finalise());
  // The fixture's output accumulates across runs, so the earlier lines appear again, followed by
  // the log the init and final functions built.
  EXPECT_EQ(fixture.Run("p(global.log)"), "10\n12\n4,10\n7\n6\n3\n123456\n136\nstart,stop\n");
}

TEST(ExtensionPackages, FailuresAreReported) {
  PackageFixture broken(std::string(kScripts) + "\r\n#define twice2\r\nreturn (");
  // The package is changed after construction, so the extensions object is rebuilt and registered
  // again in both runtime slots.
  broken.packages[0].files[0].functions.push_back(Function("twice2", 6, 1));
  broken.extensions = std::make_unique<extensions::CExtensions>(broken.runtime, broken.packages);
  broken.runtime.extensions = broken.extensions.get();
  broken.runtime.extension_names = broken.extensions.get();
  EXPECT_FALSE(broken.Prepare());
  ASSERT_FALSE(broken.form.shown.empty());
  // The first message shown must begin with the compile error that names the package, ending in a
  // CR.
  EXPECT_EQ(broken.form.shown[0].rfind("COMPILATION ERROR in extension package tools\r", 0), 0u) << broken.form.shown[0];

  PackageFixture missing(kScripts);
  missing.packages[0].files[0].init_function = "nope";
  // A missing init function does not stop Prepare; it shows only when Initialise runs.
  ASSERT_TRUE(missing.Prepare());
  EXPECT_FALSE(missing.extensions->Initialise());
  EXPECT_EQ(missing.form.shown.back(), "Could not locate initialization function nope");

  PackageFixture secure(kScripts);
  ASSERT_TRUE(secure.Prepare());
  // Secure mode is turned on after Prepare, so calling a package function becomes a run error
  // rather than a report.
  secure.runtime.secure_mode = true;
  EXPECT_EQ(secure.Run("p(twice(1))"), "error: In secure mode you cannot use extension packages.\n");
}

}  // namespace
