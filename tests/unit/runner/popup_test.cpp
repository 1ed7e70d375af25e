/*
 * Checks that ShowPopupMenu numbers the chosen item by counting only real items and skipping '-'
 * separators, whatever index the dialog gives back. Choosing stands in for the platform's dialogs:
 * it picks the entry whose caption matches, or answers -1 when none does.
 */
#include <gtest/gtest.h>

#include "runner/Runner_Popup.h"

using namespace brixel;

namespace {

// Chooses the entry with a given caption.
class Choosing : public platform::Dialogs {
 public:
  explicit Choosing(std::string caption) : caption_(std::move(caption)) {}
  void ShowMessage(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int PopupMenu(const std::vector<std::string>& entries, int, int) override {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == caption_) return static_cast<int>(i);
    return -1;
  }

 private:
  std::string caption_;
};

}  // namespace

TEST(PopupMenu, SeparatorsTakeNoNumber) {
  struct Case {
    const char* items;
    const char* choose;
    int result;
  };
  // A miss passes -1 straight through, and an empty string still makes one item, whose empty
  // caption matches the empty choice at 0.
  const Case cases[] = {
      {"Open|Save|-|Quit", "Quit", 2},
      {"Open|Save|-|Quit", "Open", 0},
      {"-|-|Only", "Only", 0},
      {"Open|Save", "nothing", -1},
      {"", "", 0},  // one empty item
  };
  for (const Case& c : cases) {
    Choosing dialogs(c.choose);
    EXPECT_EQ(runner::ShowPopupMenu(dialogs, c.items, 0, 0), c.result) << c.items << " / " << c.choose;
  }
}
