// A small project with mistakes for the language server's tests, and a
// server to talk to about it as an editor would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Support_Png.h"
#include "editor/Editor_Server.h"
#include "editor/Editor_Text.h"
#include "pack/pack_env.h"
#include "project/Pack_Project.h"
#include "runner/Runner_Language.h"

namespace brixel::editor::testing {

namespace fs = std::filesystem;
using nlohmann::json;

// A ball, a wall whose collision names a misspelt object, a script, and a
// script that does not compile.
inline fs::path WriteProject(const std::string& name) {
  const fs::path root = project::testing::FreshFolder(name);
  const auto write = [&](const char* file, const std::string& text) { project::WriteTextFile(root / file, text); };
  write("game.ini", "[game]\nroom_order = room_main\n\n[constants]\nMAX_SPEED = 8\n");
  write("scripts/scr_move.brx", "// Moves the instance by the given amount.\nx += argument0;\ny += argument1;\n");
  write("scripts/scr_bad.brx", "var a;\na = 1 +;\n");
  write("objects/obj_ball.ini",
        "sprite = spr_ball\n\n[create]\ncode = speed = MAX_SPEED;\n\n[step]\ncode = scr_move(1, 2);\n");
  write("objects/obj_wall.ini", "[collision obj_bal]\ncode = instance_destroy();\n");
  write("rooms/room_main.ini", "width = 64\nheight = 64\n\n[instances]\nball = obj_ball, 0, 0\n");
  const std::vector<uint8_t> png = data::EncodePng(data::TBitmap32(4, 4));
  write("sprites/spr_ball.png", std::string(png.begin(), png.end()));
  return root;
}

// Everything under a folder: each file's bytes and time of writing.
inline std::map<fs::path, std::pair<std::string, fs::file_time_type>> FolderState(const fs::path& root) {
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> state;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) state[entry.path()] = {project::ReadTextFile(entry.path(), project::ProjectFile::kStored), entry.last_write_time()};
  return state;
}

// A server and the messages it sent.
class CEditorSession {
 public:
  explicit CEditorSession(fs::path project = {})
      : server_({std::move(project), runner::MakeCheckLanguage, "test", false}) {}

  // A request's reply.
  json Request(const std::string& method, const json& params) {
    const int id = next_id_++;
    return Reply(Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}), id);
  }
  void Notify(const std::string& method, const json& params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // The replies to one message's text, as sent.
  std::vector<json> Raw(const std::string& body) {
    std::vector<json> out;
    for (const std::string& reply : server_.Handle(body)) out.push_back(json::parse(reply));
    return out;
  }
  json Initialize(const fs::path& root) { return Request("initialize", {{"rootUri", UriOfPath(root)}, {"capabilities", json::object()}}); }
  void Open(const fs::path& file, const std::string& text) {
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", UriOfPath(file)}, {"languageId", "brx"}, {"version", 1}, {"text", text}}}});
  }
  void Change(const fs::path& file, const std::string& text) {
    Notify("textDocument/didChange", {{"textDocument", {{"uri", UriOfPath(file)}, {"version", 2}}},
                                      {"contentChanges", json::array({{{"text", text}}})}});
  }
  // The diagnostics published while the server was idle, by file.
  std::map<fs::path, json> Idle() {
    std::map<fs::path, json> published;
    for (const std::string& body : server_.Idle()) {
      const json notice = json::parse(body);
      EXPECT_EQ(notice["method"], "textDocument/publishDiagnostics");
      published[*PathOfUri(notice["params"]["uri"].get<std::string>())] = notice["params"]["diagnostics"];
    }
    return published;
  }
  json At(const fs::path& file, int line, int character) const {
    return {{"textDocument", {{"uri", UriOfPath(file)}}}, {"position", {{"line", line}, {"character", character}}}};
  }
  CLanguageServer& Server() { return server_; }

 private:
  std::vector<json> Send(const json& message) { return Raw(message.dump()); }
  static json Reply(const std::vector<json>& replies, int id) {
    for (const json& reply : replies)
      if (reply.contains("id") && reply["id"] == id) return reply;
    ADD_FAILURE() << "no reply to request " << id;
    return nullptr;
  }

  CLanguageServer server_;
  int next_id_ = 1;
};

// Whether `actual` holds everything `expected` says: the members of objects,
// and for arrays each expected element somewhere in the actual array.
inline bool Holds(const json& actual, const json& expected) {
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (const auto& [key, value] : expected.items())
      if (!actual.contains(key) || !Holds(actual[key], value)) return false;
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array()) return false;
    for (const json& want : expected) {
      bool found = false;
      for (const json& have : actual) found = found || Holds(have, want);
      if (!found) return false;
    }
    return true;
  }
  return actual == expected;
}

}  // namespace brixel::editor::testing
