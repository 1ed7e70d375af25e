// The action functions: the 135 action_ built-in functions that the
// drag-and-drop actions call (game code may call them too). The action
// executor sets the relative flag (CWorld::argument_relative) before each
// call; an action that honours it adds its argument to the current value,
// or takes position arguments as offsets from self.
//
// Many actions stand for a function of another family (sound, particles,
// paths and planning, dialogs, highscores, splash screens, run-time
// resources, the CD): they call that family's own built-in function through
// the function registry, so they behave exactly as it does, including its
// messages, and they start to work the day that family does.
//
// CActionState is the family's own state, one per runtime: the registry
// indices of the functions the actions call (resolved once), the action
// font and alignment, and the action particle system with its 16 type and
// 16 emitter numbers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "code/Code_Function.h"

namespace brixel::world {

// The built-in functions the actions call, by name (kDelegateNames).
enum class Delegate : int32_t {
  kRandom,
  kIoClear,
  kMoveTowardsPoint,
  kMoveRandom,
  kMoveSnap,
  kMoveWrap,
  kMoveContactAll,
  kMoveContactSolid,
  kMoveBounceAll,
  kMoveBounceSolid,
  kPathStart,
  kMpLinearStep,
  kMpPotentialStep,
  kPositionDestroy,
  kPlaceFree,
  kPlaceEmpty,
  kPlaceMeeting,
  kInstanceNumber,
  kEventInherited,
  kSoundPlay,
  kSoundLoop,
  kSoundStop,
  kSoundIsPlaying,
  kSoundGetKind,
  kSoundGetPreload,
  kSoundReplace,
  kRoomGoto,
  kRoomGotoNext,
  kRoomGotoPrevious,
  kRoomRestart,
  kSleep,
  kScreenRedraw,
  kScreenSave,
  kWindowSetFullscreen,
  kWindowGetFullscreen,
  kWindowSetCursor,
  kGameEnd,
  kGameRestart,
  kGameSave,
  kGameLoad,
  kShowMessage,
  kShowQuestion,
  kShowInfo,
  kShowVideo,
  kSplashShowVideo,
  kSplashShowText,
  kSplashShowImage,
  kSplashShowWeb,
  kSplashSetCaption,
  kSplashSetFullscreen,
  kSplashSetCloseButton,
  kSplashSetStopKey,
  kSplashSetStopMouse,
  kExecuteShell,
  kHighscoreShowExt,
  kHighscoreClear,
  kSpriteReplace,
  kBackgroundReplace,
  kCdPlay,
  kCdStop,
  kCdPause,
  kCdResume,
  kCdPresent,
  kCdPlaying,
  kDrawSprite,
  kDrawBackground,
  kDrawBackgroundTiled,
  kDrawText,
  kDrawTextTransformed,
  kDrawRectangle,
  kDrawRectangleColor,
  kDrawEllipse,
  kDrawEllipseColor,
  kDrawLine,
  kDrawArrow,
  kDrawHealthbar,
  kDrawSetColor,
  kEffectCreateBelow,
  kEffectCreateAbove,
  kPartSystemCreate,
  kPartSystemExists,
  kPartSystemDestroy,
  kPartSystemClear,
  kPartSystemDepth,
  kPartTypeCreate,
  kPartTypeExists,
  kPartTypeShape,
  kPartTypeSprite,
  kPartTypeSize,
  kPartTypeColor,
  kPartTypeAlpha,
  kPartTypeLife,
  kPartTypeGravity,
  kPartTypeSpeed,
  kPartTypeDirection,
  kPartTypeStep,
  kPartTypeDeath,
  kPartEmitterCreate,
  kPartEmitterExists,
  kPartEmitterDestroy,
  kPartEmitterRegion,
  kPartEmitterBurst,
  kPartEmitterStream,
  kCount,
};

// The action particle types and emitters are numbered 0 to 15.
constexpr int32_t kActionParticleSlots = 16;

class CActionState {
 public:
  explicit CActionState(const code::CFunctionRegistry& registry);

  // The registry index of a delegate, or -1 when the registry lacks it.
  int32_t Index(Delegate delegate) const { return indices_[static_cast<size_t>(delegate)]; }

  // The action font (-1: the default font) and its alignments.
  int32_t font = -1;
  int32_t halign = 0;
  int32_t valign = 0;

  // The action particle system (-1 until first used) and the ids behind the
  // type and emitter numbers (-1: not created yet).
  int32_t particle_system = -1;
  std::array<int32_t, kActionParticleSlots> particle_types;
  std::array<int32_t, kActionParticleSlots> particle_emitters;
  void ForgetParticles();

 private:
  std::array<int32_t, static_cast<size_t>(Delegate::kCount)> indices_{};
};

// The family's state of the running game, made on first use.
CActionState& ActionState(code::RFunctionCall& call);

// Calls a delegate with the caller's self and other; its result.
code::RValue CallDelegate(code::RFunctionCall& call, Delegate delegate, std::initializer_list<code::RValue> args);

}  // namespace brixel::world
