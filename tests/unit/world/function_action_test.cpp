// The actions that stand for another family's function call it by name with
// the arguments it takes: relative positions become offsets from self, flags
// become choices of function, colour numbers become colours. Every other
// function is replaced by a recorder here, so each case shows the calls an
// action makes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "code/Function_Signatures.h"
#include "code/runtime_env.h"
#include "world/World_Main.h"

using namespace brixel;
using code::RValue;

namespace {

// Writes "name(arg, arg) " for every call of a function that is not an action.
void Record(code::RFunctionCall& call) {
  // Every call writes to the same stream, and the trailing space after ")" separates calls. Call
  // strips the final space.
  std::ostream& out = call.runtime.DebugOutput();
  out << call.runtime.functions.Name(call.function) << "(";
  for (int32_t i = 0; i < call.count; ++i)
    out << (i ? ", " : "") << (call.Arg(i).IsString() ? call.Str(i) : code::FormatReal(call.Real(i)));
  out << ") ";
}

// A name found in none of the three tables gives null, and the constructor then registers Record
// for it.
code::BuiltinHandler ActionHandler(std::string_view name) {
  for (auto table : {code::ActionHandlers(), code::ActionDrawHandlers(), code::ActionFamilyHandlers()})
    for (const code::RFunctionHandler& h : table)
      if (name == h.name) return h.handler;
  return nullptr;
}

struct ActionRun {
  // Members are built in declaration order, and each one needs those above it. The reporter needs
  // `form` and `effects`, the runtime needs `names`, and the world needs `game`, `runtime` and
  // `prepared`. Moving a member above what it uses would hand it an unbuilt object.
  code::CVariableNames names;
  code::testing::ShownErrors form;
  code::testing::NoEffects effects;
  code::CErrorReporter reporter{code::ErrorSettings{}, form, effects};
  code::CRuntime runtime{names};
  std::ostringstream output;
  data::CGameData game;
  world::CPreparedActions prepared;
  world::CWorld world{game, runtime, prepared};
  world::CInstance self{100001, 0};

  ActionRun() {
    // Sounds, sprites and backgrounds 1 to 3 exist; 0 is an empty slot.
    game.sounds.Add("", nullptr);
    game.sprites.Add("", nullptr);
    game.backgrounds.Add("", nullptr);
    for (int32_t i = 1; i < 4; ++i) {
      game.sounds.Add("snd" + std::to_string(i), std::make_unique<data::CSound>());
      game.sprites.Add("spr" + std::to_string(i), std::make_unique<data::CSprite>());
      game.backgrounds.Add("bg" + std::to_string(i), std::make_unique<data::CBackground>());
    }
    runtime.reporter = &reporter;
    runtime.debug_output = &output;
    runtime.world = &world;
    // Every function of every family is registered with its argument count. The actions get their
    // real handlers, and everything else gets the recorder.
    for (const code::FunctionFamily& family : code::BuiltinFamilies())
      for (const code::BuiltinSignature& s : family.functions) {
        code::BuiltinHandler handler = ActionHandler(s.name);
        runtime.functions.Register(s.name, handler ? handler : Record, s.argument_count);
      }
    // Relative cases add this position: a point (10, 20) becomes (110, 70).
    self.SetPosition(100, 50);
  }

  // The calls the action made, then "error: " + each message reported.
  std::string Call(const std::string& name, std::vector<RValue> args, bool relative) {
    world.argument_relative = relative;
    // The name must be registered, since the result of Find is dereferenced unchecked.
    const int32_t index = *runtime.functions.Find(name);
    RValue result;
    // Self also serves as other.
    code::RFunctionCall call{runtime, &self, &self, index, static_cast<int32_t>(args.size()), args.data(), result};
    runtime.functions.Handler(index)(call);
    std::string text = output.str();
    // Only the text after a message's last newline is kept. With no newline, rfind gives npos, and
    // npos + 1 wraps to 0, so the whole message is kept.
    for (const std::string& message : form.shown) text += "error: " + message.substr(message.rfind('\n') + 1) + " ";
    if (!text.empty()) text.pop_back();
    return text;
  }
};

// Wraps text as a string value, so the recorder writes it unchanged.
RValue S(const char* text) { return RValue(text); }

}  // namespace

