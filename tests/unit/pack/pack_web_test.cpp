// brixel-pack --web: the page's text, what the folder holds, and the
// outputs it refuses without leaving anything behind.
#include "project/Pack_Web.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pack_env.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;
using testing::FreshFolder;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A browser build's folder: the files a page needs, and a font.
fs::path FakeRunner(const std::string& name) {
  const fs::path folder = FreshFolder(name);
  for (const char* file : kWebRunnerFiles) Write(folder / file, std::string("contents of ") + file);
  Write(folder / "index.html", "<title>@TITLE@</title><script>var BRIXEL_PAGE = @PAGE@;</script>");
  Write(folder / "fonts" / "Face.ttf", "a font");
  return folder;
}

TEST(PackWeb, PageTextEscapesTheTitleForHtmlAndTheGameForScript) {
  const std::string text = WebPageText("<title>@TITLE@</title><script>var BRIXEL_PAGE = @PAGE@;</script>",
                                       "Tom & \"Jerry\" <3", "a\"b</script>.game");
  EXPECT_NE(text.find("<title>Tom &amp; &quot;Jerry&quot; &lt;3</title>"), std::string::npos) << text;
  EXPECT_NE(text.find("\"game\": \"a\\\"b\\u003c/script\\u003e.game\""), std::string::npos) << text;
  // Only the page's own script element ends.
  EXPECT_EQ(text.find("</script>"), text.rfind("</script>")) << text;
}

TEST(PackWeb, WritesThePageTheRunnerTheFontsAndTheGame) {
  const fs::path runner = FakeRunner("web_runner");
  const fs::path source = FreshFolder("web_source") / "My Game.game";
  Write(source, "the game's bytes");
  const fs::path out = FreshFolder("web_out") / "site";
  const RWebSummary summary = WriteWebPage({source.string(), out.string(), runner.string(), {}});
  EXPECT_EQ(Read(out / "My Game.game"), "the game's bytes");
  EXPECT_EQ(summary.game, (out / "My Game.game").string());
  for (const char* file : {"brixel-run.js", "brixel-run.wasm", "brixel-web.js"})
    EXPECT_EQ(Read(out / file), std::string("contents of ") + file);
  EXPECT_EQ(Read(out / "fonts" / "Face.ttf"), "a font");
  EXPECT_EQ(Read(out / "index.html"), WebPageText(Read(runner / "index.html"), "My Game", "My Game.game"));
}

// The page's title is what the game's window shows first: the first room's
// caption, or the game's name when that room has none.
TEST(PackWeb, TitleIsTheFirstRoomsCaption) {
  struct Case {
    const char* caption_line;
    const char* title;
  } cases[] = {{"caption = Tom & Jerry\n", "Tom &amp; Jerry"}, {"", "Quiet"}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path project = FreshFolder("web_caption_" + std::to_string(n)) / "Quiet";
    Write(project / "game.ini", "[game]\nroom_order = first, second\n");
    Write(project / "rooms" / "first.ini", c.caption_line);
    Write(project / "rooms" / "second.ini", "caption = not the first\n");
    const fs::path out = FreshFolder("web_caption_out_" + std::to_string(n++)) / "site";
    PackOptions options;
    options.check_code = false;
    WriteWebPage({project.string(), out.string(), FakeRunner("web_runner_caption").string(), options});
    EXPECT_NE(Read(out / "index.html").find(std::string("<title>") + c.title + "</title>"), std::string::npos)
        << Read(out / "index.html");
  }
}

TEST(PackWeb, RefusesWithoutLeavingAnythingBehind) {
  const fs::path runner = FakeRunner("web_runner_refused");
  const fs::path source = FreshFolder("web_source_refused") / "game.game";
  Write(source, "bytes");
  const fs::path place = FreshFolder("web_out_refused");

  // An output folder that holds something is left as it is.
  Write(place / "full" / "mine.txt", "keep");
  EXPECT_THROW(WriteWebPage({source.string(), (place / "full").string(), runner.string(), {}}), ProjectError);
  EXPECT_EQ(Read(place / "full" / "mine.txt"), "keep");
  EXPECT_EQ(std::distance(fs::directory_iterator(place / "full"), fs::directory_iterator()), 1);

  // A browser build without its runner: the message says how to make one, and no folder is made.
  fs::remove(runner / "brixel-run.wasm");
  try {
    WriteWebPage({source.string(), (place / "new").string(), runner.string(), {}});
    ADD_FAILURE() << "no error";
  } catch (const ProjectError& e) {
    EXPECT_NE(std::string(e.what()).find("brixel-run.wasm"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("scripts/web.sh"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(place / "new"));

  // A source that is not there.
  EXPECT_THROW(WriteWebPage({(place / "none.game").string(), (place / "new").string(), FakeRunner("r2").string(), {}}),
               ProjectError);
  EXPECT_FALSE(fs::exists(place / "new"));
}

}  // namespace
}  // namespace brixel::project
