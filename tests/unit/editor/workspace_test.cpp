// A project as the editor sees it: the editor's unsaved texts are what is
// checked, one resource at fault does not hide the others, an edit reads
// again only what it can change, changes on disk are noticed, and nothing is
// ever written into the project.
#include <gtest/gtest.h>

#include "editor/Editor_Workspace.h"
#include "editor/editor_fixture.h"

namespace brixel::editor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Messages(const CWorkspace& workspace, const fs::path& file) {
  std::vector<std::string> messages;
  for (const RDiagnostic& d : workspace.Diagnostics(file)) messages.push_back(d.message);
  return messages;
}

bool Mentions(const std::vector<std::string>& messages, const std::string& words) {
  for (const std::string& m : messages)
    if (m.find(words) != std::string::npos) return true;
  return false;
}

TEST(EditorWorkspace, ChecksTheEditorsTextsAndReadsAgainOnlyWhatAnEditCanChange) {
  const fs::path root = testing::WriteProject("workspace_reading");
  const auto before = testing::FolderState(root);
  CWorkspace workspace(root, runner::MakeCheckLanguage);
  workspace.Refresh();
  EXPECT_EQ(workspace.LastReading(), CWorkspace::Reading::kWhole);
  const fs::path wall = root / "objects/obj_wall.ini";
  const fs::path bad = root / "scripts/scr_bad.brx";
  ASSERT_EQ(workspace.Diagnostics(wall).size(), 1u);
  ASSERT_EQ(workspace.Diagnostics(bad).size(), 1u);

  const struct {
    const char* what;
    fs::path file;
    std::string text;  // the editor's unsaved text
    CWorkspace::Reading reading;
    std::vector<fs::path> changed;  // files whose diagnostics change
    size_t count = 0;               // the edited file's diagnostics after the edit
  } edits[] = {
      {"a script mended", bad, "var a;\na = 1 + 2;\n", CWorkspace::Reading::kResources, {bad}},
      {"an object's code wrong", wall, "[collision obj_ball]\ncode = instance_destroy(;\n",
       CWorkspace::Reading::kResources, {wall}, 1},
      {"its file unreadable: the code is not checked", wall, "[collision obj_ball\ncode = instance_destroy(;\n",
       CWorkspace::Reading::kResources, {wall}, 1},
      {"an object mended", wall, "[collision obj_ball]\ncode = instance_destroy();\n",
       CWorkspace::Reading::kResources, {wall}},
      {"a script that calls no one", root / "scripts/scr_move.brx", "scr_mvoe(1, 2);\n",
       CWorkspace::Reading::kResources, {root / "scripts/scr_move.brx"}, 1},
      {"an edit that changes nothing checked", root / "scripts/scr_move.brx", "scr_mvoe(1, 2); // still\n",
       CWorkspace::Reading::kResources, {}, 1},
      {"a room's instance of an object that is not there", root / "rooms/room_main.ini",
       "[instances]\nball = obj_bll, 0, 0\n", CWorkspace::Reading::kResources, {root / "rooms/room_main.ini"}, 1},
      {"a new script: the project's names change", root / "scripts/scr_mvoe.brx", "x = 1;\n",
       CWorkspace::Reading::kWhole, {root / "scripts/scr_move.brx"}},
      {"game.ini", root / "game.ini", "[game]\nroom_order = room_main\n", CWorkspace::Reading::kWhole, {}},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    if (workspace.Document(edit.file)) workspace.Change(edit.file, edit.text);
    else workspace.Open(edit.file, edit.text);
    std::vector<fs::path> changed = workspace.Refresh();
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(workspace.LastReading(), edit.reading);
    EXPECT_EQ(changed, edit.changed);
    EXPECT_EQ(workspace.Diagnostics(edit.file).size(), edit.count);
  }
  EXPECT_TRUE(workspace.Diagnostics(bad).empty());
  EXPECT_TRUE(workspace.Diagnostics(wall).empty());
  // The constant went with the old game.ini: obj_ball's code now names a
  // variable, which is no error; the misspelt call found its script.
  EXPECT_TRUE(workspace.Diagnostics(root / "scripts/scr_move.brx").empty());
  EXPECT_TRUE(Mentions(Messages(workspace, root / "rooms/room_main.ini"), "obj_bll"));
  // Closing a file goes back to what the disk holds.
  workspace.Close(root / "scripts/scr_mvoe.brx");
  workspace.Close(bad);
  workspace.Refresh();
  EXPECT_EQ(workspace.Diagnostics(bad).size(), 1u);
  EXPECT_EQ(testing::FolderState(root), before);
}

