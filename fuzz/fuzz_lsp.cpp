// The language server's side of a conversation with an editor: any bytes are
// framed by the message reader, parsed and answered (brixel-pack --lsp reads
// them from its standard input), then the server works out its diagnostics.
// It must answer with errors and never crash. "$ROOT" in a message stands for
// the small project the target makes, so that file URIs reach the project's
// files and their texts reach the packer's readers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/Editor_Messages.h"
#include "editor/Editor_Server.h"
#include "project/Pack_Project.h"
#include "runner/Runner_Language.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Project() {
  static const fs::path root = [] {
    const fs::path folder = fs::temp_directory_path() / ("brixel_fuzz_lsp_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    brixel::project::WriteTextFile(folder / "game.ini", "[constants]\nLIMIT = 3\n");
    brixel::project::WriteTextFile(folder / "objects/obj_a.ini", "[create]\ncode = x = LIMIT;\n");
    brixel::project::WriteTextFile(folder / "scripts/scr_a.brx", "return argument0 + 1;\n");
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("brixel_fuzz_lsp_" + std::to_string(::getpid()))); });
    return folder;
  }();
  return root;
}

std::string WithRoot(std::string body) {
  const std::string root = Project().string();
  for (size_t at = body.find("$ROOT"); at != std::string::npos; at = body.find("$ROOT", at + root.size()))
    body.replace(at, 5, root);
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel;
  editor::CLanguageServer server({Project(), runner::MakeCheckLanguage, "fuzz", false});
  server.Handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
  editor::CMessageReader reader;
  reader.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
  while (std::optional<editor::CMessageReader::RFrame> frame = reader.Next()) {
    if (frame->error.empty()) server.Handle(WithRoot(frame->body));
    else server.Broken(frame->error);
    if (server.Exited()) return 0;
  }
  server.Idle();
  return 0;
}
