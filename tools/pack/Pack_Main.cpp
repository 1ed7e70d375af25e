// brixel-pack: the command line around PackProject, DumpProject and the game
// file writer.
#include "pack/Pack_Main.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Text_Suggest.h"
#include "editor/Editor_Reference.h"
#include "editor/Editor_Server.h"
#include "platform/Platform_Path.h"
#include "project/Pack_Bundle.h"
#include "project/Pack_Web.h"
#include "project/Pack_Check.h"
#include "project/Pack_DumpFiles.h"
#include "project/Pack_Game.h"
#include "project/Pack_New.h"
#include "project/Pack_Project.h"
#include "platform/Platform_Overwrite.h"
#include "platform/Platform_StreamFile.h"
#include "runner/Runner_Language.h"
#include "runner/Runner_Version.h"

namespace brixel::project {

namespace {

// The usage text, as --help prints it and the manual page is made from it:
// options in a list, each with its description beside it.
const std::string kUsage =
    "Usage: brixel-pack PROJECT_DIR [-o GAME] [--runner PATH] [--seed N] [--no-check] [--debug-info]\n"
    "  or:  brixel-pack PROJECT_DIR --bundle OUT [--runner PATH] [--seed N] [--no-check]\n"
    "  or:  brixel-pack --web OUT PROJECT_DIR|GAME [--web-runner DIR] [--no-check]\n"
    "  or:  brixel-pack --new DIR\n"
    "  or:  brixel-pack --dump GAME DIR [--force]\n"
    "  or:  brixel-pack --lsp [PROJECT_DIR]\n"
    "  or:  brixel-pack --language-names\n"
    "\n"
    "Builds a game file from a project folder. Every piece of its code is\n"
    "compiled first and each error reported as FILE:LINE:COLUMN. The same\n"
    "project packs to the same bytes.\n"
    "\n"
    "  -o GAME                the game file to write (default: the folder's name\n"
    "                         with .game, beside the folder)\n"
    "  --runner PATH          put this runner's executable in front, so that the\n"
    "                         game file plays by itself\n"
    "  --seed N               the scrambling seed, instead of one derived from the\n"
    "                         content\n"
    "  --no-check             pack without compiling the code first\n"
    "  --debug-info           add where each piece of code was written, so that\n"
    "                         errors while the game runs also say \"at\n"
    "                         FILE:LINE:COLUMN\" (see docs/watch-and-debug.md)\n"
    "  --bundle OUT           write a game to share: the folder OUT (new or empty)\n"
    "                         with the game behind a runner (the brixel-run beside\n"
    "                         brixel-pack, or --runner), a launcher OUT/NAME.sh and\n"
    "                         the shared libraries the game needs beyond a base\n"
    "                         system, and OUT.tar.gz of it; needs ldd, patchelf\n"
    "                         and tar (see docs/sharing.md)\n"
    "  --web OUT              write a game to put on a web page: the folder OUT\n"
    "                         (new or empty) holding index.html, which plays the\n"
    "                         game in a browser, the browser build of the runner\n"
    "                         (the one scripts/web.sh builds beside brixel-pack,\n"
    "                         or --web-runner DIR) and the game; any static web\n"
    "                         server serves it (see docs/sharing.md)\n"
    "  --new DIR              make a small project that plays at once, with a\n"
    "                         test, in a new or empty folder\n"
    "  --dump GAME DIR        write any game file back out as a project folder, in\n"
    "                         a new or empty folder\n"
    "  --force                with --dump: write into a folder in use, replacing\n"
    "                         the project files the dump writes (never through a\n"
    "                         symbolic link)\n"
    "  --lsp [PROJECT_DIR]    run a language server for editors on the standard\n"
    "                         input and output (the Language Server Protocol):\n"
    "                         the packer's errors as you type, completion,\n"
    "                         signature help, hover, go to definition and symbols\n"
    "                         for .brx and .ini files of PROJECT_DIR, or of any\n"
    "                         project (a folder with game.ini) the editor opens a\n"
    "                         file of; it never writes into the project (see\n"
    "                         docs/editors.md)\n"
    "  --language-names       print the game language's own names, one a line\n"
    "                         after its kind (keyword, function, variable,\n"
    "                         constant), for the syntax files of editors\n"
    "  --version              print the version (and the commit it was built from)\n"
    "  -h, --help             show this text\n"
    "\n" +
    runner::DocumentationLine();

// A wrong command line: what is wrong and where to read more, status 2.
constexpr const char* kHint = "Try 'brixel-pack --help' for the command line.\n";

// Prints the problem and then the hint line. Status 2 keeps command-line mistakes apart from work
// that failed, which PackMain reports with status 1.
int Usage(const std::string& problem) {
  std::cerr << "brixel-pack: " << problem << "\n" << kHint;
  return 2;
}

// A command line that would write over its own input: one line, status 2.
int Refuse(const std::string& problem) {
  // No hint line follows, since the options themselves parsed; only the paths they name clash.
  std::cerr << "brixel-pack: " << problem << "\n";
  return 2;
}

// A file's size for people: "0.4 KB", "1.9 MB".
std::string SizeText(uint64_t bytes) {
  // 32 characters hold even the largest uint64 written in MB, about twenty characters.
  char text[32];
  // Below 1 MiB the size is shown in KB: 400 bytes gives "0.4 KB" and 1,048,575 gives "1024.0 KB".
  // 2,000,000 bytes is 1.907 MiB and prints "1.9 MB".
  if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

// The game file of a project packed without -o: the folder's name with
// .game, beside the folder ("coins/" and "./coins" give "coins.game"; "."
// gives "../NAME.game"). Empty for a folder without a name, such as "/".
std::string DefaultOutput(const std::string& project) {
  // lexically_normal turns "./coins" into "coins" but keeps a trailing separator, so "coins/"
  // still has an empty filename at this point.
  fs::path folder = fs::path(project).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // a trailing slash
  const std::string name = folder.filename().string();
  // "." and ".." name no folder by themselves, so the name is taken from the absolute, canonical
  // path; "." in /home/u/coins gives "./../coins.game", normalized to "../coins.game".
  if (name.empty() || name == "." || name == "..") {
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(fs::absolute(folder), ec);
    // A path that cannot be resolved, or the root, gives the empty string, which PackMain turns
    // into the request for -o.
    if (ec || !absolute.has_filename()) return "";
    return (fs::path(folder) / ".." / (absolute.filename().string() + ".game")).lexically_normal().string();
  }
  // For "coins" the parent path is empty, so the result is the relative "coins.game".
  return (folder.parent_path() / (name + ".game")).string();
}

// Anything WriteNewProject throws reaches PackMain's handlers, which print it with status 1; the
// next steps are only printed once it returns.
int New(const std::string& folder) {
  WriteNewProject(folder);
  std::cout << "made the project " << folder
            << ": game.ini, a sprite, an object moved by the arrow keys, a room, and a test in tests/\n"
            << "play it with: brixel-run " << folder << "\n"
            << std::flush;
  return 0;
}

// Said once a project packed, so that a fresh id can be pasted before the
// game is shared.
void WarnWithoutGameId(const std::string& project) {
  // Nothing is printed when MissingGameIdWarning gives no value. The warning comes after the file
  // is written, so it never stops a pack.
  if (const std::optional<std::string> warning = MissingGameIdWarning(project))
    std::cerr << "brixel-pack: warning: " << *warning << "\n";
}

int Pack(const std::string& project, const std::string& output, const std::string& runner,
         const PackOptions& options) {
  // The runner is read before any packing, so an unreadable runner fails before the project is
  // compiled; with no runner the stream stays empty.
  data::CStream runner_bytes;
  if (!runner.empty()) {
    try {
      runner_bytes = platform::StreamFromFile(runner);
    } catch (const data::StreamError& e) {
      // The StreamError is rethrown as a ProjectError, so the message names the runner path and
      // PackMain prints it with the program's prefix.
      throw ProjectError(runner + ": cannot read the runner: " + e.what());
    }
  }
  data::CStream file = PackGameFile(project, options, std::move(runner_bytes));
  try {
    platform::SaveStreamToFile(file, output);
  } catch (const data::StreamError& e) {
    throw ProjectError(output + ": cannot write the game file (" + e.what() + "); the old one is kept");
  }
  // With a runner in front the game file is an executable. perm_options::add sets the execute bit
  // for owner, group and others and keeps the other bits; a filesystem_error from here reaches
  // PackMain's std::exception handler.
  if (!runner.empty()) std::filesystem::permissions(output, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  // The size shown is that of the packed stream, runner bytes included.
  std::cout << "wrote " << output << " (" << SizeText(file.Size()) << ")" << std::endl;
  WarnWithoutGameId(project);
  return 0;
}

// --bundle: the runner is --runner, or the brixel-run installed or built
// beside this program.
int Bundle(const std::string& project, const std::string& folder, std::string runner, const PackOptions& options) {
  // Without --runner, the brixel-run in this executable's own folder is used, not one found on the
  // search path.
  if (runner.empty()) runner = (platform::ExecutableDirectory() / "brixel-run").string();
  const std::vector<platform::RCommandInput> inputs = {{"the project folder", project}, {"the runner", runner}};
  // The check runs before anything is written: if the bundle folder would overwrite the project or
  // the runner, the command is refused with status 2.
  if (const platform::RCommandInput* input = platform::InputOverwrittenBy(folder, inputs))
    return Refuse(platform::OverwriteRefusal("--bundle " + folder, *input));
  RBundleSummary summary = WriteBundle({project, folder, runner, options});
  std::string left_out;
  // Each feature group the game does not reach joins a comma-separated list. For example, with
  // video and MIDI unreached it reads "video, MIDI", and the message says their libraries stay
  // out.
  for (const auto& [reached, what] : {std::pair{summary.reach.video, "video"}, {summary.reach.midi, "MIDI"},
                                      {summary.reach.network, "network"}, {summary.reach.registry, "registry"},
                                      {summary.reach.native, "native calls"}})
    if (!reached) left_out += (left_out.empty() ? "" : ", ") + std::string(what);
  std::cout << "wrote " << summary.game << " with " << summary.libraries.size() << " libraries in "
            << (fs::path(folder) / "lib").string()
            << (left_out.empty() ? "" : " (the game uses no " + left_out + ": their libraries stay out)") << ", and "
            << summary.archive << std::endl;
  WarnWithoutGameId(project);
  return 0;
}

// --web: the browser build is --web-runner, or the one built or installed
// beside this program.
std::string FindWebRunner() {
  const fs::path here = platform::ExecutableDirectory();
  // Three candidate folders are tried in order, and the first that holds brixel-run.wasm as a
  // regular file wins. A filesystem error counts as not found.
  for (const fs::path& folder : {here / ".." / "web", here / ".." / "share" / "brixel" / "web", here / "web"}) {
    std::error_code ec;
    if (fs::is_regular_file(folder / "brixel-run.wasm", ec)) return folder.lexically_normal().string();
  }
  // With no candidate found, ../web is returned anyway, so the overwrite check and WriteWebPage
  // work on that path.
  return (here / ".." / "web").lexically_normal().string();
}

int Web(const std::string& source, const std::string& folder, std::string runner, const PackOptions& options) {
  if (runner.empty()) runner = FindWebRunner();
  std::error_code ec;
  // The label only words a refusal message. If is_directory fails, ec is set, the result is false
  // and the source is called the game.
  const char* what = fs::is_directory(source, ec) ? "the project folder" : "the game";
  const std::vector<platform::RCommandInput> inputs = {{what, source}, {"the browser build", runner}};
  if (const platform::RCommandInput* input = platform::InputOverwrittenBy(folder, inputs))
    return Refuse(platform::OverwriteRefusal("--web " + folder, *input));
  const RWebSummary summary = WriteWebPage({source, folder, runner, options});
  std::cout << "wrote " << summary.page << " and the game " << summary.game << " (" << SizeText(summary.game_bytes)
            << ", the runner " << SizeText(summary.runner_bytes) << "); serve " << folder
            << " with any web server, e.g. python3 -m http.server -d " << folder << std::endl;
  return 0;
}

// The game file may sit in the folder it is dumped into, but not where the
// dump writes or removes a project file.
bool DumpWouldReplaceGame(const std::string& game_path, const std::string& folder) {
  // If the game does not lie where the folder's contents go, nothing more is checked. Otherwise
  // the game's place inside the folder decides.
  if (!platform::InputOverwrittenBy(game_path, {{"", folder}})) return false;
  std::error_code ec;
  const fs::path game = fs::weakly_canonical(fs::absolute(game_path), ec);
  // Both paths are made absolute and canonical, so "x/../g.game" and links resolve before the
  // relative path is taken; the one ec serves both calls.
  const fs::path relative = game.lexically_relative(fs::weakly_canonical(fs::absolute(folder), ec));
  // An empty relative path (no common root), "." (the game is the folder itself) or a path
  // climbing out with ".." all count as replaced.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return true;
  const std::string first = relative.begin()->string();
  // A game directly in the folder is replaced only if its name is one of the project's top files.
  // For example, "game.game" beside them survives unless that list holds it.
  if (std::next(relative.begin()) == relative.end()) {
    const std::vector<std::string>& top = ProjectTopFiles();
    return std::find(top.begin(), top.end(), first) != top.end();
  }
  const std::vector<ProjectSourceFolder>& kinds = ProjectSourceFolders();
  // Deeper down, the game is replaced if its first folder is "included", "constants" or the name
  // of a source folder kind, since the dump writes into those.
  return first == "included" || first == "constants" ||
         std::any_of(kinds.begin(), kinds.end(), [&](const ProjectSourceFolder& k) { return first == k.name; });
}

int Dump(const std::string& game_path, const std::string& folder, bool force) {
  data::CStream file;
  // Read errors return status 1 here rather than throwing, as the file is this command's only
  // input.
  try {
    file = platform::StreamFromFile(game_path);
  } catch (const data::StreamError& e) {
    std::cerr << "brixel-pack: " << game_path << ": cannot read the game file: " << e.what() << "\n";
    return 1;
  }
  data::CGameData game;
  try {
    data::ReadOutcome outcome = data::ReadGameHeader(file, game);
    // The body is read only after a header that reads as kOk; nullptr is passed as the third
    // argument, and any outcome but kOk stops the dump.
    if (outcome == data::ReadOutcome::kOk) outcome = data::TakeGameBody(file, game, nullptr);
    if (outcome != data::ReadOutcome::kOk) {
      // Any outcome other than kNotAGame or kWrongVersion is reported as an error in resource
      // data.
      const char* why = outcome == data::ReadOutcome::kNotAGame      ? "not a game file"
                        : outcome == data::ReadOutcome::kWrongVersion ? "wrong version number"
                                                                      : "error in resource data";
      std::cerr << "brixel-pack: " << game_path << ": " << why << "\n";
      return 1;
    }
  } catch (const data::StreamError& e) {
    std::cerr << "brixel-pack: " << game_path << ": the game file seems corrupted (" << e.what() << ")\n";
    return 1;
  }
  const DumpFiles files = DumpProjectFiles(game);
  // Without --force, a folder in use is left to WriteDump to reject as kNewFolder.
  WriteDump(files, folder, force ? DumpInto::kReplaceFiles : DumpInto::kNewFolder);
  // Notes are printed after the dump is written, on standard error, so standard output stays free
  // of them.
  for (const std::string& note : files.Notes()) std::cerr << "brixel-pack: note: " << note << "\n";
  return 0;
}

bool ParseSeed(const std::string& text, uint32_t& seed) {
  // from_chars for uint32_t takes only digits. "-1" and "+5" fail, "12a" stops early and fails the
  // end check, and "4294967296" gives result_out_of_range.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

// Options are gathered first and the modes chosen after the loop, in a fixed order:
// --language-names, --lsp, --version, --new, --dump, --web, --bundle, then a plain pack.
int PackMain(int argc, char** argv) {
  // A file over the size limit is a refused write that is reported, as on a
  // full disk, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // argv[0], the program's own path, is skipped.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string project, output, runner, dump_game, dump_dir, new_folder, bundle, web, web_runner;
  bool version = false, lsp = false, names = false;
  PackOptions options;
  options.check_language = runner::MakeCheckLanguage;
  bool force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // value takes the next argument and advances i past it. Without one it throws: "brixel-pack
    // -o" gives "-o needs a value" through the handler below, with status 2.
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(option) + " needs a value");
      return args[++i];
    };
    try {
      if (a == "-h" || a == "--help") {
        // Help is printed and the program returns at once, so arguments after it are never
        // checked. A failed write to standard output returns 1 instead of 0.
        std::cout << kUsage << std::flush;
        if (std::cout) return 0;
        std::cerr << "brixel-pack: cannot write to the standard output: " << std::strerror(errno) << "\n";
        return 1;
      } else if (a == "--version") {
        version = true;
      } else if (a == "--lsp") {
        lsp = true;
      } else if (a == "--language-names") {
        names = true;
      } else if (a == "--new") {
        new_folder = value("--new");
      } else if (a == "-o" || a == "--output") {
        // The same message names "-o" for both spellings.
        output = value("-o");
      } else if (a == "--bundle") {
        bundle = value("--bundle");
      } else if (a == "--web") {
        web = value("--web");
      } else if (a == "--web-runner") {
        web_runner = value("--web-runner");
      } else if (a == "--runner") {
        runner = value("--runner");
      } else if (a == "--seed") {
        uint32_t seed = 0;
        const std::string text = value("--seed");
        // A bad seed stops parsing at once, with the text echoed between quotes.
        if (!ParseSeed(text, seed)) return Usage("--seed needs a whole number from 0 to 4294967295, not '" + text + "'");
        options.seed = seed;
      } else if (a == "--no-check") {
        options.check_code = false;
      } else if (a == "--debug-info") {
        options.debug_info = true;
      } else if (a == "--force") {
        force = true;
      } else if (a == "--dump") {
        dump_game = value("--dump");
        // --dump takes two values in a row, the game file and then the folder; a missing folder
        // also reports "--dump needs a value".
        dump_dir = value("--dump");
      } else if (!a.empty() && a[0] == '-') {
        return Usage("unknown option " + a + data::DidYouMean(a, data::OptionsInUsage(kUsage)));
      } else if (project.empty()) {
        project = a;
      } else {
        return Usage("more than one project folder given");
      }
    } catch (const std::invalid_argument& e) {
      return Usage(e.what());
    }
  }
  // With no arguments at all, the full usage goes to standard error with status 2.
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (names) {
    // Any other argument, even --help placed later, makes --language-names a usage error.
    if (args.size() != 1) return Usage("--language-names takes nothing else");
    for (const std::string& word : editor::Keywords()) std::cout << "keyword " << word << "\n";
    for (const editor::RBuiltinFunction& f : editor::BuiltinFunctions()) std::cout << "function " << f.name << "\n";
    for (const editor::RBuiltinName& v : editor::BuiltinVariables()) std::cout << "variable " << v.name << "\n";
    for (const editor::RBuiltinName& c : editor::BuiltinConstants()) std::cout << "constant " << c.name << "\n";
    std::cout << std::flush;
    if (std::cout) return 0;
    std::cerr << "brixel-pack: cannot write to the standard output: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (lsp) {
    // --lsp runs alone apart from an optional project folder; a folder must hold game.ini, and
    // with none the server takes projects from the files the editor opens.
    if (!output.empty() || !bundle.empty() || !dump_game.empty() || !new_folder.empty() || !runner.empty() ||
        !web.empty())
      return Usage("--lsp takes a project folder only");
    if (!project.empty() && !fs::is_regular_file(fs::path(project) / "game.ini"))
      return Usage(project + " is not a project folder (it has no game.ini)");
    return editor::RunLanguageServer(
        {project, runner::MakeCheckLanguage, runner::VersionLine("brixel-pack"), true});
  }
  // --version is looked at after --lsp, so "--lsp --version" runs the server.
  if (version) {
    std::cout << runner::VersionLine("brixel-pack") << "\n" << std::flush;
    if (std::cout) return 0;
    std::cerr << "brixel-pack: cannot write to the standard output: " << std::strerror(errno) << "\n";
    return 1;
  }
  try {
    // --new excludes a project, -o and --dump; other stray options are ignored here.
    if (!new_folder.empty()) {
      if (!project.empty() || !output.empty() || !dump_game.empty()) return Usage("--new takes a folder only");
      return New(new_folder);
    }
    if (!dump_game.empty()) {
      if (!project.empty() || !output.empty()) return Usage("--dump takes a game file and a folder only");
      // The check comes before the game file is read, so a refused dump never touches the disk.
      if (DumpWouldReplaceGame(dump_game, dump_dir))
        return Refuse("--dump " + dump_game + " " + dump_dir + " would write over the game " + dump_game +
                      " where the project's files go; choose another folder");
      return Dump(dump_game, dump_dir, force);
    }
    if (!web.empty()) {
      if (project.empty()) return Usage("--web needs a project folder or game file to put on the page");
      if (!output.empty() || !bundle.empty() || !runner.empty())
        return Usage("--web writes into its folder; -o, --bundle and --runner do not go with it");
      // Here the project argument is the web source, and --web-runner stays empty unless it was
      // given.
      return Web(project, web, web_runner, options);
    }
    // Once --web has been handled, a --web-runner left over has nothing to go with.
    if (!web_runner.empty()) return Usage("--web-runner goes with --web");
    if (project.empty()) return Usage("no project folder given");
    if (!bundle.empty()) {
      if (!output.empty()) return Usage("--bundle writes into its folder; -o does not go with it");
      return Bundle(project, bundle, runner, options);
    }
    // Without -o the game file is named after the folder. An empty name (root, or a path that does
    // not resolve) asks for -o instead.
    if (output.empty()) output = DefaultOutput(project);
    if (output.empty()) return Usage("cannot name the game file after " + project + "; give -o GAME");
    const std::vector<platform::RCommandInput> inputs = {{"the project folder", project}, {"the runner", runner}};
    // The refusal comes before packing starts, so a game file that would overwrite the project or
    // the runner is never compiled.
    if (const platform::RCommandInput* input = platform::InputOverwrittenBy(output, inputs))
      return Refuse(platform::OverwriteRefusal("-o " + output, *input));
    return Pack(project, output, runner, options);
  } catch (const CodeCheckError& e) {
    std::cerr << e.what() << "\n";  // FILE:LINE:COLUMN: lines, as compilers write them
    return 1;
  } catch (const ProjectError& e) {
    std::cerr << "brixel-pack: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "brixel-pack: " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "brixel-pack: unexpected failure\n";
    return 1;
  }
}

}  // namespace brixel::project
