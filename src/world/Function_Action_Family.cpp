// The actions that stand for functions of other families: sound, messages
// and splash screens, highscores, the game as a whole, replacing resources,
// the CD and particles. Each calls that family's own function, so it says
// and does what that function says and does.
#include <algorithm>
#include <cctype>
#include <string>

#include "graphics/Graphics_Drawing.h"
#include "world/Function_Action_Internal.h"

namespace brixel::world::action {

namespace {

// Runs the kIoClear delegate with no arguments. Message, ShowInfo and HighscoreShow call it as
// their last step, once the delegate that shows their window has returned.
void Clear(RFunctionCall& call) { CallDelegate(call, Delegate::kIoClear, {}); }

// --- Sound -----------------------------------------------------------------------------

// The sound actions name a missing sound in their own words, not in those
// of the sound functions they call.
void Sound(RFunctionCall& call, CWorld& world) {
  // The sound id is checked here so that a missing sound fails with this action's message and no
  // delegate runs. Argument 1, read through Flag, chooses looping (kSoundLoop) over a single play
  // (kSoundPlay).
  if (!world.game.sounds.Exists(call.Int(0))) return call.Error("Trying to play non-existing sound.");
  CallDelegate(call, Flag(call, 1) ? Delegate::kSoundLoop : Delegate::kSoundPlay, {call.Arg(0)});
}
void EndSound(RFunctionCall& call, CWorld& world) {
  // Same check as in Sound, with the stop wording, before kSoundStop is called.
  if (!world.game.sounds.Exists(call.Int(0))) return call.Error("Trying to stop non-existing sound.");
  CallDelegate(call, Delegate::kSoundStop, {call.Arg(0)});
}
void IfSound(RFunctionCall& call, CWorld&) {
  // Nothing is checked here, so a missing sound is left to the delegate. Its result passes through
  // Truth and Bool, so the action always returns a boolean, whatever type the delegate gave back.
  call.result = Bool(Truth(CallDelegate(call, Delegate::kSoundIsPlaying, {call.Arg(0)})));
}

// --- Messages, splash screens and web pages ---------------------------------------------------

void Message(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kShowMessage, {call.Arg(0)});
  // Clear runs only after kShowMessage has returned.
  Clear(call);
}

void ShowInfo(RFunctionCall& call, CWorld&) {
  // kShowInfo takes no arguments; Clear follows it as in Message.
  CallDelegate(call, Delegate::kShowInfo, {});
  Clear(call);
}

void ShowVideo(RFunctionCall& call, CWorld&) {
  // The three arguments go to the delegate unchanged and unchecked.
  CallDelegate(call, Delegate::kShowVideo, {call.Arg(0), call.Arg(1), call.Arg(2)});
}
void SplashVideo(RFunctionCall& call, CWorld&) {
  // Both arguments go to the delegate unchanged.
  CallDelegate(call, Delegate::kSplashShowVideo, {call.Arg(0), call.Arg(1)});
}
// A splash text or image stays until the player ends it.
void SplashText(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kSplashShowText, {call.Arg(0), -1.0}); }
// Same as SplashText: the -1.0 duration is shared by both.
void SplashImage(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kSplashShowImage, {call.Arg(0), -1.0}); }

// Reads the built-in variable named "secure_mode". The result is false when the runtime has no
// built-in table, when the name is unknown, or when Get fails; otherwise it is the Truth of the
// value read.
bool SecureMode(RFunctionCall& call) {
  code::CRuntime& runtime = call.runtime;
  const int32_t id = runtime.names.FindBuiltIn("secure_mode");
  if (!runtime.builtins || id < 0) return false;
  // The scratch instance is used only when the call has no self, because Get needs an instance
  // reference either way.
  CInstance scratch(0, 0);
  RValue value;
  return runtime.builtins->Get(call.self ? *call.self : scratch, id, 0, value) && Truth(value);
}

// Only web addresses go to the browser: anything else (a file, a program)
// would be run by the desktop's opener.
bool IsWebAddress(const std::string& address) {
  std::string lower = address.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("www.");
}

