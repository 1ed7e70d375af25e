// Settings record helpers; see Option_Main.h.
#include "data/Option_Main.h"

namespace brixel::data {

bool ReadSettings(CStream& stream, GameSettings& settings) {
  // Resetting first means that fields the record skips, such as the two bitmaps without a progress
  // bar, keep their defaults instead of earlier values.
  settings = GameSettings();
  return ReadRecord(stream, settings);
}

SpecialKey MatchSpecialKey(const GameSettings& s, int32_t key, bool alt_held) {
  constexpr int32_t kEnter = 13;
  // Alt+Enter returns here whatever F4's setting, so with F4 disabled it gives kNone rather than
  // reaching the table.
  if (key == kEnter && alt_held) return s.key_f4 ? SpecialKey::kToggleFullScreen : SpecialKey::kNone;
  struct Entry {
    bool enabled;
    int32_t code;
    SpecialKey action;
  };
  const Entry table[] = {
      {s.key_f1, 112, SpecialKey::kGameInformation}, {s.key_escape, 27, SpecialKey::kEndGame},
      {s.key_f4, 115, SpecialKey::kToggleFullScreen}, {s.keys_f5_f6, 116, SpecialKey::kSave},
      {s.keys_f5_f6, 117, SpecialKey::kLoad},         {s.key_f9, 120, SpecialKey::kScreenshot},
  };
  for (const Entry& e : table)
    if (e.enabled && e.code == key) return e.action;
  return SpecialKey::kNone;
}

// Game id 42 gives _save42.sav.
std::string SaveFileName(int32_t game_id) { return "_save" + std::to_string(game_id) + ".sav"; }

}  // namespace brixel::data