TEST(ActionFunctions, CallTheFunctionsOfTheirFamilies) {
  struct Case {
    const char* action;
    std::vector<RValue> args;
    bool relative;
    const char* calls;
  };
  // Worked cases: a last argument of 0.7 becomes 1 and one of 0.5 becomes 0. The bounce flag picks
  // move_bounce_all or move_bounce_solid. Wrap 2 turns on both directions, and an 8-character move
  // string is refused while a 9-character one runs quietly.
  const Case cases[] = {
      {"action_sound", {3, 0}, false, "sound_play(3)"},
      {"action_sound", {3, 1}, false, "sound_loop(3)"},
      {"action_end_sound", {3}, false, "sound_stop(3)"},
      {"action_move_point", {10, 20, 4}, true, "move_towards_point(110, 70, 4)"},
      {"action_move_point", {10, 20, 4}, false, "move_towards_point(10, 20, 4)"},
      {"action_kill_position", {5, 5}, true, "position_destroy(105, 55)"},
      {"action_linear_step", {1, 2, 3, 0.7}, true, "mp_linear_step(101, 52, 3, 1)"},
      {"action_potential_step", {1, 2, 3, 0.5}, false, "mp_potential_step(1, 2, 3, 0)"},
      {"action_path", {2, 4, 1, 0}, false, "path_start(2, 4, 1, 0)"},
      {"action_bounce", {0.7, 1}, false, "move_bounce_all(1)"},
      {"action_bounce", {0, 0}, false, "move_bounce_solid(0)"},
      {"action_move_contact", {90, 10, 0.5}, false, "move_contact_all(90, 10)"},
      {"action_wrap", {0}, false, "move_wrap(1, 0, 0)"},
      {"action_wrap", {2}, false, "move_wrap(1, 1, 0)"},
      {"action_if_empty", {4, 4, 0}, true, "place_free(104, 54)"},
      {"action_if_empty", {4, 4, 1}, false, "place_empty(4, 4)"},
      {"action_if_object", {7, 1, 2}, true, "place_meeting(101, 52, 7)"},
      {"action_draw_rectangle", {1, 2, 3, 4, 1}, true, "draw_rectangle(101, 52, 103, 54, 1)"},
      {"action_draw_gradient_vert", {0, 0, 9, 9, 255, 0}, false,
       "draw_rectangle_color(0, 0, 9, 9, 255, 255, 0, 0, 0)"},
      {"action_draw_background", {1, 2, 3, 1}, true, "draw_background_tiled(1, 102, 53)"},
      {"action_draw_health", {0, 0, 100, 10, 1, 0}, false,
       "draw_healthbar(0, 0, 100, 10, 100, 0, 65280, 65280, 0, 1, 1)"},
      {"action_draw_health", {0, 0, 100, 10, 0, 3}, false,
       "draw_healthbar(0, 0, 100, 10, 100, 0, 8421504, 8421504, 0, 0, 0)"},
      {"action_fullscreen", {1}, false, "window_set_fullscreen(0)"},
      {"action_fullscreen", {0}, false, "window_get_fullscreen() window_set_fullscreen(1)"},
      {"action_message", {S("hi#there")}, false, "show_message(hi#there) io_clear()"},
      {"action_if_question", {S("sure?")}, false, "show_question(sure?) io_clear()"},
      {"action_set_cursor", {2, 0}, false, "window_set_cursor(-1)"},
      {"action_highscore_show", {1, 1, 255, 0, S("Serif,14,1")}, false,
       "highscore_show_ext(0, 1, 1, 255, 0, Serif, 14) io_clear()"},
      {"action_webpage", {S("https://example.com")}, false, "execute_shell(https://example.com, )"},
      {"action_webpage", {S("/usr/bin/xterm")}, false, "error: Failed to open the webpage."},
      {"action_replace_sprite", {0, S("a.png"), 3}, false, "error: Trying to replace non-existing resource."},
      {"action_partemit_burst", {3, 0, 10}, false, "error: The particle emitter must first be created."},
      {"action_partsyst_create", {5}, false, "part_system_create() part_system_depth(0, 5)"},
      {"action_effect", {2, 1, 1, 1, 255, 1}, true, "effect_create_above(2, 101, 51, 1, 255)"},
      {"action_next_room", {3}, false, "room_goto_next()"},
      {"action_move", {S("12345678"), 4}, false, "error: Wrong argument to action_move()."},
      {"action_move", {123456789, 4}, false, "error: Wrong argument to action_move()."},
      {"action_move", {S("000000000"), 4}, false, ""},
  };
  for (const Case& c : cases) {
    // A fresh ActionRun per case keeps output and shown errors from earlier cases out of the
    // result.
    ActionRun run;
    EXPECT_EQ(run.Call(c.action, c.args, c.relative), c.calls) << c.action;
  }
}

