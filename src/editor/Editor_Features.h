// What the language server answers about a file of a project: completion,
// signature help, hover, definition, document symbols and the quick fixes of
// "did you mean". Each answer is the JSON result of its request in the
// Language Server Protocol (null when there is nothing to say).
//
// Code files (.brx) are read as code of the game language; in settings files
// (.ini) a position is in a section's header, a key or a value, and values
// that hold code ("code", "action", "condition", "argN", constants ...) are
// read as code too.
#pragma once

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "editor/Editor_Text.h"
#include "editor/Editor_Workspace.h"

namespace brixel::editor {

nlohmann::json Completion(const CWorkspace& workspace, const std::filesystem::path& file, RPosition position);
// The documentation of a completion item the client asks for.
nlohmann::json ResolveCompletion(const CWorkspace& workspace, const nlohmann::json& item);
nlohmann::json SignatureHelp(const CWorkspace& workspace, const std::filesystem::path& file, RPosition position);
nlohmann::json Hover(const CWorkspace& workspace, const std::filesystem::path& file, RPosition position);
nlohmann::json Definition(const CWorkspace& workspace, const std::filesystem::path& file, RPosition position);
nlohmann::json DocumentSymbols(const CWorkspace& workspace, const std::filesystem::path& file);
nlohmann::json CodeActions(const CWorkspace& workspace, const std::filesystem::path& file, const RRange& range);
// The diagnostics of a file as a textDocument/publishDiagnostics notice's
// parameters.
nlohmann::json PublishedDiagnostics(const CWorkspace& workspace, const std::filesystem::path& file);

}  // namespace brixel::editor
