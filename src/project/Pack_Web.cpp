// A game's web page; see Pack_Web.h.
#include "project/Pack_Web.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Game_Data.h"
#include "platform/Platform_StreamFile.h"
#include "project/Pack_Folder.h"
#include "project/Pack_Project.h"

namespace brixel::project {

namespace {

namespace fs = std::filesystem;

// Only the four characters that matter in HTML text and in double-quoted attributes are escaped. A
// single quote passes through. For example, "Tom & Jerry" becomes "Tom &amp; Jerry".
std::string HtmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A JavaScript string that is also safe inside a <script> element.
std::string ScriptString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not expanded again. A title of "@TITLE@" is inserted once and the loop ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The whole file is read as raw bytes. A file that cannot be opened leaves `in` failed, and this
// throws ProjectError.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw ProjectError(file.string() + ": cannot read it");
  return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
  // Closing before the check makes a failed final flush count as a write failure too.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw ProjectError(file.string() + ": cannot write it");
}

void Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw ProjectError(to.string() + ": cannot copy " + from.string() + " there (" + ec.message() + ")");
}

// The name the game goes by: the project folder's name, or the game file's
// name without its extension.
std::string GameName(const fs::path& source) {
  std::error_code ec;
  // Resolving the path makes "." or "maze/" name the real folder. An empty final part falls back
  // to the parent, so "games/maze/" gives "maze" and "maze.game" gives "maze". Anything that
  // leaves no name gives "game".
  fs::path path = fs::weakly_canonical(fs::absolute(source), ec);
  if (!path.has_filename()) path = path.parent_path();
  const std::string name = fs::is_directory(path, ec) ? path.filename().string() : path.stem().string();
  return name.empty() ? "game" : name;
}

// The caption the game's window shows first: its first room's caption, or
// the game's name when that room has none (or the file cannot be read; the
// runner says why on the page).
std::string FirstCaption(const fs::path& game_file, const std::string& name) {
  try {
    // The header has to be read before the body. Any outcome other than kOk, an empty room order,
    // or a StreamError falls back to the game's name.
    data::CStream file = platform::StreamFromFile(game_file.string());
    data::CGameData game;
    if (data::ReadGameHeader(file, game) != data::ReadOutcome::kOk ||
        data::TakeGameBody(file, game, nullptr) != data::ReadOutcome::kOk || game.room_order.empty())
      return name;
    // The first entry of the room order is the room the game opens in. Get may return null for an
    // id that has no room.
    const data::CRoom* room = game.rooms.Get(game.room_order.front());
    return room && !room->caption.empty() ? room->caption : name;
  } catch (const data::StreamError&) {
    return name;
  }
}

}  // namespace

// For title "Maze" and game "maze.game", @PAGE@ becomes {"game": "maze.game", "title": "Maze"}.
// The keys are fixed, and the values go through ScriptString.
std::string WebPageText(const std::string& page_template, const std::string& title, const std::string& game) {
  std::string text = page_template;
  Replace(text, "@TITLE@", HtmlText(title));
  Replace(text, "@PAGE@", "{\"game\": " + ScriptString(game) + ", \"title\": " + ScriptString(title) + "}");
  return text;
}

RWebSummary WriteWebPage(const RWebRequest& request) {
  // Every check comes before any file is written: the output folder, the source, and then each
  // runner file.
  CheckNewOrEmptyFolder(request.folder);
  std::error_code ec;
  const fs::path source(request.source);
  if (!fs::exists(source, ec)) throw ProjectError(request.source + ": there is no such game file or project folder");
  const fs::path runner(request.runner);
  // index.html is required as well, because it is the template the page is made from.
  for (const char* name : kWebRunnerFiles)
    if (!fs::is_regular_file(runner / name, ec))
      throw ProjectError((runner / name).string() +
                         ": the browser build of the runner is not there (build it with scripts/web.sh, or give "
                         "--web-runner DIR)");

  const std::string name = GameName(source);
  const std::string game_file = name + ".game";
  // A project packs before anything is written: its faults leave no folder behind.
  data::CStream game;
  // Only a project folder is packed here. A game file source is copied unchanged inside the write
  // below.
  if (fs::is_directory(source, ec)) game = PackGameFile(request.source, request.options);

  const fs::path folder(request.folder);
  RWebSummary summary;
  WriteNewOrEmptyFolder(folder, [&] {
    fs::create_directories(folder, ec);
    if (ec) throw ProjectError(request.folder + ": cannot make the folder (" + ec.message() + ")");
    // index.html is left out here because it is written last, from its template.
    for (const char* file : kWebRunnerFiles)
      if (std::string(file) != "index.html") Copy(runner / file, folder / file);
    // Fonts are optional. Only regular files are copied, so subfolders are skipped.
    if (fs::is_directory(runner / "fonts", ec)) {
      fs::create_directory(folder / "fonts", ec);
      for (const auto& entry : fs::directory_iterator(runner / "fonts", ec))
        if (entry.is_regular_file()) Copy(entry.path(), folder / "fonts" / entry.path().filename());
    }
    if (fs::is_directory(source, ec)) {
      try {
        platform::SaveStreamToFile(game, (folder / game_file).string());
      } catch (const data::StreamError& e) {
        // Stream errors are reworded as ProjectError, naming the file that could not be written.
        throw ProjectError((folder / game_file).string() + ": cannot write the game file (" + e.what() + ")");
      }
    } else {
      Copy(source, folder / game_file);
    }
    // The caption is read from the game file just written into the folder, so a packed project and
    // a copied file take the same path.
    WriteText(folder / "index.html",
              WebPageText(ReadText(runner / "index.html"), FirstCaption(folder / game_file, name), game_file));
  });
  summary.page = (folder / "index.html").string();
  summary.game = (folder / game_file).string();
  summary.runner_bytes = fs::file_size(folder / "brixel-run.wasm", ec);
  summary.game_bytes = fs::file_size(folder / game_file, ec);
  return summary;
}

}  // namespace brixel::project