TEST(ActionFunctions, HealthBarColoursFollowTheTables) {
  struct Case {
    double health;
    double bar;
    const char* colour;
  };
  const Case cases[] = {
      {100, 0, "65280"},  // lime
      {50, 0, "65535"},   // yellow
      {0, 0, "255"},      // red
      {50, 1, "8421504"},  // gray
      {250, 1, "16777215"},  // above 100 counts as full: white
      {40, 17, "16776960"},  // aqua throughout
  };
  for (const Case& c : cases) {
    ActionRun run;
    // The bar colour is taken from `world.health`, not from the action's arguments.
    run.world.health = c.health;
    const std::string calls = run.Call("action_draw_health", {0, 0, 1, 1, 0, c.bar}, false);
    // The colour must appear twice in a row, so both colour arguments of draw_healthbar are equal.
    EXPECT_NE(calls.find(std::string(", ") + c.colour + ", " + c.colour + ", "), std::string::npos)
        << c.health << " " << c.bar << ": " << calls;
  }
}

// The actions that have a message of their own report it, not the message
// of the function they call, and call nothing.
TEST(ActionFunctions, ReportTheirOwnMessages) {
  struct Case {
    const char* action;
    std::vector<RValue> args;
    const char* message;
  };
  const Case cases[] = {
      {"action_sound", {9, 0}, "Trying to play non-existing sound."},
      {"action_sound", {0, 1}, "Trying to play non-existing sound."},
      {"action_end_sound", {9}, "Trying to stop non-existing sound."},
      {"action_draw_sprite", {9, 0, 0, 0}, "Trying to draw a non-existing sprite."},
      {"action_draw_sprite", {-1, 0, 0, -1}, "Trying to draw a non-existing sprite."},
      {"action_draw_background", {9, 0, 0, 0}, "Trying to draw a non-existing background."},
      {"action_draw_background", {0, 0, 0, 1}, "Trying to draw a non-existing background."},
      {"action_replace_sprite", {9, S("a.png"), 1}, "Trying to replace non-existing resource."},
      {"action_replace_sound", {9, S("a.wav")}, "Trying to replace non-existing resource."},
      {"action_replace_background", {9, S("a.png")}, "Trying to replace non-existing resource."},
      {"action_splash_web", {S("notes.txt"), 0}, "Web page not found."},
      {"action_partemit_stream", {3, 0, 10}, "The particle emitter must first be created."},
      {"action_if_variable", {3, S("3"), 0}, "Cannot compare arguments."},
  };
  for (const Case& c : cases) {
    ActionRun run;
    // The whole result must be one error, so the action recorded no call before reporting.
    EXPECT_EQ(run.Call(c.action, c.args, false), std::string("error: ") + c.message) << c.action;
  }
}

// Where the action table says nothing, a missing resource is no error.
TEST(ActionFunctions, SomeMissingResourcesAreQuiet) {
  ActionRun run;
  // With 3 lives and sprite 9 missing, the action produces neither calls nor errors; the missing
  // font 9 does the same.
  run.world.lives = 3;
  EXPECT_EQ(run.Call("action_draw_life_images", {0, 0, 9}, false), "");
  EXPECT_EQ(run.Call("action_font", {9, 1}, false), "");
}
