// The language server's answer to an edit (bench/lsp.sh): a project of 100
// files (40 objects with code in their events, 40 scripts, 10 rooms, 8
// sprites, a time line and game.ini), an editor that changes one file and
// waits for the diagnostics, in processor time per edit. Each kind of edit
// puts a mistake in and takes it out again, so that every round publishes.
// The target is 100 ms per edit; the yardstick measured in the same run is
// reading the whole project again, as a server that rereads everything would.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Support_Png.h"
#include "editor/Editor_Server.h"
#include "editor/Editor_Text.h"
#include "project/Pack_Project.h"
#include "runner/Runner_Language.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace brixel;

// Process processor time in milliseconds. CLOCK_PROCESS_CPUTIME_ID counts every thread of the
// process, not wall time. For example, 2 s and 500000 ns gives 2000 + 0.5 = 2000.5 ms.
double ProcessorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string Script(int i) {
  return "// Script " + std::to_string(i) + ": moves towards a point and keeps score.\n"
         "var dx, dy, d;\n"
         "dx = argument0 - x;\n"
         "dy = argument1 - y;\n"
         "d = point_distance(x, y, argument0, argument1);\n"
         "if (d > 0) {\n"
         "  x += dx / d * speed;\n"
         "  y += dy / d * speed;\n"
         "}\n"
         "for (var i = 0; i < 4; i += 1) score += i;\n"
         "return d;\n";
}

std::string Object(int i) {
  return "sprite = spr_" + std::to_string(i % 8) + "\ndepth = " + std::to_string(i) +
         "\n\n[create]\ncode = speed = 2; direction = random(360); hp = 3;\n\n"
         "[step]\ncode = scr_" + std::to_string(i % 40) + "(mouse_x, mouse_y); if (hp <= 0) instance_destroy();\n\n"
         "[collision obj_" + std::to_string((i + 1) % 40) + "]\ncode = hp -= 1; move_bounce_all(true);\n\n"
         "[keyboard vk_space : 0]\naction = action_move(\"000010000\", 4)\n\n"
         "[draw]\ncode = draw_sprite(sprite_index, image_index, x, y); draw_text(x, y - 16, string(hp));\n";
}

std::string Room(int i) {
  std::string text = "width = 640\nheight = 480\n\n[instances]\n";
  for (int k = 0; k < 20; ++k)
    text += "i" + std::to_string(k) + " = obj_" + std::to_string((i * 20 + k) % 40) + ", " + std::to_string(k * 32) +
            ", " + std::to_string(i * 16) + "\n";
  return text;
}

// Builds the 100 files under a temporary folder named by process id, so two runs at once use
// different folders. remove_all first clears leftovers from an earlier run with the same id.
fs::path MakeProject() {
  const fs::path root = fs::temp_directory_path() / ("brixel_lsp_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::string order;
  // The comma goes only before the second and later names, giving "rm_0, rm_1, ..., rm_9".
  for (int i = 0; i < 10; ++i) order += (i ? ", rm_" : "rm_") + std::to_string(i);
  project::WriteTextFile(root / "game.ini", "[game]\nroom_order = " + order + "\n\n[constants]\nMAX_HP = 3\n");
  for (int i = 0; i < 40; ++i) {
    project::WriteTextFile(root / "scripts" / ("scr_" + std::to_string(i) + ".brx"), Script(i));
    project::WriteTextFile(root / "objects" / ("obj_" + std::to_string(i) + ".ini"), Object(i));
  }
  for (int i = 0; i < 10; ++i) project::WriteTextFile(root / "rooms" / ("rm_" + std::to_string(i) + ".ini"), Room(i));
  for (int i = 0; i < 8; ++i) {
    // The PNG bytes are copied into a std::string only so that they can go through WriteTextFile.
    const std::vector<uint8_t> png = data::EncodePng(data::TBitmap32(32, 32));
    project::WriteTextFile(root / "sprites" / ("spr_" + std::to_string(i) + ".png"), std::string(png.begin(), png.end()));
  }
  project::WriteTextFile(root / "timelines/tl_waves.ini", "[moment 0]\nstep = 30\ncode = instance_create(0, 0, obj_1);\n");
  return root;
}

class CEditor {
 public:
  // The initialize request (id 0) is sent at construction, so every later notification reaches a
  // server that has already been initialized.
  explicit CEditor(const fs::path& root) : root_(root), server_({root, runner::MakeCheckLanguage, "bench", false}) {
    Send({{"id", 0}, {"method", "initialize"}, {"params", {{"rootUri", editor::UriOfPath(root)}}}});
  }
  // Adds the protocol version to every message and hands the server the serialized text. Messages
  // without an id are notifications.
  void Send(json message) {
    message["jsonrpc"] = "2.0";
    server_.Handle(message.dump());
  }
  // Sends the file's text as read from disk at version 1, matching version_'s start.
  void Open(const fs::path& file) {
    Send({{"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", editor::UriOfPath(file)}, {"version", 1}, {"text", project::ReadTextFile(file)}}}}}});
  }
  // Replaces a line's text as an editor does while typing.
  void Edit(const fs::path& file, int line, const std::string& text) {
    // The range spans from the start of the line to the start of the next, so it covers the old
    // newline too. The text gets "\n" back so the line count stays the same. The version is
    // pre-incremented: the first edit is 2.
    Send({{"method", "textDocument/didChange"},
          {"params",
           {{"textDocument", {{"uri", editor::UriOfPath(file)}, {"version", ++version_}}},
            {"contentChanges",
             json::array({{{"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}}},
                           {"text", text + "\n"}}})}}}});
  }
  // main treats the size of the server's Idle result as the number of diagnostics published.
  size_t Idle() { return server_.Idle().size(); }

 private:
  fs::path root_;
  editor::CLanguageServer server_;
  int version_ = 1;
};

