// Pop-up menus; see Runner_Popup.h.
#include "runner/Runner_Popup.h"

namespace brixel::runner {

// Splits at every '|'. "Open|-|Quit" gives Open 0, a separator -1 and Quit 1, because a separator
// takes no number. An empty string gives one item with an empty caption, numbered 0.
std::vector<PopupEntry> ParsePopupItems(const std::string& items) {
  std::vector<PopupEntry> entries;
  int next = 0;
  size_t start = 0;
  while (true) {
    size_t bar = items.find('|', start);
    std::string caption = items.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    entries.push_back({caption, caption == "-" ? -1 : next++});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return entries;
}

int ShowPopupMenu(platform::Dialogs& dialogs, const std::string& items, int x, int y) {
  const std::vector<PopupEntry> entries = ParsePopupItems(items);
  std::vector<std::string> captions;
  for (const auto& e : entries) captions.push_back(e.caption);
  const int chosen = dialogs.PopupMenu(captions, x, y);
  // The dialog's index counts separators as well, so it is mapped to the entry's number; picking a
  // separator, or getting an index out of range, gives -1.
  if (chosen < 0 || chosen >= static_cast<int>(entries.size())) return -1;
  return entries[chosen].number;
}

}  // namespace brixel::runner
