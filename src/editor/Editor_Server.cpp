// The language server; see Editor_Server.h.
#include "editor/Editor_Server.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "editor/Editor_Features.h"
#include "editor/Editor_Messages.h"
#include "editor/Editor_Text.h"
#include "platform/Platform_Pipe.h"

namespace brixel::editor {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The protocol's error codes.
enum ErrorCode {
  // The first five codes are JSON-RPC's own; kServerNotInitialized and kRequestFailed are the
  // Language Server Protocol's additions.
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// Handle's parse callback refuses a message nested deeper than this, and the refusal's message
// spells out 64, so the two change together.
constexpr int kMaxDepth = 64;

// A request that cannot be answered, with the error to answer instead.
struct RequestError {
  // Thrown rather than returned, from anywhere under Handle: for a request the code and message
  // become the error answer to its id, and for a notice it is dropped.
  int code;
  std::string message;
};

// error_handler_t::replace turns invalid UTF-8 into U+FFFD instead of throwing, so a message built
// from a file path or e.what() still goes out; the id is null when the message's own id could not
// be read.
std::string ErrorResponse(const json& id, int code, const std::string& message) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

std::string Response(const json& id, const json& result) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A notification has no id and gets no answer; Idle sends textDocument/publishDiagnostics through
// it.
std::string Notification(const std::string& method, const json& params) {
  return json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump(-1, ' ', false,
                                                                               json::error_handler_t::replace);
}

// A member that must be there, of the right kind.
const json& Member(const json& object, const char* name) {
  // Checking for an object holding the name first keeps the const operator[] below from meeting a
  // missing key, for which nlohmann::json gives no defined result.
  if (!object.is_object() || !object.contains(name))
    throw RequestError{kInvalidParams, std::string("the parameters lack \"") + name + "\""};
  return object[name];
}

std::string StringMember(const json& object, const char* name) {
  const json& value = Member(object, name);
  if (!value.is_string()) throw RequestError{kInvalidParams, std::string("\"") + name + "\" must be a string"};
  return value.get<std::string>();
}

RPosition PositionOf(const json& position) {
  const json& line = Member(position, "line");
  const json& character = Member(position, "character");
  // Both parts must fit int32_t: a line of 3000000000 or a character of -1 is refused as
  // kInvalidParams before any text is touched.
  if (!line.is_number_integer() || !character.is_number_integer() || line.get<int64_t>() < 0 ||
      character.get<int64_t>() < 0 || line.get<int64_t>() > INT32_MAX || character.get<int64_t>() > INT32_MAX)
    throw RequestError{kInvalidParams, "a position's line and character must be whole numbers from 0"};
  return {static_cast<int32_t>(line.get<int64_t>()), static_cast<int32_t>(character.get<int64_t>())};
}

// A range whose end precedes its start is accepted here; ApplyEdit swaps the two.
RRange RangeOf(const json& range) { return {PositionOf(Member(range, "start")), PositionOf(Member(range, "end"))}; }

// The folder at or above `file`'s that holds game.ini, or none.
std::optional<fs::path> ProjectAbove(const fs::path& file) {
  // With an error_code, a folder that cannot be read counts as holding no game.ini instead of
  // throwing.
  std::error_code ec;
  for (fs::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (fs::is_regular_file(folder / "game.ini", ec)) return folder;
    // The parent of a root folder is itself, so this stops the walk there; a relative path ends
    // instead when its parent becomes empty.
    if (folder == folder.parent_path()) break;
  }
  return std::nullopt;
}

}  // namespace

CLanguageServer::CLanguageServer(RServerOptions options) : options_(std::move(options)) {
  if (!options_.project.empty()) {
    std::error_code ec;
    // WorkspaceOf compares files against this path lexically, so it must be absolute and
    // normalised like the paths PathOfUri gives; a trailing slash, as in "/p/game/", leaves an
    // empty filename, and its parent "/p/game" is kept instead.
    options_.project = fs::absolute(options_.project, ec).lexically_normal();
    if (options_.project.has_filename() == false) options_.project = options_.project.parent_path();
  }
}

CLanguageServer::~CLanguageServer() = default;

CWorkspace* CLanguageServer::WorkspaceOf(const fs::path& file) {
  fs::path root;
  if (!options_.project.empty()) {
    // For /p/game/obj/a.gml under /p/game this gives "obj/a.gml"; a file outside gives a path
    // starting with "..", and one that cannot be related gives an empty path.
    const fs::path relative = file.lexically_relative(options_.project);
    if (relative.empty() || *relative.begin() == "..") return nullptr;
    root = options_.project;
  } else {
    const std::optional<fs::path> found = ProjectAbove(file);
    if (!found) return nullptr;
    root = *found;
  }
  // One workspace per project folder, made on first use and shared by every file beneath it.
  auto& workspace = workspaces_[root];
  if (!workspace) {
    workspace = std::make_unique<CWorkspace>(root, options_.check_language);
    // The watch is set up only when the workspace is first made; if it cannot be, the error is
    // dropped and disk changes reach the workspace only through didSave and didChangeWatchedFiles.
    if (options_.watch_disk) {
      std::string error;
      if (auto watch = platform::WatchFolder(root, error)) watches_[root] = std::move(watch);
    }
  }
  return workspace.get();
}

// Requests use this and answer kRequestFailed for a file of no project; notices call WorkspaceOf
// and ignore such a file.
CWorkspace& CLanguageServer::RequireWorkspace(const fs::path& file) {
  if (CWorkspace* workspace = WorkspaceOf(file)) return *workspace;
  if (!options_.project.empty())
    throw RequestError{kRequestFailed, file.string() + " is not in the project " + options_.project.string()};
  throw RequestError{kRequestFailed,
                     file.string() + " is not in a project: no game.ini in its folder or any folder above it"};
}

fs::path CLanguageServer::FileOf(const json& params) const {
  const std::string uri = StringMember(Member(params, "textDocument"), "uri");
  const std::optional<fs::path> path = PathOfUri(uri);
  if (!path) throw RequestError{kInvalidParams, "not a file URI: " + uri};
  return *path;
}

std::vector<std::string> CLanguageServer::Handle(std::string_view body) {
  std::vector<std::string> out;
  json message;
  try {
    // No message of the protocol nests deeply; a deep one is refused before
    // any answer could echo it.
    message = json::parse(body, [](int depth, json::parse_event_t, json&) {
      if (depth > kMaxDepth) throw RequestError{kInvalidRequest, "a message nested more than 64 deep"};
      return true;
    });
  } catch (const json::parse_error& e) {
    out.push_back(ErrorResponse(nullptr, kParseError, std::string("the message is not JSON: ") + e.what()));
    return out;
  } catch (const RequestError& e) {
    out.push_back(ErrorResponse(nullptr, e.code, e.message));
    return out;
  }
  const bool has_id = message.is_object() && message.contains("id");
  const json id = has_id ? message["id"] : json(nullptr);
  // An id must be a string or a whole number; a null, fractional or object id makes the message
  // invalid, answered with a null id.
  if (!message.is_object() || (has_id && !id.is_string() && !id.is_number_integer())) {
    out.push_back(ErrorResponse(nullptr, kInvalidRequest, "a message must be a JSON object with a whole-number or text id"));
    return out;
  }
  if (!message.contains("method")) {
    // The editor's answer to a request of ours; there are none to wait for.
    if (!has_id || (!message.contains("result") && !message.contains("error")))
      out.push_back(ErrorResponse(id, kInvalidRequest, "a message needs a \"method\""));
    return out;
  }
  if (!message["method"].is_string()) {
    // A notice gets no answer even when malformed.
    if (has_id) out.push_back(ErrorResponse(id, kInvalidRequest, "\"method\" must be a string"));
    return out;
  }
  const std::string method = message["method"].get<std::string>();
  const json params = message.contains("params") ? message["params"] : json::object();
  try {
    // Notices go to Notice even before initialize, which itself ignores all but "exit" until then;
    // requests other than initialize wait for it, and after shutdown every request, a second
    // shutdown too, is refused.
    if (!has_id) {
      Notice(method, params);
    } else if (!initialized_ && method != "initialize") {
      out.push_back(ErrorResponse(id, kServerNotInitialized, "the server has not been initialized"));
    } else if (shut_down_) {
      out.push_back(ErrorResponse(id, kInvalidRequest, "the server is shutting down"));
    } else {
      out.push_back(Response(id, Request(method, params)));
    }
  } catch (const RequestError& e) {
    if (has_id) out.push_back(ErrorResponse(id, e.code, e.message));
  } catch (const json::exception& e) {
    if (has_id) out.push_back(ErrorResponse(id, kInvalidParams, std::string("bad parameters: ") + e.what()));
  } catch (const std::exception& e) {
    if (has_id) out.push_back(ErrorResponse(id, kInternalError, e.what()));
  }
  // Queued notices follow this message's own answer, in the order they were queued, and the queue
  // is emptied.
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

std::vector<std::string> CLanguageServer::Broken(const std::string& error) {
  return {ErrorResponse(nullptr, kParseError, error)};
}

json CLanguageServer::Initialize(const json& params) {
  if (initialized_) throw RequestError{kInvalidRequest, "the server is initialized already"};
  if (!params.is_object()) throw RequestError{kInvalidParams, "the parameters must be an object"};
  initialized_ = true;
  // Change kind 2 is incremental sync, so each didChange carries ranges that Notice applies with
  // ApplyEdit; save without text only makes every workspace look at the disk again;
  // resolveProvider relies on Request attaching each completion item's file.
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"completionProvider", {{"triggerCharacters", {".", "["}}, {"resolveProvider", true}}},
            {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"documentSymbolProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
          {"serverInfo", {{"name", "brixel-pack"}, {"version", options_.version}}}};
}

json CLanguageServer::Request(const std::string& method, const json& params) {
  if (method == "initialize") return Initialize(params);
  // The answer is null; from now on Idle sends nothing, Notice ignores all but "exit", and
  // ExitStatus gives 0.
  if (method == "shutdown") {
    shut_down_ = true;
    return nullptr;
  }
  if (method == "completionItem/resolve") {
    const fs::path file = params.contains("data") && params["data"].is_object() && params["data"].contains("file") &&
                                  params["data"]["file"].is_string()
                              ? fs::path(params["data"]["file"].get<std::string>())
                              : fs::path();
    CWorkspace* workspace = file.empty() ? nullptr : WorkspaceOf(file);
    // An item without the file that completion attached, or whose file is in no project, goes back
    // unchanged, since resolving must return an item.
    if (!workspace) return params;
    return ResolveCompletion(*workspace, params);
  }
  static const char* const kFileRequests[] = {"textDocument/completion", "textDocument/signatureHelp",
                                              "textDocument/hover",      "textDocument/definition",
                                              "textDocument/documentSymbol", "textDocument/codeAction"};
  if (std::find(std::begin(kFileRequests), std::end(kFileRequests), method) == std::end(kFileRequests))
    throw RequestError{kMethodNotFound, "no such method: " + method};
  // The file and its project are checked before the position, so a file outside any project gets
  // kRequestFailed even when its position is malformed.
  const fs::path file = FileOf(params);
  CWorkspace& workspace = RequireWorkspace(file);
  if (method == "textDocument/documentSymbol") return DocumentSymbols(workspace, file);
  if (method == "textDocument/codeAction") return CodeActions(workspace, file, RangeOf(Member(params, "range")));
  const RPosition position = PositionOf(Member(params, "position"));
  if (method == "textDocument/completion") {
    json result = Completion(workspace, file, position);
    // Resolving an item needs its file.
    if (result.is_object())
      for (json& entry : result["items"]) entry["data"]["file"] = file.string();
    return result;
  }
  if (method == "textDocument/signatureHelp") return SignatureHelp(workspace, file, position);
  if (method == "textDocument/hover") return Hover(workspace, file, position);
  return Definition(workspace, file, position);
}

void CLanguageServer::Notice(const std::string& method, const json& params) {
  // "exit" is taken at any time, before initialize or after shutdown; the run loop checks Exited
  // after every message.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") {
    const json& document = Member(params, "textDocument");
    const std::optional<fs::path> file = PathOfUri(StringMember(document, "uri"));
    // A file opened outside any project is ignored, so later requests about it get kRequestFailed.
    if (CWorkspace* workspace = file ? WorkspaceOf(*file) : nullptr)
      workspace->Open(*file, StringMember(document, "text"));
  } else if (method == "textDocument/didChange") {
    const fs::path file = FileOf(params);
    CWorkspace* workspace = WorkspaceOf(file);
    if (!workspace) return;
    const std::string* open = workspace->Document(file);
    // Edits start from the open text, or from the file as the workspace reads it when it was never
    // opened.
    std::string text = open ? *open : workspace->Text(file);
    const json& changes = Member(params, "contentChanges");
    if (!changes.is_array()) return;
    // Changes apply in order, each range measured against the text left by the ones before:
    // changes replacing 0:0-0:1 with "x" and then 0:1-0:1 with "y" turn "ab" into "xyb"; a change
    // without a range replaces the whole text.
    for (const json& change : changes) {
      const std::string replacement = StringMember(change, "text");
      if (change.contains("range")) ApplyEdit(text, RangeOf(change["range"]), replacement);
      else text = replacement;
    }
    workspace->Change(file, std::move(text));
  } else if (method == "textDocument/didClose") {
    const fs::path file = FileOf(params);
    if (CWorkspace* workspace = WorkspaceOf(file)) workspace->Close(file);
  } else if (method == "textDocument/didSave" || method == "workspace/didChangeWatchedFiles") {
    // What is on disk now is read again where it differs from what was seen.
    for (auto& [root, workspace] : workspaces_) workspace->LookAtDisk();
  }
  // Other notices ($/cancelRequest, $/setTrace, initialized, ...) need nothing.
}

