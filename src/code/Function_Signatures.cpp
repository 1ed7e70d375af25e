// The families of built-in functions in registry order, the subjects the
// reference groups them under, and the words for argument kinds; see
// Function_Signatures.h. Each unit's table is in Function_Signatures_<unit>.cpp.
#include "code/Function_Signatures.h"

#include <functional>

#include "code/Function_Signatures_Internal.h"

namespace brixel::code {

namespace {

using namespace signatures;

// This order is the order FunctionSubjects gives and the reference presents. A subject constant
// from Function_Signatures_Internal.h appears among the function subjects only once it is added
// here.
constexpr const char* kSubjects[] = {
    kMovement,
    kPaths,
    kMotionPlanning,
    kInstances,
    kCollisions,
    kRooms,
    kViews,
    kGame,
    kCode,
    kKeyboard,
    kMouse,
    kJoysticks,
    kDrawImages,
    kShapes,
    kDrawText,
    kColours,
    kSurfaces,
    kTextures,
    kTiles,
    kWindow,
    kScreen,
    kSprites,
    kBackgrounds,
    kFonts,
    kObjects,
    kScripts,
    kTimeLines,
    kSounds,
    kCdAudio,
    kParticleTypes,
    kParticleSystems,
    kParticleComponents,
    kParticleEffects,
    kDataStructures,
    kStacks,
    kQueues,
    kLists,
    kMaps,
    kPriorities,
    kGrids,
    kStrings,
    kMaths,
    kRandom,
    kGeometry,
    kDates,
    kFiles,
    kTextFiles,
    kBinaryFiles,
    kIniFiles,
    kRegistry,
    kPrograms,
    kClipboard,
    kDialogs,
    kHighscores,
    kSplash,
    kExternal,
    k3DMode,
    k3DPrimitives,
    k3DCameras,
    k3DTransforms,
    k3DLights,
    k3DModels,
    kMultiplayer,
};

}  // namespace

std::span<const FunctionFamily> BuiltinFamilies() {
  // A function-local static, so it is built once, on the first call. Each entry holds a span over
  // its unit's constexpr table, so every later call hands out spans into the same static storage.
  // Entries run in the order the set-up routines fill the registry.
  static const FunctionFamily families[] = {
      {"Function_Action", ActionSignatures()},
      {"Function_Math", MathSignatures()},
      {"Function_Graphics", GraphicsSignatures()},
      {"Function_Interaction", InteractionSignatures()},
      {"Function_File", FileSignatures()},
      {"Function_Game", GameSignatures()},
      {"Function_DPlay", DPlaySignatures()},
      {"Function_Misc", MiscSignatures()},
      {"Function_Resource", ResourceSignatures()},
      {"Function_Particles", ParticlesSignatures()},
      {"Function_Data_Structures", DataStructuresSignatures()},
      {"Function_Sound", SoundSignatures()},
      {"Function_3D", D3DSignatures()},
  };
  // The array converts to a span of its 13 entries.
  return families;
}

// Tests by address, not by name: the function counts as an action only when it is an element of
// the Function_Action table itself. A copy of an entry, even with the same name, gives false.
bool IsAction(const BuiltinSignature& function) {
  const std::span<const BuiltinSignature> actions = ActionSignatures();
  // std::less<> gives a total order on pointers, even ones into unrelated arrays, where the
  // built-in < is unspecified. For a table of n actions, data() + n - 1 passes both tests, and
  // data() + n fails the second.
  return !std::less<>()(&function, actions.data()) && std::less<>()(&function, actions.data() + actions.size());
}

// Returns the span over kSubjects above, in that order.
std::span<const char* const> FunctionSubjects() { return kSubjects; }

// Every enumerator has a case. The trailing return only answers a value outside the enum, such as
// one cast from a stray number, and gives "value".
const char* ArgumentKindName(ArgumentKind kind) {
  switch (kind) {
    case kNumber:
      return "number";
    case kText:
      return "text";
    case kValue:
      return "value";
    case kYesNo:
      return "yes/no";
    case kChoice:
      return "choice";
    case kSprite:
      return "sprite";
    case kSound:
      return "sound";
    case kBackground:
      return "background";
    case kPath:
      return "path";
    case kScript:
      return "script";
    case kObject:
      return "object";
    case kRoom:
      return "room";
    case kFont:
      return "font";
    case kTimeLine:
      return "time line";
    case kColour:
      return "colour";
    case kFontDescription:
      return "font description";
    case kInstance:
      return "instance";
    case kId:
      return "id";
  }
  return "value";
}

}  // namespace brixel::code
