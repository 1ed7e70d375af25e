// A game to put on a web page (brixel-pack --web): a folder holding
// index.html, which plays the game filling the page, the browser build of
// the runner (brixel-run.js and brixel-run.wasm) and its driver
// (brixel-web.js), the free fonts that stand in for the system's, and the
// game file. Any static web server serves it; docs/sharing.md is the
// user's side of this.
#pragma once

#include <string>

#include "project/Pack_Game.h"

namespace brixel::project {

struct RWebRequest {
  std::string source;  // a project folder, or a game file
  std::string folder;  // OUT: new, or an empty folder
  std::string runner;  // the folder of the browser build (brixel-run.js, ...)
  PackOptions options;  // for a project folder
};

struct RWebSummary {
  std::string page;  // OUT/index.html
  std::string game;  // OUT/NAME.game
  uintmax_t runner_bytes = 0;  // brixel-run.wasm
  uintmax_t game_bytes = 0;
};

// The files of the browser build that a page needs, by name; fonts/ beside
// them is copied when it is there.
inline constexpr const char* kWebRunnerFiles[] = {"brixel-run.js", "brixel-run.wasm", "brixel-web.js", "index.html"};

// Writes the page; throws ProjectError saying what is wrong (OUT not empty,
// the source or a runner file missing, a project that does not pack).
RWebSummary WriteWebPage(const RWebRequest& request);

// The text of index.html from its template: @TITLE@ becomes `title` (as
// HTML text) and @PAGE@ the page's settings, the game file's name among
// them (as a JavaScript object).
std::string WebPageText(const std::string& page_template, const std::string& title, const std::string& game);

}  // namespace brixel::project
