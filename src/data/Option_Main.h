// The game settings record and the game information record.
//
// The settings fix how the window and display start, which function keys the
// runner handles itself, how the loading form looks, the process priority and
// how errors in game code are handled. They are reset to the defaults below
// before the record is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kSettingsVersion = 800;

struct GameSettings {
  bool full_screen = false;
  bool interpolate = false;
  bool no_border = false;
  bool show_cursor = true;
  int32_t scaling = 100;
  bool sizeable = false;
  bool stay_on_top = false;
  int32_t window_colour = 0xFFFFFF;
  bool set_resolution = false;
  int32_t colour_depth = 0;  // 0 keep, 1 = 16 bits, 2 = 32 bits
  int32_t resolution = 0;    // 0 keep, 1..6 = 320x240 .. 1600x1200
  int32_t frequency = 0;     // 0 keep, 1..5 = 60 .. 120 Hz
  bool no_caption_buttons = false;
  bool synchronise = false;
  bool disable_screen_saver = true;
  bool key_f4 = true;
  bool key_f1 = true;
  bool key_escape = true;
  bool keys_f5_f6 = true;
  bool key_f9 = true;
  bool close_as_escape = true;
  int32_t priority = 0;  // 0 normal, 1 high, 2 highest
  bool freeze_when_inactive = false;
  bool show_progress_bar = true;
  std::optional<TBitmap32> back_image;   // stored only with the progress bar
  std::optional<TBitmap32> front_image;  // stored only with the progress bar
  std::optional<TBitmap32> loading_image;
  bool loading_image_transparent = false;
  int32_t loading_alpha = 255;
  bool scale_progress_bar_image = true;
  bool display_errors = true;
  bool write_errors = false;
  bool abort_on_error = false;
  bool uninitialised_as_zero = false;

  // Version, then one compressed block with the fields in stored order.
  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kSettingsVersion)) return false;
    return io.Compressed([this](auto& f) {
      f.Bool(full_screen);
      f.Bool(interpolate);
      f.Bool(no_border);
      f.Bool(show_cursor);
      f.Int(scaling);
      f.Bool(sizeable);
      f.Bool(stay_on_top);
      f.Int(window_colour);
      f.Bool(set_resolution);
      f.Int(colour_depth);
      f.Int(resolution);
      f.Int(frequency);
      f.Bool(no_caption_buttons);
      f.Bool(synchronise);
      f.Bool(disable_screen_saver);
      f.Bool(key_f4);
      f.Bool(key_f1);
      f.Bool(key_escape);
      f.Bool(keys_f5_f6);
      f.Bool(key_f9);
      f.Bool(close_as_escape);
      f.Int(priority);
      f.Bool(freeze_when_inactive);
      f.Bool(show_progress_bar);
      if (show_progress_bar) {
        f.Bitmap(back_image);
        f.Bitmap(front_image);
      }
      f.Bitmap(loading_image);
      f.Bool(loading_image_transparent);
      f.Int(loading_alpha);
      f.Bool(scale_progress_bar_image);
      f.Bool(display_errors);
      f.Bool(write_errors);
      f.Bool(abort_on_error);
      f.Bool(uninitialised_as_zero);
      return true;
    });
  }

  bool operator==(const GameSettings&) const = default;
};

// Read settings: reset to the defaults, then read the record.
bool ReadSettings(CStream& stream, GameSettings& settings);

// The help text shown with F1, and the window it is shown in.
struct GameInformation {
  int32_t background_colour = 0xFFFFFF;
  bool in_game_window = false;
  std::string caption = "Game Information";
  int32_t left = -1;  // negative centres the window
  int32_t top = -1;
  int32_t width = 600;
  int32_t height = 400;
  bool show_border = true;
  bool sizeable = true;
  bool stay_on_top = false;
  bool freeze_game = true;
  std::vector<uint8_t> text;  // formatted (rich) text

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kSettingsVersion)) return false;
    return io.Compressed([this](auto& f) {
      f.Int(background_colour);
      f.Bool(in_game_window);
      f.String(caption);
      f.Int(left);
      f.Int(top);
      f.Int(width);
      f.Int(height);
      f.Bool(show_border);
      f.Bool(sizeable);
      f.Bool(stay_on_top);
      f.Bool(freeze_game);
      f.RawBlock(text);
      return true;
    });
  }

  bool operator==(const GameInformation&) const = default;
};

// The key codes of the special keys, tested in this order each step.
enum class SpecialKey { kNone, kGameInformation, kEndGame, kToggleFullScreen, kSave, kLoad, kScreenshot };

// Which special key, if any, the last key pressed stands for under these
// settings. The caller clears the last key and carries the action out.
// Enter pressed while Alt is held switches full screen as F4 does (and only
// where F4 may), as players expect of a game on the desktop.
SpecialKey MatchSpecialKey(const GameSettings& settings, int32_t last_key, bool alt_held = false);

// "_save" + game id + ".sav"
std::string SaveFileName(int32_t game_id);

}  // namespace brixel::data