void OpenWebPage(RFunctionCall& call) {
  // The secure-mode test comes first, so in secure mode even a valid address ends with the
  // secure-mode error.
  if (SecureMode(call)) {
    call.Error("In secure mode you cannot open webpages.");
    return;
  }
  // A non-string argument becomes an empty string, which fails IsWebAddress and gives "Failed to
  // open the webpage."
  const std::string address = call.Arg(0).IsString() ? call.Str(0) : std::string();
  if (!IsWebAddress(address)) {
    call.Error("Failed to open the webpage.");
    return;
  }
  // The original argument value, the one just tested, is passed with an empty parameter string.
  CallDelegate(call, Delegate::kExecuteShell, {call.Arg(0), Text("")});
}

void SplashWeb(RFunctionCall& call, CWorld&) {
  // A second argument of 1 or more sends the address to OpenWebPage, with that function's tests
  // and messages. Below 1, for example 0, the page is shown as a splash after the address test
  // alone, and failure gives "Web page not found."
  if (call.Real(1) >= 1) {
    OpenWebPage(call);
    return;
  }
  if (!call.Arg(0).IsString() || !IsWebAddress(call.Str(0))) return call.Error("Web page not found.");
  CallDelegate(call, Delegate::kSplashShowWeb, {call.Arg(0), -1.0});
}
// action_webpage and SplashWeb at 1 or more share this path.
void WebPage(RFunctionCall& call, CWorld&) { OpenWebPage(call); }

void SplashSettings(RFunctionCall& call, CWorld&) {
  // Arguments 0 to 4 go one by one, in order, to the caption, fullscreen, close-button, stop-key
  // and stop-mouse setters, each with no check here.
  CallDelegate(call, Delegate::kSplashSetCaption, {call.Arg(0)});
  CallDelegate(call, Delegate::kSplashSetFullscreen, {call.Arg(1)});
  CallDelegate(call, Delegate::kSplashSetCloseButton, {call.Arg(2)});
  CallDelegate(call, Delegate::kSplashSetStopKey, {call.Arg(3)});
  CallDelegate(call, Delegate::kSplashSetStopMouse, {call.Arg(4)});
}

// --- Highscores ---------------------------------------------------------------------------------

// A font description "name,size[,...]": the name and the size (12 when
// missing or not a number).
void SplitFont(const RValue& description, std::string& name, double& size) {
  // Examples: "Serif,14" gives name "Serif" and size 14. "Serif" has no comma, so substr with npos
  // keeps the whole text and the size stays 12. A non-string value gives an empty name and size
  // 12.
  const std::string text = description.IsString() ? description.Str() : std::string();
  const size_t comma = text.find(',');
  name = text.substr(0, comma);
  size = 12;
  if (comma == std::string::npos) return;
  try {
    // stod reads up to the first character that cannot belong to a number, so "Serif,10,bold"
    // gives 10. Text like "big" makes stod throw, and the catch leaves the size at 12.
    size = std::stod(text.substr(comma + 1));
  } catch (const std::exception&) {
  }
}

void HighscoreShow(RFunctionCall& call, CWorld& world) {
  std::string font;
  double size = 12;
  // SplitFont always sets both outputs, so the 12 given to size above is overwritten.
  SplitFont(call.Arg(4), font, size);
  // Delegate order: the world's score (as a double), argument 0, a boolean that is true only when
  // argument 1 is exactly 1, arguments 2 and 3, then the font name and size.
  CallDelegate(call, Delegate::kHighscoreShowExt,
               {static_cast<double>(world.score), call.Arg(0), Bool(call.Int(1) == 1), call.Arg(2), call.Arg(3),
                Text(font), size});
  // As with messages, Clear runs after the table has been shown.
  Clear(call);
}
// No arguments are passed, and nothing is checked here.
void HighscoreClear(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kHighscoreClear, {}); }

// --- The game ------------------------------------------------------------------------------------

