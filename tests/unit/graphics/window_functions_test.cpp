// The display and window functions as game code calls them, on a window
// that remembers what it is told: display modes (and the surfaces a mode
// change costs), pointer shapes, the mouse on a HiDPI window and on the
// desktop, the window's flags, size and place, and synchronisation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "code/runtime_env.h"
#include "graphics/Graphics_Drawing.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/fake_window.h"
#include "world/Action_Prepare.h"
#include "world/World_Main.h"

namespace brixel::graphics {
namespace {

using platform::Cursor;
using platform::DisplayMode;
using platform::Point;
using platform::Size;
using testing::FakeWindow;

// Members are built in declaration order before the constructor body runs, so the layer is started
// and the runtime, world and drawing are linked only once all of them exist.
class WindowFunctions : public ::testing::Test {
 protected:
  WindowFunctions() {
    layer.Start(640, 480, platform::Vsync::Off);
    env.runtime.world = &world;
    world.drawing = &drawing;
  }
  // Unlinks them before the members are destroyed in reverse order, so neither the runtime nor the
  // world points at a member that is already gone.
  ~WindowFunctions() override {
    world.drawing = nullptr;
    env.runtime.world = nullptr;
  }
  // What the code printed, and the errors it reported.
  std::string Run(const std::string& code) { return env.Run(code); }