// The run loop waits 25 ms rather than 500 ms for input while any workspace has work.
bool CLanguageServer::HasWork() const {
  for (const auto& [root, workspace] : workspaces_)
    if (workspace->NeedsRefresh()) return true;
  return false;
}

std::vector<std::string> CLanguageServer::Idle() {
  std::vector<std::string> out;
  if (!initialized_ || shut_down_) return out;
  // Disk changes are taken in before Refresh, so the diagnostics sent reflect them; at() finds
  // each watched root because a watch is only made alongside its workspace.
  for (auto& [root, watch] : watches_)
    if (watch->Changed()) workspaces_.at(root)->LookAtDisk();
  for (auto& [root, workspace] : workspaces_)
    for (const fs::path& file : workspace->Refresh())
      out.push_back(Notification("textDocument/publishDiagnostics", PublishedDiagnostics(*workspace, file)));
  return out;
}

int RunLanguageServer(RServerOptions options) {
  CLanguageServer server(std::move(options));
  CMessageReader reader;
  const auto send = [](const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies)
      if (!platform::WriteAll(STDOUT_FILENO, FrameMessage(body))) return false;
    return true;
  };
  for (;;) {
    // Every whole frame already read is handled before more input is read; a failed write to the
    // editor ends the server with status 1.
    while (std::optional<CMessageReader::RFrame> frame = reader.Next()) {
      if (!send(frame->error.empty() ? server.Handle(frame->body) : server.Broken(frame->error))) return 1;
      if (server.Exited()) return server.ExitStatus();
    }
    // Diagnostics wait for a short quiet moment, so that a burst of edits
    // is read once; the disk is looked at twice a second.
    std::string input;
    // Idle runs only when no input came within the wait, so a burst of edits arriving less than 25
    // ms apart is diagnosed once, after it ends.
    switch (platform::ReadWithin(STDIN_FILENO, input, server.HasWork() ? 25 : 500)) {
      case platform::PipeRead::kData:
        reader.Feed(input);
        break;
      case platform::PipeRead::kTimeout:
        if (!send(server.Idle())) return 1;
        break;
      case platform::PipeRead::kEnd:
        return 1;  // the editor went away without "exit"
    }
  }
}

}  // namespace brixel::editor