void SetCursor(RFunctionCall& call, CWorld& world) {
  // The sprite id is stored in the world as given, without an existence check, before the window
  // cursor is set.
  world.cursor_sprite = call.Int(0);
  constexpr double kCursorDefault = 0, kCursorNone = -1;
  // Flag true selects 0 (kCursorDefault); false selects -1 (kCursorNone).
  CallDelegate(call, Delegate::kWindowSetCursor, {Flag(call, 1) ? kCursorDefault : kCursorNone});
}

// One handler for each delegate that takes no arguments: ending and restarting the game, and also
// the CD's stop, pause and resume.
template <Delegate Request>
void Game(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Request, {});
}
// Only argument 0, the file, is passed, for both save and load.
template <Delegate Request>
void GameFile(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Request, {call.Arg(0)});
}

// --- Replacing resources -------------------------------------------------------------------------

bool HasExtension(const RValue& file, const char* extension) {
  // A non-string value never matches. The whole name is lowercased, so "hero.KVSPR" counts as a
  // sprite file.
  if (!file.IsString()) return false;
  std::string text = file.Str();
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.ends_with(extension);
}

// All three replace actions share this message.
constexpr char kNoResource[] = "Trying to replace non-existing resource.";

void ReplaceSprite(RFunctionCall& call, CWorld& world) {
  // Get is used here rather than Exists because the sprite's current origin is needed below.
  const data::CSprite* sprite = world.game.sprites.Get(call.Int(0));
  if (!sprite) {
    call.Error(kNoResource);
    return;
  }
  // A sprite file brings its own images and origin; an image file keeps the
  // sprite's origin.
  const double images = HasExtension(call.Arg(1), ".kvspr") ? 1 : call.Real(2);
  // Example: for "hero.kvspr" images is 1, whatever argument 2 says; for "hero.png" with argument
  // 2 equal to 4, images is 4. The last two values always come from the sprite as it was before
  // the replacement.
  CallDelegate(call, Delegate::kSpriteReplace,
               {call.Arg(0), call.Arg(1), images, 0.0, 0.0, static_cast<double>(sprite->x_origin),
                static_cast<double>(sprite->y_origin)});
}

void ReplaceSound(RFunctionCall& call, CWorld& world) {
  if (!world.game.sounds.Exists(call.Int(0))) {
    call.Error(kNoResource);
    return;
  }
  // Kind and preload are read from the existing sound before kSoundReplace runs, so the
  // replacement is given the old sound's settings.
  const RValue kind = CallDelegate(call, Delegate::kSoundGetKind, {call.Arg(0)});
  const RValue preload = CallDelegate(call, Delegate::kSoundGetPreload, {call.Arg(0)});
  CallDelegate(call, Delegate::kSoundReplace, {call.Arg(0), call.Arg(1), kind, preload});
}

void ReplaceBackground(RFunctionCall& call, CWorld& world) {
  if (!world.game.backgrounds.Exists(call.Int(0))) {
    call.Error(kNoResource);
    return;
  }
  // Only the id and file come from the action; the two zeros are fixed.
  CallDelegate(call, Delegate::kBackgroundReplace, {call.Arg(0), call.Arg(1), 0.0, 0.0});
}

// --- CD ------------------------------------------------------------------------------------------

void CdPlay(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kCdPlay, {call.Arg(0), call.Arg(1)}); }
// Shared by the present and playing queries, which take no arguments. As in IfSound, the result is
// forced to a boolean.
template <Delegate Question>
void CdAsk(RFunctionCall& call, CWorld&) {
  call.result = Bool(Truth(CallDelegate(call, Question, {})));
}

// --- Particles -----------------------------------------------------------------------------------

bool InSlots(int32_t number) { return number >= 0 && number < kActionParticleSlots; }

// The action particle system, created when it does not exist yet.
double System(RFunctionCall& call) {
  CActionState& state = ActionState(call);
  // The cached id is reused only while kPartSystemExists confirms it. Otherwise a new system is
  // created and its rounded id replaces the cached one.
  if (state.particle_system < 0 ||
      !Truth(CallDelegate(call, Delegate::kPartSystemExists, {static_cast<double>(state.particle_system)}))) {
    state.particle_system = code::RoundToInt32(CallDelegate(call, Delegate::kPartSystemCreate, {}).Real());
  }
  // The id is returned as a double because every delegate argument list here is made of RValues
  // built from doubles.
  return state.particle_system;
}

