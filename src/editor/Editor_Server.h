// The language server of brixel-pack --lsp: the Language Server Protocol's
// lifecycle (initialize, shutdown, exit), the editor's texts (didOpen,
// didChange, didClose, didSave, watched files) and its requests, over the
// projects of the files an editor opens.
//
// A file belongs to the project whose game.ini is in its folder or the
// nearest folder above (or, when the server was started for one project, to
// that project only); a request about a file of no project gets an error.
// Malformed messages, unknown methods and bad parameters get the protocol's
// errors, never an end of the server. Diagnostics are worked out when the
// editor is quiet (Idle), so that a burst of edits is read once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/Editor_Workspace.h"
#include "platform/Platform_Watch.h"
#include "project/Pack_Check.h"

namespace brixel::editor {

struct RServerOptions {
  std::filesystem::path project;  // the one project served; empty: found from each file
  project::CheckLanguageMaker check_language;
  std::string version;      // shown to the editor
  bool watch_disk = true;   // notice changes on disk by itself
};

class CLanguageServer {
 public:
  explicit CLanguageServer(RServerOptions options);
  ~CLanguageServer();

  // Handles one message's body; returns the bodies of the messages to send.
  std::vector<std::string> Handle(std::string_view body);
  // The answer to a message the reader could not frame.
  std::vector<std::string> Broken(const std::string& error);
  // Work for a quiet moment: changes on disk, and the diagnostics of
  // projects whose files changed.
  std::vector<std::string> Idle();
  bool HasWork() const;

  bool Exited() const { return exited_; }
  // After "exit": 0 when "shutdown" came first, else 1.
  int ExitStatus() const { return shut_down_ ? 0 : 1; }

  // The project of a file, or none (made on first use).
  CWorkspace* WorkspaceOf(const std::filesystem::path& file);

 private:
  nlohmann::json Request(const std::string& method, const nlohmann::json& params);
  void Notice(const std::string& method, const nlohmann::json& params);
  nlohmann::json Initialize(const nlohmann::json& params);
  CWorkspace& RequireWorkspace(const std::filesystem::path& file);
  std::filesystem::path FileOf(const nlohmann::json& params) const;

  RServerOptions options_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  std::map<std::filesystem::path, std::unique_ptr<CWorkspace>> workspaces_;
  std::map<std::filesystem::path, std::unique_ptr<platform::FolderWatch>> watches_;
  std::vector<std::string> pending_;  // notices to send with the next answer
};

// Runs the server on standard input and output until "exit" or the end of
// the input; returns the process's status.
int RunLanguageServer(RServerOptions options);

}  // namespace brixel::editor