  // World takes game, env.runtime and actions, layer takes device and window, and textures and
  // drawing take layer, so each must stay declared below what it uses.
  code::testing::RuntimeFixture env;
  data::CGameData game;
  world::CPreparedActions actions;
  world::CWorld world{game, env.runtime, actions};
  std::unique_ptr<platform::RenderDevice> device = platform::CreateNullDevice();
  FakeWindow window;
  CGraphics layer{*device, &window};
  CResourceTextures textures{layer, game};
  CDrawing drawing{layer, textures, world};
};

// display_set_size(640, 480) keeps the desktop's 32 bits and 60 Hz, giving 640 480 32 60, and
// costs the surface; a refused call leaves the desktop's 1024 768 32 60 and keeps the surface.
TEST_F(WindowFunctions, DisplayModesTheDisplayOffersAreTakenAndCostTheSurfaces) {
  struct Case {
    std::string call;
    DisplayMode expected;  // what the display reports afterwards
    bool changed;
  };
  const Case cases[] = {
      {"display_set_size(640, 480)", {640, 480, 32, 60}, true},
      {"display_set_colordepth(16)", {1024, 768, 32, 60}, false},  // no 1024 x 768 at 16 bits
      {"display_set_all(640, 480, 60, 16)", {640, 480, 16, 60}, true},
      {"display_set_all(800, 600, 75, 32)", {800, 600, 32, 75}, true},
      {"display_set_size(800, 600)", {1024, 768, 32, 60}, false},  // only at 75 Hz
      {"display_set_frequency(75)", {1024, 768, 32, 60}, false},
      {"display_set_size(-5, 1000000000000)", {1024, 768, 32, 60}, false},
  };
  for (const Case& c : cases) {
    // Each case starts from the desktop mode, not from the mode the previous case took.
    window.game_mode.reset();
    const int surface = layer.SurfaceCreate(8, 8);
    // Empty: even refused or out-of-range arguments print nothing and report no error.
    EXPECT_EQ(Run(c.call + ";"), "") << c.call;
    const std::string shown = Run(
        "show_debug_message(string(display_get_width()) + ' ' + string(display_get_height()) + ' ' + "
        "string(display_get_colordepth()) + ' ' + string(display_get_frequency()))");
    // Cleared so the next case's results hold only its own lines.
    env.output.str("");
    const DisplayMode& m = c.expected;
    EXPECT_EQ(shown, std::to_string(m.width) + " " + std::to_string(m.height) + " " + std::to_string(m.bits) + " " +
                         std::to_string(m.frequency) + "\n")
        << c.call;
    EXPECT_EQ(layer.SurfaceExists(surface), !c.changed) << c.call;
    layer.SurfaceFree(surface);
  }
}

// Testing gives 1, 0, 1 for the three modes and takes none of them; display_reset after a taken
// mode leaves game_mode unset and the desktop mode current.
TEST_F(WindowFunctions, TestingAModeChangesNothingAndResettingGoesBackToTheDesktop) {
  EXPECT_EQ(Run("show_debug_message(string(display_test_all(640, 480, 60, 16)) + string(display_test_all(640, 480, "
                "70, 16)) + string(display_test_all(800, 600, 75, 32)))"),
            "101\n");
  EXPECT_FALSE(window.game_mode);
  Run("display_set_size(640, 480); display_reset()");
  EXPECT_FALSE(window.game_mode);
  EXPECT_EQ(window.CurrentDisplayMode(), window.desktop);
}

// The number read back is the one given, 12345 included, while the window gets the nearest desktop
// shape: cr_arrow, cr_uparrow, cr_drag, cr_help and unknown numbers all show Normal.
TEST_F(WindowFunctions, CursorNumbersShowTheDesktopsShapesAndAreReadBackAsGiven) {
  struct Case {
    const char* cursor;
    int number;
    Cursor shape;
  };
  const Case cases[] = {
      {"cr_none", -1, Cursor::Hidden},        {"cr_default", 0, Cursor::Normal},
      {"cr_arrow", -2, Cursor::Normal},       {"cr_cross", -3, Cursor::Cross},
      {"cr_beam", -4, Cursor::Beam},          {"cr_size_nesw", -6, Cursor::SizeNESW},
      {"cr_size_ns", -7, Cursor::SizeNS},     {"cr_size_nwse", -8, Cursor::SizeNWSE},
      {"cr_size_we", -9, Cursor::SizeWE},     {"cr_uparrow", -10, Cursor::Normal},
      {"cr_hourglass", -11, Cursor::Wait},    {"cr_drag", -12, Cursor::Normal},
      {"cr_nodrop", -13, Cursor::No},         {"cr_hsplit", -14, Cursor::SizeWE},
      {"cr_vsplit", -15, Cursor::SizeNS},     {"cr_sqlwait", -17, Cursor::Wait},
      {"cr_no", -18, Cursor::No},             {"cr_appstart", -19, Cursor::Busy},
      {"cr_help", -20, Cursor::Normal},       {"cr_handpoint", -21, Cursor::Hand},
      {"cr_size_all", -22, Cursor::SizeAll},  {"12345", 12345, Cursor::Normal},
  };
  for (const Case& c : cases) {
    env.output.str("");
    EXPECT_EQ(Run(std::string("window_set_cursor(") + c.cursor + "); show_debug_message(string(window_get_cursor()))"),
              std::to_string(c.number) + "\n")
        << c.cursor;
    EXPECT_EQ(window.cursor, c.shape) << c.cursor;
  }
}

// Pixels are halved into points, 100 to 50 and 61 to 30, dropping the half; setting goes the other
// way, warping to (10, 20) in points and storing 20, 40 pixels.
TEST_F(WindowFunctions, TheMouseInTheWindowIsInPointsOnAHiDpiScreen) {
  window.pixels_per_point = 2;
  world.input.window_mouse_x = 100;  // pixels
  world.input.window_mouse_y = 61;
  EXPECT_EQ(Run("show_debug_message(string(window_mouse_get_x()) + ' ' + string(window_mouse_get_y()))"), "50 30\n");
  Run("window_mouse_set(10, 20)");
  EXPECT_EQ(window.warped_to, (Point{10, 20}));
  EXPECT_EQ(world.input.window_mouse_x, 20);
  EXPECT_EQ(world.input.window_mouse_y, 40);
}

// Lacking a desktop position, the window's place plus the mouse in it is used: (300, 200) + (5, 7)
// = (305, 207). Setting subtracts the place: (310, 250) − (300, 200) warps to (10, 50).
TEST_F(WindowFunctions, TheMouseOnTheDesktopComesFromTheDesktopOrElseFromTheWindowsPlace) {
  window.position = {300, 200};
  world.input.window_mouse_x = 5;
  world.input.window_mouse_y = 7;
  const std::string print = "show_debug_message(string(display_mouse_get_x()) + ' ' + string(display_mouse_get_y()))";
  EXPECT_EQ(Run(print), "305 207\n");
  env.output.str("");
  window.desktop_mouse = Point{1000, 700};
  EXPECT_EQ(Run(print), "1000 700\n");
  Run("display_mouse_set(310, 250)");
  EXPECT_EQ(window.warped_to, (Point{10, 50}));
  EXPECT_EQ(world.input.window_mouse_x, 10);
  EXPECT_EQ(world.input.window_mouse_y, 50);
}

// The digits follow the getters' order: visible 0, full screen 1, border 0, on top 1, sizeable 1,
// icons 0.
TEST_F(WindowFunctions, FlagsAndCaptionGoToTheWindowAndComeBack) {
  EXPECT_EQ(Run("window_set_visible(false); window_set_fullscreen(true); window_set_showborder(false);"
                "window_set_stayontop(true); window_set_sizeable(true); window_set_showicons(false);"
                "window_set_caption('Level ' + string(2));"
                "show_debug_message(string(window_get_visible()) + string(window_get_fullscreen())"
                " + string(window_get_showborder()) + string(window_get_stayontop()) + string(window_get_sizeable())"
                " + string(window_get_showicons()) + window_get_caption())"),
            "010110Level 2\n");
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(window.full_screen);
  EXPECT_EQ(window.border, platform::Border::None);
  EXPECT_TRUE(window.stay_on_top);
  EXPECT_TRUE(window.sizeable);
  EXPECT_EQ(window.caption, "Level 2");
}

// Each case starts at 640 x 480 at (0, 0) with a 320 x 240 region; a size below 1 in either
// direction is reported and changes neither the size nor the place.
TEST_F(WindowFunctions, WindowPlaceAndSize) {
  struct Case {
    std::string code;
    Size client;
    Point position;
    std::string reported;
  };
  // Centring halves the free screen: (1024 − 640) / 2 = 192 and (768 − 480) / 2 = 144 at scale 2,
  // and (1024 − 320) / 2 = 352 and (768 − 240) / 2 = 264 when stretched.
  const Case cases[] = {
      {"window_set_rectangle(10, 20, 300, 200)", {300, 200}, {10, 20}, ""},
      {"window_set_size(0, 100)", {640, 480}, {0, 0}, "report: Window size must be at least 1 by 1.\n"},
      {"window_set_rectangle(5, 5, 100, -1)", {640, 480}, {0, 0}, "report: Window size must be at least 1 by 1.\n"},
      // The region times its scale, centred on the 1024 x 768 screen.
      {"window_set_region_scale(2, false); window_default()", {640, 480}, {192, 144}, ""},
      // A stretched region asks for its own size.
      {"window_set_region_scale(0, false); window_default()", {320, 240}, {352, 264}, ""},
  };
  for (const Case& c : cases) {
    window.client = {640, 480};
    window.position = {};
    env.form.shown.clear();
    layer.SetRegionSize(320, 240, false);
    EXPECT_EQ(Run(c.code), c.reported) << c.code;
    EXPECT_EQ(window.client, c.client) << c.code;
    EXPECT_EQ(window.position, c.position) << c.code;
  }
}

// Once drawing.vsync_fixed is set, the game's request does not reach the window at all: vsync
// stays unset rather than becoming Off.
TEST_F(WindowFunctions, SynchronisationIsTheGamesUnlessThePlayerFixedIt) {
  Run("set_synchronization(true)");
  EXPECT_EQ(window.vsync, platform::Vsync::On);
  window.vsync.reset();
  drawing.vsync_fixed = true;
  Run("set_synchronization(false)");
  EXPECT_FALSE(window.vsync);
}

}  // namespace
}  // namespace brixel::graphics