// The id behind type number `number`, created when it does not exist yet.
double Type(RFunctionCall& call, int32_t number) {
  CActionState& state = ActionState(call);
  // The index is not checked here, so every caller first confirms the number with InSlots. The
  // reference lets a newly created id be written straight into the slot.
  int32_t& id = state.particle_types[static_cast<size_t>(number)];
  if (id < 0 || !Truth(CallDelegate(call, Delegate::kPartTypeExists, {static_cast<double>(id)})))
    id = code::RoundToInt32(CallDelegate(call, Delegate::kPartTypeCreate, {}).Real());
  return id;
}

void PartsystCreate(RFunctionCall& call, CWorld&) {
  // System runs before the depth is set, so this works whether the system had to be created or
  // already existed. ForgetParticles runs after it in both cases.
  const double system = System(call);
  CallDelegate(call, Delegate::kPartSystemDepth, {system, call.Arg(0)});
  ActionState(call).ForgetParticles();
}

void PartsystDestroy(RFunctionCall& call, CWorld&) {
  CActionState& state = ActionState(call);
  // With no recorded system the action does nothing and reports no error.
  if (state.particle_system < 0) return;
  CallDelegate(call, Delegate::kPartSystemDestroy, {static_cast<double>(state.particle_system)});
  // Resetting to -1 makes the next System call create a fresh system.
  state.particle_system = -1;
  state.ForgetParticles();
}

void PartsystClear(RFunctionCall& call, CWorld&) {
  const CActionState& state = ActionState(call);
  // This clears only a recorded system. Unlike System, it neither checks nor creates one.
  if (state.particle_system >= 0)
    CallDelegate(call, Delegate::kPartSystemClear, {static_cast<double>(state.particle_system)});
}

// (type, shape, sprite, size min, size max, size increment)
void ParttypeCreate(RFunctionCall& call, CWorld& world) {
  // A type number outside 0 to 15 makes the action do nothing, with no error.
  if (!InSlots(call.Int(0))) return;
  const double type = Type(call, call.Int(0));
  CallDelegate(call, Delegate::kPartTypeShape, {type, call.Arg(1)});
  // The sprite is applied only when argument 2 names an existing sprite, so with -1 the type keeps
  // just its shape.
  if (world.game.sprites.Exists(call.Int(2))) CallDelegate(call, Delegate::kPartTypeSprite, {type, call.Arg(2), 1.0, 0.0, 0.0});
  CallDelegate(call, Delegate::kPartTypeSize, {type, call.Arg(3), call.Arg(4), call.Arg(5), 0.0});
}

// (type, shape, size min, size max, colour start, colour end)
void ParttypeCreateOld(RFunctionCall& call, CWorld&) {
  if (!InSlots(call.Int(0))) return;
  const double type = Type(call, call.Int(0));
  CallDelegate(call, Delegate::kPartTypeShape, {type, call.Arg(1)});
  CallDelegate(call, Delegate::kPartTypeSize, {type, call.Arg(2), call.Arg(3), 0.0, 0.0});
  // The middle colour is the halfway merge of start and end, which turns the two-colour action
  // into the delegate's three-colour form.
  const int32_t middle = graphics::MergeColour(call.Int(4), call.Int(5), 0.5);
  CallDelegate(call, Delegate::kPartTypeColor, {type, call.Arg(4), static_cast<double>(middle), call.Arg(5)});
}

// (type, unused, colour start, colour end, alpha start, alpha end)
void ParttypeColor(RFunctionCall& call, CWorld&) {
  if (!InSlots(call.Int(0))) return;
  const double type = Type(call, call.Int(0));
  const int32_t middle = graphics::MergeColour(call.Int(2), call.Int(3), 0.5);
  CallDelegate(call, Delegate::kPartTypeColor, {type, call.Arg(2), static_cast<double>(middle), call.Arg(3)});
  // The middle alpha is the mean of the two ends: start 1 and end 0 give 0.5.
  CallDelegate(call, Delegate::kPartTypeAlpha, {type, call.Arg(4), (call.Real(4) + call.Real(5)) / 2, call.Arg(5)});
}

