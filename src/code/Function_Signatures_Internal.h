// What the signature tables of the family units share: the subjects the
// reference groups functions under, the words for common results, and each
// unit's table. Included only by the Function_Signatures_*.cpp files.
#pragma once

#include <span>

#include "code/Function_Signatures.h"

namespace brixel::code::signatures {

using enum ArgumentKind;

// A short alias, so a table entry taking any number of arguments can write kAny as its count; its
// argument list then ends with "...".
inline constexpr int32_t kAny = kAnyArgumentCount;

// The result of a function that gives nothing but the real 0.
inline constexpr const char* kNothing = "nothing (0)";

// The subjects of the functions, as makers look for them. FunctionSubjects()
// lists them in the order of the reference.
inline constexpr const char* kMovement = "Movement";
// These are inline constexpr variables, so each is one entity in every unit that includes this
// header, and all units share the same pointer value for a subject. The text, not the constant's
// name, is what the reference shows, for example kGame reads "The game".
inline constexpr const char* kPaths = "Paths";
inline constexpr const char* kMotionPlanning = "Motion planning";
inline constexpr const char* kInstances = "Instances";
inline constexpr const char* kCollisions = "Collisions";
inline constexpr const char* kRooms = "Rooms";
inline constexpr const char* kViews = "Views";
inline constexpr const char* kGame = "The game";
inline constexpr const char* kCode = "Code, events and variables";
inline constexpr const char* kKeyboard = "Keyboard";
inline constexpr const char* kMouse = "Mouse";
inline constexpr const char* kJoysticks = "Joysticks";
inline constexpr const char* kDrawImages = "Drawing sprites and backgrounds";
inline constexpr const char* kShapes = "Drawing shapes";
inline constexpr const char* kDrawText = "Drawing text";
inline constexpr const char* kColours = "Colours and blending";
inline constexpr const char* kSurfaces = "Surfaces";
inline constexpr const char* kTextures = "Textures";
inline constexpr const char* kTiles = "Tiles";
inline constexpr const char* kWindow = "The window and the display";
inline constexpr const char* kScreen = "Redrawing and saving the screen";
inline constexpr const char* kSprites = "Sprites";
inline constexpr const char* kBackgrounds = "Backgrounds";
inline constexpr const char* kFonts = "Fonts";
inline constexpr const char* kObjects = "Objects";
inline constexpr const char* kScripts = "Scripts";
inline constexpr const char* kTimeLines = "Time lines";
// The constant is plural but the subject reads "Sound". The sound functions of
// Function_Signatures_Sound.cpp file under it, and its CD and MCI functions under kCdAudio.
inline constexpr const char* kSounds = "Sound";
inline constexpr const char* kCdAudio = "CD audio";
inline constexpr const char* kParticleTypes = "Particles: types";
inline constexpr const char* kParticleSystems = "Particles: systems";
// One subject covers all five kinds of particle components, so their functions share one group in
// the reference.
inline constexpr const char* kParticleComponents = "Particles: emitters, attractors, destroyers, deflectors, changers";
inline constexpr const char* kParticleEffects = "Particles: ready-made effects";
// The general data structure subject comes before the "Data structures: ..." subjects, and
// kSubjects keeps the same order.
inline constexpr const char* kDataStructures = "Data structures";
inline constexpr const char* kStacks = "Data structures: stacks";
inline constexpr const char* kQueues = "Data structures: queues";
inline constexpr const char* kLists = "Data structures: lists";
inline constexpr const char* kMaps = "Data structures: maps";
inline constexpr const char* kPriorities = "Data structures: priority queues";
inline constexpr const char* kGrids = "Data structures: grids";
inline constexpr const char* kStrings = "Strings";
inline constexpr const char* kMaths = "Maths";
inline constexpr const char* kRandom = "Random numbers";
inline constexpr const char* kGeometry = "Directions and distances";
inline constexpr const char* kDates = "Dates and times";
inline constexpr const char* kFiles = "Files and folders";
inline constexpr const char* kTextFiles = "Files: text files";
inline constexpr const char* kBinaryFiles = "Files: binary files";
inline constexpr const char* kIniFiles = "Files: INI files";
inline constexpr const char* kRegistry = "The registry";
inline constexpr const char* kPrograms = "Programs and the command line";
inline constexpr const char* kClipboard = "Clipboard";
inline constexpr const char* kDialogs = "Messages and questions";
inline constexpr const char* kHighscores = "Highscores";
inline constexpr const char* kSplash = "Splash screens and game information";
inline constexpr const char* kExternal = "DLL functions";
// The six 3D subjects each begin with "3D:", so they sit together both in kSubjects and in the
// reference.
inline constexpr const char* k3DMode = "3D: mode and settings";
inline constexpr const char* k3DPrimitives = "3D: primitives and shapes";
inline constexpr const char* k3DCameras = "3D: cameras";
inline constexpr const char* k3DTransforms = "3D: transformations";
inline constexpr const char* k3DLights = "3D: lights";
inline constexpr const char* k3DModels = "3D: models";
// Every entry of the Function_DPlay table uses this subject.
inline constexpr const char* kMultiplayer = "Multiplayer";

// Each unit's table, in registry order.
std::span<const BuiltinSignature> ActionSignatures();
// Each function is defined in its own Function_Signatures_<unit>.cpp and returns a span over that
// unit's static table. BuiltinFamilies pairs each one with its unit name.
std::span<const BuiltinSignature> MathSignatures();
std::span<const BuiltinSignature> GraphicsSignatures();
std::span<const BuiltinSignature> InteractionSignatures();
std::span<const BuiltinSignature> FileSignatures();
std::span<const BuiltinSignature> GameSignatures();
std::span<const BuiltinSignature> DPlaySignatures();
std::span<const BuiltinSignature> MiscSignatures();
std::span<const BuiltinSignature> ResourceSignatures();
std::span<const BuiltinSignature> ParticlesSignatures();
std::span<const BuiltinSignature> DataStructuresSignatures();
std::span<const BuiltinSignature> SoundSignatures();
// Registered under the unit name "Function_3D".
std::span<const BuiltinSignature> D3DSignatures();

}  // namespace brixel::code::signatures
