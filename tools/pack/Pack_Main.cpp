// brixel-pack: the command line around PackProject, DumpProject and the game
// file writer.
#include "pack/Pack_Main.h"

#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "pack/Pack_Game.h"
#include "pack/Pack_Project.h"

namespace brixel::pack {

namespace {

constexpr const char* kUsage =
    "usage: brixel-pack PROJECT_DIR -o GAME [--runner PATH]\n"
    "       brixel-pack --dump GAME DIR\n"
    "\n"
    "Builds a game file from a project folder. With --runner the runner's\n"
    "executable is put in front, so the game file plays by itself.\n"
    "--dump writes any game file back out as a project folder.\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "brixel-pack: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

int Pack(const std::string& project, const std::string& output, const std::string& runner) {
  data::CGameData game;
  PackProject(project, game);
  data::CStream file;
  if (!runner.empty()) {
    try {
      file = data::CStream::FromFile(runner);
    } catch (const data::StreamError&) {
      throw ProjectError(runner + ": cannot read the runner");
    }
  }
  std::random_device seed;
  std::mt19937 random(seed());
  data::WriteGameData(file, game, random);
  try {
    file.SaveToFile(output);
  } catch (const data::StreamError&) {
    throw ProjectError(output + ": cannot write the game file");
  }
  if (!runner.empty()) std::filesystem::permissions(output, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  return 0;
}

int Dump(const std::string& game_path, const std::string& folder) {
  data::CStream file;
  try {
    file = data::CStream::FromFile(game_path);
  } catch (const data::StreamError&) {
    std::cerr << "brixel-pack: " << game_path << ": cannot read the game file\n";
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
  DumpProject(game, folder);
  return 0;
}

}  // namespace

int PackMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string project, output, runner, dump_game, dump_dir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(option) + " needs a value");
      return args[++i];
    };
    try {
      if (a == "-h" || a == "--help") {
        std::cout << kUsage;
        return 0;
      } else if (a == "-o" || a == "--output") {
        output = value("-o");
      } else if (a == "--runner") {
        runner = value("--runner");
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
      return Dump(dump_game, dump_dir);
    }
    if (project.empty()) return Usage("no project folder given");
    if (output.empty()) return Usage("no output file given (-o GAME)");
    return Pack(project, output, runner);
  } catch (const ProjectError& e) {
    std::cerr << "brixel-pack: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "brixel-pack: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace brixel::pack