TEST(EditorWorkspace, OneResourceAtFaultDoesNotHideTheOthers) {
  const fs::path root = testing::WriteProject("workspace_faults");
  project::WriteTextFile(root / "objects/obj_a.ini", "sprit = spr_ball\n");
  project::WriteTextFile(root / "objects/obj_b.ini", "[step\n");
  project::WriteTextFile(root / "sounds/snd_a.ini", "kind = lound\n");
  CWorkspace workspace(root, runner::MakeCheckLanguage);
  workspace.Refresh();
  EXPECT_TRUE(Mentions(Messages(workspace, root / "objects/obj_a.ini"), "unknown key 'sprit'; did you mean \"sprite\"?"));
  EXPECT_TRUE(Mentions(Messages(workspace, root / "objects/obj_b.ini"), "a section header must end with ']'"));
  EXPECT_TRUE(Mentions(Messages(workspace, root / "sounds/snd_a.ini"), "'lound'"));
  EXPECT_EQ(workspace.Diagnostics(root / "objects/obj_wall.ini").size(), 1u);
  // The code is checked still, and an object at fault keeps its name.
  EXPECT_EQ(workspace.Diagnostics(root / "scripts/scr_bad.brx").size(), 1u);
  ASSERT_NE(workspace.FindName("obj_b"), nullptr);
  EXPECT_EQ(workspace.FindName("obj_b")->kind, "object");
  // A quick fix's word: the misspelt key, on its line.
  const RDiagnostic& sprit = workspace.Diagnostics(root / "objects/obj_a.ini").front();
  EXPECT_EQ(sprit.suggestion, "sprite");
  EXPECT_EQ(sprit.line, 0);
  EXPECT_EQ(sprit.begin, 0u);
  EXPECT_EQ(sprit.end, 5u);
}

TEST(EditorWorkspace, NoticesChangesOnDisk) {
  const fs::path root = testing::WriteProject("workspace_disk");
  CWorkspace workspace(root, runner::MakeCheckLanguage);
  workspace.Refresh();
  ASSERT_EQ(workspace.Diagnostics(root / "scripts/scr_bad.brx").size(), 1u);
  project::WriteTextFile(root / "scripts/scr_bad.brx", "var a;\na = 1 + 2;\n");
  EXPECT_FALSE(workspace.NeedsRefresh());
  workspace.LookAtDisk();
  workspace.Refresh();
  EXPECT_EQ(workspace.LastReading(), CWorkspace::Reading::kResources);
  EXPECT_TRUE(workspace.Diagnostics(root / "scripts/scr_bad.brx").empty());
  // A file of the maker's own folders is none of the packer's business.
  project::WriteTextFile(root / "tests/input.txt", "1 key down vk_left\n");
  workspace.LookAtDisk();
  EXPECT_FALSE(workspace.NeedsRefresh());
  // A file removed: the whole project is read again.
  fs::remove(root / "objects/obj_wall.ini");
  workspace.LookAtDisk();
  workspace.Refresh();
  EXPECT_EQ(workspace.LastReading(), CWorkspace::Reading::kWhole);
  EXPECT_TRUE(workspace.Diagnostics(root / "objects/obj_wall.ini").empty());
  EXPECT_EQ(workspace.FindName("obj_wall"), nullptr);
}

}  // namespace
}  // namespace brixel::editor
