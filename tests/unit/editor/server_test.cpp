// The language server at the level of the protocol: tables of requests about
// a small project and what the replies must hold, the diagnostics it
// publishes, and the errors it answers bad messages with.
#include <gtest/gtest.h>

#include "code/Function_Reference.h"
#include "editor/Editor_Reference.h"
#include "editor/editor_fixture.h"

namespace brixel::editor {
namespace {

using testing::CEditorSession;
using testing::Holds;
using nlohmann::json;
namespace fs = std::filesystem;

// Lines and characters are zero-based, as the language server protocol counts them.
json Range(int line, int begin, int end) {
  return {{"start", {{"line", line}, {"character", begin}}}, {"end", {{"line", line}, {"character", end}}}};
}

TEST(EditorServer, PublishesThePackersErrorsWithTheirPlaces) {
  const fs::path root = testing::WriteProject("server_diagnostics");
  CEditorSession editor;
  editor.Initialize(root);
  // Only the ball's file is opened, yet the test expects diagnostics for the wall and the bad
  // script too.
  editor.Open(root / "objects/obj_ball.ini", project::ReadTextFile(root / "objects/obj_ball.ini", project::ProjectFile::kSettings));
  const std::map<fs::path, json> published = editor.Idle();
  // A misspelt object in an event's name, with the quick fix's range on it.
  ASSERT_TRUE(published.count(root / "objects/obj_wall.ini"));
  // Characters 11 to 18 of "[collision obj_bal]" cover the seven letters of obj_bal; severity 1 is
  // the protocol's error level.
  EXPECT_TRUE(Holds(published.at(root / "objects/obj_wall.ini"),
                    json::array({{{"range", Range(0, 11, 18)},
                                  {"severity", 1},
                                  {"message", "[collision obj_bal]: 'obj_bal' is not a number or the name of an "
                                              "object; did you mean \"obj_ball\"?"}}})))
      << published.at(root / "objects/obj_wall.ini");
  // The compiler's error, at its line and column, though the ini was at fault.
  ASSERT_TRUE(published.count(root / "scripts/scr_bad.brx"));
  const json& bad = published.at(root / "scripts/scr_bad.brx");
  ASSERT_EQ(bad.size(), 1u) << bad;
  EXPECT_EQ(bad[0]["range"]["start"]["line"], 1);
  EXPECT_NE(bad[0]["message"].get<std::string>().find("(in script scr_bad)"), std::string::npos) << bad;
  // Exactly the two files with mistakes, and no entry for files without them.
  EXPECT_EQ(published.size(), 2u);
  // Nothing changed, nothing published.
  EXPECT_TRUE(editor.Idle().empty());
}

TEST(EditorServer, AnswersAboutTheProject) {
  const fs::path root = testing::WriteProject("server_requests");
  const fs::path ball = root / "objects/obj_ball.ini";
  const fs::path wall = root / "objects/obj_wall.ini";
  const fs::path script = root / "scripts/scr_move.brx";
  const fs::path code = root / "scripts/scr_new.brx";
  CEditorSession editor;
  editor.Initialize(root);
  editor.Open(ball,
              "sprite = spr_ball\nspr\n[coll\n[step]\ncode = scr_move(1, 2);\n[step : 0]\naction = action_mo\n"
              "[create]\ncode = speed = MAX_SPEED;\n");
  // Lines: 0 draw_text, 1 "scr_", 2 an unfinished point_distance call, 3 "x = obj_ball.", 4 the
  // var, 5 y, 6 action_move.
  editor.Open(code, "draw_text(1, 2, \"a\");\nscr_\npoint_distance(0, 0, 1, \nx = obj_ball.\nvar tmp;\ny = 3;\naction_move(\"000010000\", 4);\n");
  // Takes the diagnostics of the opened files so they do not mix with the replies below.
  editor.Idle();
  const RBuiltinFunction* draw_text = FindBuiltinFunction("draw_text");
  const RBuiltinFunction* distance = FindBuiltinFunction("point_distance");
  ASSERT_TRUE(draw_text && distance);
  const struct {
    const char* what;
    std::string method;
    json params;
    json expected;  // what the result must hold
  } cases[] = {
      {"a project's script among the completions", "textDocument/completion", editor.At(code, 1, 4),
       {{"items", {{{"label", "scr_move"}, {"kind", 3}}}}}},
      {"built-in variables after a dot", "textDocument/completion", editor.At(code, 3, 13),
       {{"items", {{{"label", "speed"}, {"kind", 6}}}}}},
      {"keys of an object", "textDocument/completion", editor.At(ball, 1, 3),
       {{"items", {{{"label", "sprite"}, {"kind", 10}}}}}},
      {"event names in a section header", "textDocument/completion", editor.At(ball, 2, 5),
       {{"items", {{{"label", "collision obj_ball"}, {"textEdit", {{"range", Range(2, 1, 5)}}}}}}}},
      {"action names", "textDocument/completion", editor.At(ball, 6, 18),
       {{"items", {{{"label", "action_move"}, {"kind", 3}}}}}},
      {"a script's signature in an ini's code", "textDocument/signatureHelp", editor.At(ball, 4, 19),
       {{"signatures", {{{"label", "scr_move(argument0, argument1)"}}}}, {"activeParameter", 1}}},
      {"a built-in function's signature", "textDocument/signatureHelp", editor.At(code, 2, 24),
       {{"signatures", {{{"label", distance->Call()}}}}, {"activeParameter", 3}}},
      {"hover on a built-in function", "textDocument/hover", editor.At(code, 0, 3),
       {{"range", Range(0, 0, 9)}}},
      {"hover on a script", "textDocument/hover", editor.At(ball, 4, 9),
       {{"contents", {{"kind", "markdown"}}}}},
      {"go to a script's file", "textDocument/definition", editor.At(ball, 4, 9),
       {{"uri", UriOfPath(script)}, {"range", Range(0, 0, 0)}}},
      {"go to a sprite's file", "textDocument/definition", editor.At(ball, 0, 11),
       {{"uri", UriOfPath(root / "sprites/spr_ball.png")}}},
      {"go to a constant in game.ini", "textDocument/definition", editor.At(ball, 8, 17),
       {{"uri", UriOfPath(root / "game.ini")}, {"range", Range(4, 0, 0)}}},
      {"nothing to go to for a key", "textDocument/definition", editor.At(ball, 0, 2), nullptr},
      {"sections and their keys", "textDocument/documentSymbol", {{"textDocument", {{"uri", UriOfPath(ball)}}}},
       {{{"name", "sprite"}}, {{"name", "step"}, {"children", {{{"name", "code"}}}}}}},
      {"a code file's variables", "textDocument/documentSymbol", {{"textDocument", {{"uri", UriOfPath(code)}}}},
       {{{"name", "tmp"}, {"kind", 13}}, {{"name", "y"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json reply = editor.Request(c.method, c.params);
    ASSERT_TRUE(reply.contains("result")) << reply;
    // A null expectation means the result itself must be null.
    if (c.expected.is_null()) {
      EXPECT_TRUE(reply["result"].is_null()) << reply;
      continue;
    }
    // The dump is cut to 3000 characters to keep a failure's output short.
    EXPECT_TRUE(Holds(reply["result"], c.expected)) << reply["result"].dump(1).substr(0, 3000);
  }
  // Hover texts come from the reference.
  const json hover = editor.Request("textDocument/hover", editor.At(code, 0, 3));
  EXPECT_NE(hover["result"]["contents"]["value"].get<std::string>().find(draw_text->Call()), std::string::npos);
  const json script_hover = editor.Request("textDocument/hover", editor.At(ball, 4, 9));
  EXPECT_NE(script_hover["result"]["contents"]["value"].get<std::string>().find("Moves the instance"),
            std::string::npos);
  // Each argument's meaning comes from the reference.
  const std::optional<code::ReferenceItem> move_item = code::LookUpReference("action_move");
  ASSERT_TRUE(move_item && move_item->arguments.size() == 2);
  // Character 25 is the 4, the second argument of action_move, so parameter 1.
  const json move_help = editor.Request("textDocument/signatureHelp", editor.At(code, 6, 25))["result"];
  EXPECT_EQ(move_help["activeParameter"], 1);
  EXPECT_NE(move_help["signatures"][0]["parameters"][1]["documentation"].get<std::string>().find(
                move_item->arguments[1].meaning),
            std::string::npos)
      << move_help;
  // The quick fix of a "did you mean".
  const json actions = editor.Request("textDocument/codeAction",
                                      {{"textDocument", {{"uri", UriOfPath(wall)}}},
                                       {"range", Range(0, 0, 0)},
                                       {"context", {{"diagnostics", json::array()}}}});
  // The fix replaces the same characters 11 to 18 that the diagnostic marks.
  EXPECT_TRUE(Holds(actions["result"],
                    {{{"kind", "quickfix"},
                      {"edit", {{"changes", {{UriOfPath(wall), {{{"range", Range(0, 11, 18)}, {"newText", "obj_ball"}}}}}}}}}}))
      << actions;
  // A completion item's documentation on request.
  const json items = editor.Request("textDocument/completion", editor.At(code, 1, 4))["result"]["items"];
  json move;
  // Finds the scr_move item and sends it back unchanged to be resolved.
  for (const json& item : items)
    if (item["label"] == "scr_move") move = item;
  const json resolved = editor.Request("completionItem/resolve", move);
  // The resolved documentation names the script's file.
  EXPECT_NE(resolved["result"]["documentation"]["value"].get<std::string>().find("scripts/scr_move.brx"),
            std::string::npos);
}

TEST(EditorServer, AnswersBadMessagesWithTheProtocolsErrors) {
  const fs::path root = testing::WriteProject("server_errors");
  // A fresh folder apart from the project, for the file outside the project.
  const fs::path outside = project::testing::FreshFolder("server_errors_outside") / "a.brx";
  CEditorSession editor(root);
  // The first reply that carries an error, or null when none does.
  const auto error_of = [](const std::vector<json>& replies) -> json {
    for (const json& reply : replies)
      if (reply.contains("error")) return reply["error"];
    return nullptr;
  };
  // Before initialize only initialize and exit are answered.
  EXPECT_EQ(error_of(editor.Raw(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})"))["code"],
            -32002);
  // Every case below is sent after initialize, so -32002 cannot be the answer.
  editor.Initialize(root);
  const struct {
    const char* what;
    std::string body;
    int code;
  } cases[] = {
      {"not JSON", "{\"jsonrpc\": ", -32700},
      {"not an object", "[1, 2]", -32600},
      {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600},
      {"no method", R"({"jsonrpc":"2.0","id":3})", -32600},
      {"an unknown method", R"({"jsonrpc":"2.0","id":4,"method":"textDocument/rename","params":{}})", -32601},
      {"no position", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":")" +
                          UriOfPath(root / "game.ini") + R"("}}})",
       -32602},
      {"a negative line", R"({"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":")" +
                              UriOfPath(root / "game.ini") + R"("},"position":{"line":-1,"character":0}}})",
       -32602},
      {"a uri that is a number", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":7},"position":{"line":0,"character":0}}})",
       -32602},
      {"not a file", R"({"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{"uri":"http://x/a.brx"},"position":{"line":0,"character":0}}})",
       -32602},
      {"a file outside the project", R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":")" +
                                         UriOfPath(outside) + R"("},"position":{"line":0,"character":0}}})",
       -32803},
      {"initialize again", R"({"jsonrpc":"2.0","id":10,"method":"initialize","params":{}})", -32600},
      {"nested too deeply", R"({"jsonrpc":"2.0","id":11,"method":"completionItem/resolve","params":)" +
                                std::string(100000, '[') + std::string(100000, ']') + "}",
       -32600},
  };
  // Each bad message must get an error with the expected code and a message that is not empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json error = error_of(editor.Raw(c.body));
    ASSERT_FALSE(error.is_null());
    EXPECT_EQ(error["code"], c.code) << error;
    EXPECT_FALSE(error["message"].get<std::string>().empty());
  }
  // Notices that make no sense are passed over in silence.
  EXPECT_TRUE(editor.Raw(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"contentChanges":5}})").empty());
  // Notices take no reply, so unknown or malformed ones get none.
  EXPECT_TRUE(editor.Raw(R"({"jsonrpc":"2.0","method":"$/unknown"})").empty());
  // The framing's errors are answered too.
  EXPECT_EQ(json::parse(editor.Server().Broken("a message header without a valid Content-Length")[0])["error"]["code"],
            -32700);
  // After shutdown only exit.
  EXPECT_TRUE(editor.Request("shutdown", nullptr)["result"].is_null());
  // After shutdown even a well-formed request is an invalid request.
  EXPECT_EQ(error_of(editor.Raw(R"({"jsonrpc":"2.0","id":20,"method":"textDocument/hover","params":{}})"))["code"],
            -32600);
  // Shutdown alone does not end the server; the exit notice does.
  EXPECT_FALSE(editor.Server().Exited());
  editor.Notify("exit", nullptr);
  EXPECT_TRUE(editor.Server().Exited());
  // Exit after shutdown reports status 0.
  EXPECT_EQ(editor.Server().ExitStatus(), 0);
}

}  // namespace
}  // namespace brixel::editor