// Takes a copy to sort. Index size / 2 is the middle for odd counts (10 of 21) and the upper
// middle for even ones. rounds is at least 1, so the vector is never empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for a non-number, which is raised to 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const fs::path root = MakeProject();
  struct Kind {
    const char* name;
    fs::path file;
    int line;
    std::string good, bad;
  };
  // Each good line is the line exactly as generated. Each bad one names something absent or breaks
  // the syntax (the missing ")").
  const std::vector<Kind> kinds = {
      {"a script", root / "scripts/scr_7.brx", 4, "d = point_distance(x, y, argument0, argument1);",
       "d = point_distance(x, y, argument0, argument1;"},
      {"an object's code", root / "objects/obj_7.ini", 7,
       "code = scr_7(mouse_x, mouse_y); if (hp <= 0) instance_destroy();",
       "code = scr_77(mouse_x, mouse_y); if (hp <= 0) instance_destroy();"},
      {"an object's event", root / "objects/obj_8.ini", 9, "[collision obj_9]", "[collision obj_99]"},
      {"a room", root / "rooms/rm_3.ini", 4, "i0 = obj_20, 0, 48", "i0 = obj_200, 0, 48"},
  };
  CEditor editor(root);
  for (const Kind& kind : kinds) editor.Open(kind.file);
  // Idle after opening the four files times the first full reading.
  double start = ProcessorMs();
  editor.Idle();
  const double first = ProcessorMs() - start;

  // The yardstick: the whole project read again for one edit (a new file
  // changes the project's names, so nothing less will do).
  std::vector<double> whole;
  const fs::path extra = root / "scripts/scr_extra.brx";
  // Even rounds open a file that is not on disk and odd rounds close it. Each round therefore
  // changes the project's set of names.
  for (int r = 0; r < rounds; ++r) {
    start = ProcessorMs();
    editor.Send({{"method", r % 2 ? "textDocument/didClose" : "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", editor::UriOfPath(extra)}, {"version", 1}, {"text", "x = 1;\n"}}}}}});
    editor.Idle();
    whole.push_back(ProcessorMs() - start);
  }
  const double yardstick = Median(whole);

  std::printf("%-20s %10s %10s %12s\n", "edit", "time", "of 100 ms", "of yardstick");
  for (const Kind& kind : kinds) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
      start = ProcessorMs();
      // Even rounds put the mistake in and odd rounds take it out. With the default 21 rounds,
      // that is 11 mistakes and 10 repairs.
      editor.Edit(kind.file, kind.line, r % 2 ? kind.good : kind.bad);
      const size_t published = editor.Idle();
      times.push_back(ProcessorMs() - start);
      // Stops with an error if an edit published nothing, since the time would then not include
      // diagnostics.
      if (published == 0) {
        std::fprintf(stderr, "lsp_bench: no diagnostics published after editing %s\n", kind.name);
        return 1;
      }
    }
    const double ms = Median(times);
    // The columns are the median, its share of the 100 ms target, and its ratio to the yardstick.
    std::printf("%-20s %8.2fms %10.3f %12.3f\n", kind.name, ms, ms / 100.0, ms / yardstick);
  }
  std::printf("yardstick: the whole project read and checked again, %.2f ms of processor time (median of %d); "
              "the first reading took %.2f ms\n",
              yardstick, rounds, first);
  fs::remove_all(root);
  return 0;
}
