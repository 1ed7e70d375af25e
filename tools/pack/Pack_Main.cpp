// brixel-pack: the command line around PackProject, DumpProject and the game
// file writer.
#include "pack/Pack_Main.h"

#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "pack/Pack_Check.h"
#include "pack/Pack_Game.h"
#include "pack/Pack_Project.h"

namespace brixel::pack {

namespace {

constexpr const char* kUsage =
    "usage: brixel-pack PROJECT_DIR -o GAME [--runner PATH] [--seed N] [--no-check]\n"
    "       brixel-pack --dump GAME DIR [--force]\n"
    "\n"
    "Builds a game file from a project folder. With --runner the runner's\n"
    "executable is put in front, so the game file plays by itself. Every piece\n"
    "of code is compiled first and each error reported as FILE:LINE:COLUMN\n"
    "(--no-check skips that). The same project packs to the same bytes; --seed\n"
    "chooses the scrambling seed instead of deriving it from the content.\n"
    "--dump writes any game file back out as a project folder: a new or empty\n"
    "one, or with --force one whose project files are replaced.\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "brixel-pack: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

// FNV-1a over the game data written with a fixed seed: the same project
// gives the same seed, and so the same bytes.
uint32_t ContentSeed(data::CGameData& game) {
  data::CStream probe;
  std::mt19937 fixed(0);
  data::WriteGameData(probe, game, fixed);
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t byte : probe.Bytes()) hash = (hash ^ byte) * 1099511628211ull;
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

int Pack(const std::string& project, const std::string& output, const std::string& runner,
         const PackOptions& options) {
  data::CStream runner_bytes;
  if (!runner.empty()) {
    try {
      runner_bytes = data::CStream::FromFile(runner);
    } catch (const data::StreamError& e) {
      throw ProjectError(runner + ": cannot read the runner: " + e.what());
    }
  }
  data::CStream file = PackGameFile(project, options, std::move(runner_bytes));
  try {
    file.SaveToFile(output);
  } catch (const data::StreamError& e) {
    throw ProjectError(output + ": cannot write the game file (" + e.what() + "); the old one is kept");
  }
  if (!runner.empty()) std::filesystem::permissions(output, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  return 0;
}

// What --dump writes at the top of a project folder; with --force these go
// first, so that no resource is left with an old source beside the new one.
constexpr const char* kProjectEntries[] = {
    "game.ini", "information.rtf", "included.ini", "included", "library", "resources.ini",
    "loading.png", "bar_back.png", "bar_front.png", "rooms", "sprites", "backgrounds", "sounds",
    "fonts", "paths", "scripts", "objects", "timelines", "triggers", "extensions"};

bool PrepareDumpFolder(const std::string& folder, bool force) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return true;
  if (!fs::is_directory(folder, ec)) {
    std::cerr << "brixel-pack: " << folder << ": exists and is not a folder\n";
    return false;
  }
  if (fs::is_empty(folder, ec)) return true;
  if (!force) {
    std::cerr << "brixel-pack: " << folder
              << ": the folder is not empty; dump into a new folder, or give --force to replace its project files\n";
    return false;
  }
  for (const char* entry : kProjectEntries) fs::remove_all(fs::path(folder) / entry);
  return true;
}

int Dump(const std::string& game_path, const std::string& folder, bool force) {
  data::CStream file;
  try {
    file = data::CStream::FromFile(game_path);
  } catch (const data::StreamError& e) {
    std::cerr << "brixel-pack: " << game_path << ": cannot read the game file: " << e.what() << "\n";
    return 1;
  }
  data::CGameData game;
  try {
    data::ReadOutcome outcome = data::ReadGameHeader(file, game);
    if (outcome == data::ReadOutcome::kOk) outcome = data::TakeGameBody(file, game, nullptr);
    if (outcome != data::ReadOutcome::kOk) {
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
  if (!PrepareDumpFolder(folder, force)) return 1;
  DumpProject(game, folder);
  return 0;
}

bool ParseSeed(const std::string& text, uint32_t& seed) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

data::CStream PackGameFile(const std::string& project, const PackOptions& options, data::CStream runner) {
  data::CGameData game;
  PackProject(project, game);
  if (options.check_code) CheckProjectCode(project, game);
  std::mt19937 random(options.seed ? *options.seed : ContentSeed(game));
  data::WriteGameData(runner, game, random);
  return runner;
}

int PackMain(int argc, char** argv) {
  // A file over the size limit is a refused write that is reported, as on a
  // full disk, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string project, output, runner, dump_game, dump_dir;
  PackOptions options;
  bool force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(option) + " needs a value");
      return args[++i];
    };
    try {
      if (a == "-h" || a == "--help") {
        std::cout << kUsage << std::flush;
        if (std::cout) return 0;
        std::cerr << "brixel-pack: cannot write to the standard output: " << std::strerror(errno) << "\n";
        return 1;
      } else if (a == "-o" || a == "--output") {
        output = value("-o");
      } else if (a == "--runner") {
        runner = value("--runner");
      } else if (a == "--seed") {
        uint32_t seed = 0;
        const std::string text = value("--seed");
        if (!ParseSeed(text, seed)) return Usage("--seed needs a whole number from 0 to 4294967295, not '" + text + "'");
        options.seed = seed;
      } else if (a == "--no-check") {
        options.check_code = false;
      } else if (a == "--force") {
        force = true;
      } else if (a == "--dump") {
        dump_game = value("--dump");
        dump_dir = value("--dump");
      } else if (!a.empty() && a[0] == '-') {
        return Usage("unknown option " + a);
      } else if (project.empty()) {
        project = a;
      } else {
        return Usage("more than one project folder given");
      }
    } catch (const std::invalid_argument& e) {
      return Usage(e.what());
    }
  }
  try {
    if (!dump_game.empty()) {
      if (!project.empty() || !output.empty()) return Usage("--dump takes a game file and a folder only");
      return Dump(dump_game, dump_dir, force);
    }
    if (project.empty()) return Usage("no project folder given");
    if (output.empty()) return Usage("no output file given (-o GAME)");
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

}  // namespace brixel::pack
