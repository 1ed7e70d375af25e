// The pop-up menu service of the main window: a menu built from a string of
// items separated by "|", where an item "-" is a separator. The other items
// are numbered from 0 in order; the result is the chosen number, or -1.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform_Dialogs.h"

namespace brixel::runner {

struct PopupEntry {
  std::string caption;
  int number = -1;  // -1 for a separator
};

std::vector<PopupEntry> ParsePopupItems(const std::string& items);

int ShowPopupMenu(platform::Dialogs& dialogs, const std::string& items, int x, int y);

}  // namespace brixel::runner
