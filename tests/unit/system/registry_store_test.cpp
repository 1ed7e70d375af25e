// The registry: the functions over the store, and the store shared by
// processes that write at once or die in the middle of a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "code/runtime_env.h"
#include "platform/Platform_Registry.h"
#include "system/Run_Score.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

using testing::ScratchFolder;

std::unique_ptr<platform::IRegistryStore> Open(const ScratchFolder& folder) {
  std::string error;
  auto store = platform::OpenRegistryStore(folder.Path() / "registry.sqlite", error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(Registry, GameKeyAndOtherKeys) {
  ScratchFolder folder;
  code::testing::RuntimeFixture game;
  EXPECT_EQ(game.Run(R"(
    registry_write_string("Name", "Ann"); registry_write_real("Score", 12.5); registry_write_real("Score", 13.5);
    show_debug_message(registry_read_string("NAME") + " " + string(registry_read_real("score")) + " " +
                       string(registry_exists("name")) + string(registry_exists("other")) + " [" +
                       registry_read_string("other") + "] " + string(registry_read_real("Name")));
    registry_set_root(1);
    registry_write_string_ext("\Software\Test", "A", "x");
    show_debug_message(registry_read_string_ext("software\\TEST\", "a") + string(registry_exists_ext("Software\Test", "b")));
    registry_set_root(9);
    show_debug_message("[" + registry_read_string_ext("Software\Test", "A") + "] " +
                       registry_read_string_ext("\Software\Brixel\0", "name"));
  )"),
            "Ann 13.50 10 [] 0\nx0\n[] Ann\n");
  EXPECT_TRUE(folder.Exists(".data/brixel/registry.sqlite"));
}

// Runs `body` in `count` child processes at once; true when all exit 0.
template <class Body>
bool InChildren(int count, Body body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) _exit(body(i) ? 0 : 1);
    children.push_back(child);
  }
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

TEST(Registry, ProcessesWritingAtOnceKeepEveryValue) {
  ScratchFolder folder;
  Open(folder);  // made before the writers start, as by the first game
  EXPECT_TRUE(InChildren(2, [&](int child) {
    auto store = Open(folder);
    for (int i = 0; i < 100; ++i)
      if (!store || !store->Write(0, "Software\\Brixel\\1", "v" + std::to_string(child) + "_" + std::to_string(i),
                                  static_cast<double>(i)))
        return false;
    return true;
  }));
  auto store = Open(folder);
  for (int child = 0; child < 2; ++child)
    for (int i = 0; i < 100; ++i) {
      auto value = store->Read(0, "software\\brixel\\1", "V" + std::to_string(child) + "_" + std::to_string(i));
      ASSERT_TRUE(value) << child << " " << i;
      EXPECT_EQ(std::get<double>(*value), i);
    }
}

TEST(Registry, AKilledWriterLeavesTheStoreWhole) {
  ScratchFolder folder;
  Open(folder)->Write(0, "k", "before", std::string("kept"));
  const pid_t child = fork();
  if (child == 0) {
    auto store = Open(folder);
    for (int i = 0;; ++i) store->Write(0, "k", "n" + std::to_string(i % 100), std::string(500, 'x'));
  }
  usleep(200000);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  auto store = Open(folder);
  EXPECT_EQ(std::get<std::string>(store->Read(0, "k", "before").value()), "kept");
  EXPECT_TRUE(store->Write(0, "k", "after", 1.0));
  for (int i = 0; i < 100; ++i)
    if (auto value = store->Read(0, "k", "n" + std::to_string(i))) {
      EXPECT_EQ(std::get<std::string>(*value).size(), 500u);
    }
}

// The highscore table kept in the registry: it outlives the store that wrote
// it (a later run), any letter case of the key finds it, a value of the
// wrong kind reads as an empty rank, and without a store the table still
// works for the run.
TEST(Registry, HighscoresOutliveTheRun) {
  ScratchFolder folder;
  {
    auto store = Open(folder);
    CRegistryScoreStore scores([&store] { return store.get(); });
    TScoreTable table(scores, 42);
    table.Clear();
    EXPECT_EQ(table.Insert("Ann", 300), 1);
    EXPECT_EQ(table.Insert("Bob", 500), 1);
  }
  auto store = Open(folder);
  const auto rank1 = store->Read(0, "software\\brixel\\scores\\42", "rank1");
  ASSERT_TRUE(rank1);
  EXPECT_EQ(std::get<std::string>(*rank1), EncodeScoreEntry({"Bob", 500}, 42));
  store->Write(0, "\\Software\\Brixel\\Scores\\42", "Rank3", 7.0);
  CRegistryScoreStore scores([&store] { return store.get(); });
  TScoreTable table(scores, 42);
  EXPECT_EQ(table.Get(2), (RScoreEntry{"Ann", 300}));
  EXPECT_EQ(table.Get(3), RScoreEntry{});
  EXPECT_EQ(TScoreTable(scores, 43).Get(1), RScoreEntry{});

  CRegistryScoreStore without([] { return nullptr; });
  TScoreTable alone(without, 42);
  EXPECT_EQ(alone.Insert("Cy", 1), 1);
  EXPECT_EQ(alone.Get(1), (RScoreEntry{"Cy", 1}));
}

}  // namespace
}  // namespace brixel::system