template <Delegate Setting>
void ParttypeTwo(RFunctionCall& call, CWorld&) {
  if (!InSlots(call.Int(0))) return;
  // Arguments 1 and 2 go to the setter unchanged. The type is created on demand when its slot is
  // empty.
  CallDelegate(call, Setting, {Type(call, call.Int(0)), call.Arg(1), call.Arg(2)});
}

// (type, speed min, speed max, direction min, direction max, friction)
void ParttypeSpeed(RFunctionCall& call, CWorld&) {
  if (!InSlots(call.Int(0))) return;
  const double type = Type(call, call.Int(0));
  // Friction enters as the negated fourth value, so friction 0.1 becomes -0.1.
  CallDelegate(call, Delegate::kPartTypeSpeed, {type, call.Arg(1), call.Arg(2), -call.Real(5), 0.0});
  CallDelegate(call, Delegate::kPartTypeDirection, {type, call.Arg(3), call.Arg(4), 0.0, 0.0});
}

// (type, step type, step count, death type, death count)
void ParttypeSecondary(RFunctionCall& call, CWorld&) {
  if (!InSlots(call.Int(0))) return;
  const double type = Type(call, call.Int(0));
  // A step or death type number outside the slots becomes -1.0. One inside them is created on
  // demand, so naming type 3 creates it even if it was never set up.
  const auto other = [&](int32_t i) { return InSlots(call.Int(i)) ? Type(call, call.Int(i)) : -1.0; };
  // The delegate takes the count, argument 2, before the other type, argument 1.
  CallDelegate(call, Delegate::kPartTypeStep, {type, call.Arg(2), other(1)});
  CallDelegate(call, Delegate::kPartTypeDeath, {type, call.Arg(4), other(3)});
}

// (emitter, shape, x1, x2, y1, y2)
void PartemitCreate(RFunctionCall& call, CWorld&) {
  const int32_t number = call.Int(0);
  if (!InSlots(number)) return;
  const double system = System(call);
  // System is called before the slot is read because the emitter's existence is checked against
  // that system. A system that has just been recreated will not contain the old id, so a new
  // emitter replaces it.
  int32_t& id = ActionState(call).particle_emitters[static_cast<size_t>(number)];
  if (id < 0 || !Truth(CallDelegate(call, Delegate::kPartEmitterExists, {system, static_cast<double>(id)})))
    id = code::RoundToInt32(CallDelegate(call, Delegate::kPartEmitterCreate, {system}).Real());
  // part_emitter_region takes the distribution (here linear) before the shape.
  CallDelegate(call, Delegate::kPartEmitterRegion,
               {system, static_cast<double>(id), call.Arg(2), call.Arg(3), call.Arg(4), call.Arg(5), 0.0, call.Arg(1)});
}

void PartemitDestroy(RFunctionCall& call, CWorld&) {
  const int32_t number = call.Int(0);
  CActionState& state = ActionState(call);
  // An out-of-range number, or no system at all, returns quietly.
  if (!InSlots(number) || state.particle_system < 0) return;
  int32_t& id = state.particle_emitters[static_cast<size_t>(number)];
  if (id < 0) return;
  CallDelegate(call, Delegate::kPartEmitterDestroy, {static_cast<double>(state.particle_system), static_cast<double>(id)});
  // The slot is emptied, so a later burst or stream on this number fails with the "must first be
  // created" error.
  id = -1;
}

