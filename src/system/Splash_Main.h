// Splash screens and the game information as data: the splash_set_*
// settings (kept for the run), what one splash screen shows, where it and
// the information window go in the game window, and what stops a splash.
// Drawing them is the form presenter's business (Support_Forms.h).
//
// A splash screen shows an image or a (rich) text, in the whole game window
// (`main`, or full screen) or in a box of its own inside it, for `delay`
// milliseconds or, with no delay, until the player stops it: a key (when
// stop_key), a mouse button (when stop_mouse) or the window's close button
// (always). While it is shown the game does not step; afterwards the input
// state is cleared, as after a dialog. A video plays in the same way, its
// frames as the picture, until it ends (a loop never does by itself), its
// sound track playing beside it until the splash ends.
//
// splash_set_interrupt(false) lets the game run while a splash shows: it
// stays over the game (drawn with every frame) until its delay, its end,
// the stopping key or click, or its close button ends it. splash_set_top
// keeps it in front of the other forms open over the game (the game
// information, the debug overlay); without it, the one last clicked is in
// front. Either way it is drawn over the game: the game window is the only
// window there is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Bitmap32.h"
#include "data/Option_Main.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Video.h"
#include "system/Info_Text.h"

namespace brixel::system {

struct RSplashSettings {
  std::string caption;      // of the box of its own
  bool full_screen = false;  // the whole game window, whatever `main` says
  bool border = true;        // the box has a border and caption
  int32_t width = 640, height = 480;  // the box, when not adapted to an image
  int32_t x = -1, y = -1;    // the box's place; negative centres it
  bool adapt = true;         // the box takes an image's size
  bool top = true;           // in front of the other forms open over the game
  int32_t colour = 0;        // around and behind what is shown
  bool main = true;          // in the whole game window
  double scale = 0;          // images: 0 fits the image in, else this factor
  bool cursor = true;        // the pointer is shown over the splash
  bool interrupt = true;     // the game waits while the splash shows
  bool stop_key = true;
  bool close_button = true;  // the box shows a close button
  bool stop_mouse = true;
};

enum class SplashKind { kImage, kText, kVideo };

struct RSplashView {
  SplashKind kind = SplashKind::kImage;
  std::string name;  // the file, as the game named it
  data::TBitmap32 image;  // a video's first frame
  RRichText text;
  std::shared_ptr<platform::VideoFile> video;  // opened, at its first frame
  bool loop = false;                           // the video starts again at its end
  std::shared_ptr<void> sound;                 // its sound plays while a copy holds this
  int32_t background = 0;  // colour behind the text or image
  int32_t delay = 0;       // milliseconds; 0 or less: until stopped
  bool full_screen = false;
  RSplashSettings settings;
};

struct RBox {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const RBox&) const = default;
};

// The area a splash screen covers in a game window of `area`.
RBox SplashBox(const RSplashView& view, int32_t area_width, int32_t area_height);
// Where the image goes inside `box`: centred, fitted in keeping its shape
// (scale 0) or at the scale; never outside what the box shows.
RBox SplashImageBox(const RSplashView& view, const RBox& box);
// True when the event ends the splash screen.
bool StopsSplash(const RSplashSettings& settings, const platform::InputEvent& event);

// The information window in a game window of `area`: the whole of it when
// shown in the game window, else at its place and size, cut to the area,
// negative places centring it.
RBox InformationBox(const data::GameInformation& info, int32_t area_width, int32_t area_height);

}  // namespace brixel::system
