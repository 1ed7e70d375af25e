// Fills the function registry: every built-in function of every family, in
// registry order, with its family's handler.
//
// The names and argument counts come from the signature tables; each family
// unit offers handlers for the names it implements. A name without a handler
// is registered all the same, so that every game compiles, with a handler
// that says "Function NAME is not supported yet." once per function per run
// and returns the real 0. UnsupportedFunctions() lists those names, so the
// list can be watched shrinking.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "code/Code_Function.h"

namespace brixel::code {

void RegisterBuiltinFunctions(CFunctionRegistry& registry);

// The largest file of code read whole and compiled (execute_file, and the
// packer for a project's code and text files): a larger one is refused by
// its size before it is read.
inline constexpr uint64_t kLargestCodeFileBytes = uint64_t{16} << 20;

struct RUnsupportedFunction {
  std::string unit;  // the family unit, e.g. "Function_Sound"
  std::string name;
};

// The built-in functions without behaviour, in registry order.
std::vector<RUnsupportedFunction> UnsupportedFunctions();

// The handlers each family offers; one function per family unit.
std::span<const RFunctionHandler> MathHandlers();
std::span<const RFunctionHandler> MiscHandlers();
std::span<const RFunctionHandler> ResourceHandlers();
// Families of the game world (defined in src/world).
std::span<const RFunctionHandler> InteractionHandlers();
std::span<const RFunctionHandler> MotionHandlers();
std::span<const RFunctionHandler> WorldMiscHandlers();
std::span<const RFunctionHandler> InputHandlers();
std::span<const RFunctionHandler> SaveHandlers();
// The drawing functions (defined in src/graphics).
std::span<const RFunctionHandler> GraphicsHandlers();
// The program's window handle, title and priority (defined in src/graphics).
std::span<const RFunctionHandler> ProgramHandlers();
// The run-time resource functions (defined in src/world and src/graphics).
std::span<const RFunctionHandler> ResourceWorldHandlers();
std::span<const RFunctionHandler> ResourceImageHandlers();
std::span<const RFunctionHandler> ResourceFontHandlers();
// The action functions (defined in src/world).
std::span<const RFunctionHandler> ActionHandlers();
std::span<const RFunctionHandler> ActionDrawHandlers();
std::span<const RFunctionHandler> ActionFamilyHandlers();
// The data structures (defined in src/library).
std::span<const RFunctionHandler> DataStructureHandlers();
// Paths and motion planning (defined in src/library), and the drawing of
// paths and grids (src/graphics).
std::span<const RFunctionHandler> PathHandlers();
std::span<const RFunctionHandler> MotionPlanningHandlers();
std::span<const RFunctionHandler> PathDrawingHandlers();
// The external function calls (defined in src/extensions).
std::span<const RFunctionHandler> ExternalHandlers();
// The dialogs, menus and highscore table (defined in src/system).
std::span<const RFunctionHandler> MessageHandlers();
std::span<const RFunctionHandler> ScoreHandlers();
std::span<const RFunctionHandler> SplashHandlers();
// The particle functions (defined in src/library).
std::span<const RFunctionHandler> ParticleHandlers();
// The sound functions, and the sound ones of Function_Resource (defined in src/sound).
std::span<const RFunctionHandler> SoundHandlers();
std::span<const RFunctionHandler> SoundResourceHandlers();
// The 3D functions (defined in src/graphics).
std::span<const RFunctionHandler> D3DHandlers();
// The multiplayer functions (defined in src/system).
std::span<const RFunctionHandler> MultiplayerHandlers();

// Files, directories, INI files, the registry (defined in src/system); dates,
// the clipboard and sleep.
std::span<const RFunctionHandler> FileHandlers();
std::span<const RFunctionHandler> DateHandlers();
std::span<const RFunctionHandler> SleepHandlers();

// A real as `string` writes it: an integral value as its digits, any other
// with two decimals ("0.50", "-3.33").
std::string FormatReal(double value);

// A real in [0, 1) from the game's shared random generator (that of random).
double RandomReal(CRuntime& runtime);

}  // namespace brixel::code