template <Delegate Emit>
void PartemitEmit(RFunctionCall& call, CWorld&) {
  const int32_t number = call.Int(0);
  CActionState& state = ActionState(call);
  // Burst and stream share this. An out-of-range number, no system, or an empty slot all give the
  // same error, and nothing is created in those cases.
  if (!InSlots(number) || state.particle_system < 0 || state.particle_emitters[static_cast<size_t>(number)] < 0) {
    call.Error("The particle emitter must first be created.");
    return;
  }
  const double emitter = state.particle_emitters[static_cast<size_t>(number)];
  // The particle type is created on demand. A number outside the slots is passed as -1.0.
  const double type = InSlots(call.Int(1)) ? Type(call, call.Int(1)) : -1.0;
  CallDelegate(call, Emit, {static_cast<double>(state.particle_system), emitter, type, call.Arg(2)});
}

// Maps each action's script name to its handler. Several entries share the Game, CdAsk,
// ParttypeTwo and PartemitEmit templates, each instantiated with a different delegate.
constexpr code::RFunctionHandler kHandlers[] = {
    {"action_sound", InWorld<Sound>},
    {"action_end_sound", InWorld<EndSound>},
    {"action_if_sound", InWorld<IfSound>},
    {"action_message", InWorld<Message>},
    {"action_show_info", InWorld<ShowInfo>},
    {"action_show_video", InWorld<ShowVideo>},
    {"action_splash_video", InWorld<SplashVideo>},
    {"action_splash_text", InWorld<SplashText>},
    {"action_splash_image", InWorld<SplashImage>},
    {"action_splash_web", InWorld<SplashWeb>},
    {"action_splash_settings", InWorld<SplashSettings>},
    {"action_webpage", InWorld<WebPage>},
    {"action_highscore_show", InWorld<HighscoreShow>},
    {"action_highscore_clear", InWorld<HighscoreClear>},
    {"action_set_cursor", InWorld<SetCursor>},
    {"action_end_game", InWorld<Game<Delegate::kGameEnd>>},
    {"action_restart_game", InWorld<Game<Delegate::kGameRestart>>},
    {"action_save_game", InWorld<GameFile<Delegate::kGameSave>>},
    {"action_load_game", InWorld<GameFile<Delegate::kGameLoad>>},
    {"action_replace_sprite", InWorld<ReplaceSprite>},
    {"action_replace_sound", InWorld<ReplaceSound>},
    {"action_replace_background", InWorld<ReplaceBackground>},
    {"action_cd_play", InWorld<CdPlay>},
    {"action_cd_stop", InWorld<Game<Delegate::kCdStop>>},
    {"action_cd_pause", InWorld<Game<Delegate::kCdPause>>},
    {"action_cd_resume", InWorld<Game<Delegate::kCdResume>>},
    {"action_cd_present", InWorld<CdAsk<Delegate::kCdPresent>>},
    {"action_cd_playing", InWorld<CdAsk<Delegate::kCdPlaying>>},
    {"action_partsyst_create", InWorld<PartsystCreate>},
    {"action_partsyst_destroy", InWorld<PartsystDestroy>},
    {"action_partsyst_clear", InWorld<PartsystClear>},
    {"action_parttype_create", InWorld<ParttypeCreate>},
    {"action_parttype_create_old", InWorld<ParttypeCreateOld>},
    {"action_parttype_color", InWorld<ParttypeColor>},
    {"action_parttype_life", InWorld<ParttypeTwo<Delegate::kPartTypeLife>>},
    {"action_parttype_gravity", InWorld<ParttypeTwo<Delegate::kPartTypeGravity>>},
    {"action_parttype_speed", InWorld<ParttypeSpeed>},
    {"action_parttype_secondary", InWorld<ParttypeSecondary>},
    {"action_partemit_create", InWorld<PartemitCreate>},
    {"action_partemit_destroy", InWorld<PartemitDestroy>},
    {"action_partemit_burst", InWorld<PartemitEmit<Delegate::kPartEmitterBurst>>},
    {"action_partemit_stream", InWorld<PartemitEmit<Delegate::kPartEmitterStream>>},
};

}  // namespace

}  // namespace brixel::world::action

namespace brixel::code {
// Returns a span over the constexpr table, which lives for the whole program, so callers may keep
// the span.
std::span<const RFunctionHandler> ActionFamilyHandlers() { return world::action::kHandlers; }
}  // namespace brixel::code
