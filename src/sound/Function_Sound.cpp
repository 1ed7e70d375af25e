// Function_Sound: the sound functions of the game language, the CD-audio
// functions and MCI_command; also the sound functions of Function_Resource
// (adding, replacing, discarding and restoring sounds).
//
// The CD functions talk MCI's command strings. This machine has no MCI and
// no CD drive: every command fails, and a failing command answers with an
// empty reply, so no disc is ever present and the CD commands do nothing.
#include <array>
#include <charconv>
#include <string>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "sound/Sound_Main.h"
#include "system/File_Name.h"

namespace brixel::code {

namespace {

using platform::AudioEffect;
using platform::AudioLoop;
using sound::CSoundLayer;

// The sound layer when the first argument names a sound; else reports.
CSoundLayer* SoundOf(RFunctionCall& call) {
  // A missing sound layer gives the same error as an unknown index, so every per-sound function
  // fails in the same way when there is no sound.
  CSoundLayer* layer = call.runtime.sound.get();
  if (!layer || !layer->Exists(call.Int(0))) {
    call.Error("Sound does not exist.");
    return nullptr;
  }
  return layer;
}

void SoundPlay(RFunctionCall& call) {
  // When the sound is unknown, SoundOf has already reported it and no result is set.
  if (CSoundLayer* layer = SoundOf(call)) layer->Play(call.Int(0), AudioLoop::kOnce);
}
void SoundLoop(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->Play(call.Int(0), AudioLoop::kLoop);
}
void SoundStop(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->Stop(call.Int(0));
}
void SoundStopAll(RFunctionCall& call) {
  // Functions that take no sound argument do nothing, and report nothing, when there is no layer.
  if (CSoundLayer* layer = call.runtime.sound.get()) layer->StopAll();
}
void SoundIsPlaying(RFunctionCall& call) {
  CSoundLayer* layer = call.runtime.sound.get();
  // Unlike SoundOf, an unknown sound or a missing layer gives 0 without an error.
  call.result = RValue(layer && layer->IsPlaying(call.Int(0)) ? 1.0 : 0.0);
}
void SoundVolume(RFunctionCall& call) {
  // A fade time of 0 changes the volume at once; sound_fade passes its third argument as the fade
  // time in milliseconds.
  if (CSoundLayer* layer = SoundOf(call)) layer->SetVolume(call.Int(0), call.Real(1), 0);
}
void SoundFade(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetVolume(call.Int(0), call.Real(1), call.Real(2));
}
void SoundPan(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetPan(call.Int(0), call.Real(1));
}
void SoundBackgroundTempo(RFunctionCall& call) {
  if (CSoundLayer* layer = call.runtime.sound.get()) layer->SetTempo(call.Real(0));
}
void SoundGlobalVolume(RFunctionCall& call) {
  if (CSoundLayer* layer = call.runtime.sound.get()) layer->SetGlobalVolume(call.Real(0));
}
void SoundSetSearchDirectory(RFunctionCall& call) {
  if (CSoundLayer* layer = call.runtime.sound.get()) layer->SetSearchDirectory(call.Str(0));
}
void SoundEffectSet(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetEffects(call.Int(0), call.Int(1));
}

// The parameters after the sound, as reals; wave and phase arguments are
// whole numbers, which the mixer rounds.
template <AudioEffect kEffect>
void SoundEffectParameters(RFunctionCall& call) {
  CSoundLayer* layer = SoundOf(call);
  if (!layer) return;
  // Every argument after the sound shifts down by one place. A call with 4 arguments fills
  // values[0..2] from arguments 1 to 3 and passes a span of 3.
  std::array<double, kMaxArguments> values{};
  for (int32_t i = 1; i < call.count; ++i) values[static_cast<size_t>(i - 1)] = call.Real(i);
  layer->SetEffectParameters(call.Int(0), kEffect, std::span(values.data(), static_cast<size_t>(call.count - 1)));
}

platform::RAudioVector VectorAt(RFunctionCall& call, int32_t first) {
  // Three consecutive reals, starting at argument `first`.
  return {call.Real(first), call.Real(first + 1), call.Real(first + 2)};
}
void Sound3DPosition(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetPosition(call.Int(0), VectorAt(call, 1));
}
void Sound3DVelocity(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetVelocity(call.Int(0), VectorAt(call, 1));
}
void Sound3DDistance(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->SetDistances(call.Int(0), call.Real(1), call.Real(2));
}
void Sound3DCone(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call))
    layer->SetCone(call.Int(0), {VectorAt(call, 1), call.Real(4), call.Real(5), call.Real(6)});
}

// --- Run-time sound resources ---------------------------------------------------

// A sound file the game names, as every file function finds it.
std::string SoundFile(const std::string& name) { return system::ResolveGamePath(name).string(); }

void SoundAdd(RFunctionCall& call) {
  CSoundLayer* layer = call.runtime.sound.get();
  // A preload argument of 0.5 or more counts as true, so 0.4 is false and 1 is true. The result is
  // -1 without a layer or when the file cannot be read.
  const int32_t index = layer ? layer->Add(SoundFile(call.Str(0)), call.Int(1), call.Real(2) >= 0.5) : -1;
  call.result = RValue(static_cast<double>(index));
}
void SoundReplace(RFunctionCall& call) {
  CSoundLayer* layer = call.runtime.sound.get();
  // The range is checked against Count and not with Exists, so a slot that holds no record can
  // still be filled.
  if (!layer || call.Int(0) < 0 || call.Int(0) >= layer->Count()) {
    call.Error("Sound does not exist.");
    return;
  }
  // The result is 1 when the file was read and installed, and 0 otherwise.
  call.result = RValue(layer->Replace(call.Int(0), SoundFile(call.Str(1)), call.Int(2), call.Real(3) >= 0.5) ? 1.0 : 0.0);
}
void SoundDiscard(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->Discard(call.Int(0));
}
void SoundRestore(RFunctionCall& call) {
  if (CSoundLayer* layer = SoundOf(call)) layer->Restore(call.Int(0));
}

// --- CD audio and MCI -------------------------------------------------------------

// Sends a command string to MCI and gives its reply (at most 255
// characters). There is no MCI here: every command fails, with no reply.
std::string MciSend(const std::string&) { return {}; }

int64_t ReplyNumber(const std::string& reply) {
  int64_t value = 0;
  // from_chars reads leading digits and leaves 0 when there are none. An empty reply gives 0, and
  // "12:03" gives 12.
  std::from_chars(reply.data(), reply.data() + reply.size(), value);
  return value;
}

// A query in milliseconds: the time format is switched for it and back.
int64_t MillisecondQuery(const std::string& command) {
  // The device is opened before each query. Afterwards the time format goes back to tmsf, so the
  // position replies that CdTrack and CdTrackPosition split stay in track:minute:second:frame
  // form.
  MciSend("open cdaudio");
  MciSend("set cdaudio time format milliseconds wait");
  const int64_t value = ReplyNumber(MciSend(command));
  MciSend("set cdaudio time format tmsf wait");
  return value;
}

bool CdPresentNow() {
  MciSend("open cdaudio");
  // Only the exact reply "true" counts as a disc; an empty reply means there is none.
  return MciSend("status cdaudio media present") == "true";
}

int64_t CdTracks() {
  if (!CdPresentNow()) return 0;
  return ReplyNumber(MciSend("status cdaudio number of tracks"));
}

std::string CdMode() {
  MciSend("open cdaudio");
  return MciSend("status cdaudio mode");
}

void SetReal(RFunctionCall& call, double value) { call.result = RValue(value); }

void CdInit(RFunctionCall&) {
  MciSend("close cdaudio");
  MciSend("open cdaudio");
}
void CdPresent(RFunctionCall& call) { SetReal(call, CdPresentNow() ? 1 : 0); }
void CdNumber(RFunctionCall& call) { SetReal(call, static_cast<double>(CdTracks())); }
void CdPlaying(RFunctionCall& call) { SetReal(call, CdMode() == "playing" ? 1 : 0); }
void CdPaused(RFunctionCall& call) {
  const std::string mode = CdMode();
  SetReal(call, mode == "paused" || mode == "stopped" ? 1 : 0);
}
void CdTrack(RFunctionCall& call) {
  MciSend("open cdaudio");
  // The first two characters of a tmsf position are the track, so "03:01:20:00" gives 3.
  SetReal(call, static_cast<double>(ReplyNumber(MciSend("status cdaudio position").substr(0, 2))));
}
void CdLength(RFunctionCall& call) {
  SetReal(call, static_cast<double>(MillisecondQuery("status cdaudio length wait")));
}
void CdTrackLength(RFunctionCall& call) {
  const int32_t track = call.Int(0);
  // A track outside 1 to the disc's track count leaves the result untouched.
  if (track < 1 || track > CdTracks()) return;
  SetReal(call, static_cast<double>(MillisecondQuery("status cdaudio length track " + std::to_string(track))));
}
void CdPosition(RFunctionCall& call) {
  SetReal(call, static_cast<double>(MillisecondQuery("status cdaudio position")));
}
void CdTrackPosition(RFunctionCall& call) {
  MciSend("open cdaudio");
  const std::string tmsf = MciSend("status cdaudio position");
  const auto part = [&](size_t at) { return tmsf.size() >= at + 2 ? ReplyNumber(tmsf.substr(at, 2)) : 0; };
  // The minutes are read at offset 3 and the seconds at offset 6, and the frames are ignored.
  // "03:01:20:00" gives 1*60000 + 20*1000 = 80000; a reply too short for a field counts that field
  // as 0.
  SetReal(call, static_cast<double>(part(3) * 60000 + part(6) * 1000));
}

// The commands do nothing without a disc.
template <class Command>
void WithDisc(Command command) {
  // The command runs only when the disc-present query answers "true".
  if (CdPresentNow()) command();
}
void CdPlay(RFunctionCall& call) {
  // A first track below 1 is raised to 1.
  const int32_t first = std::max(call.Int(0), 1), last = call.Int(1);
  WithDisc([&] {
    if (last < first) return;
    // A last track at or past the disc's end plays to the end. Otherwise play stops where track
    // last+1 begins: tracks 2 to 3 of 5 send "from 2 to 4".
    if (last >= CdTracks())
      MciSend("play cdaudio from " + std::to_string(first));
    else
      MciSend("play cdaudio from " + std::to_string(first) + " to " + std::to_string(last + 1));
  });
}
void CdStop(RFunctionCall&) { WithDisc([] { MciSend("stop cdaudio"); }); }
void CdPause(RFunctionCall&) { WithDisc([] { MciSend("pause cdaudio"); }); }
void CdResume(RFunctionCall&) { WithDisc([] { MciSend("play cdaudio"); }); }
void CdSetPosition(RFunctionCall& call) {
  const std::string at = std::to_string(call.Int(0));
  // While the disc plays, playing restarts from the position; otherwise the head only seeks, so a
  // stopped disc stays stopped.
  WithDisc([&] { MciSend(CdMode() == "playing" ? "play cdaudio from " + at : "seek cdaudio to " + at); });
}
void CdSetTrackPosition(RFunctionCall& call) {
  WithDisc([&] {
    MciSend("open cdaudio");
    const int64_t track = ReplyNumber(MciSend("status cdaudio position").substr(0, 2));
    // The target is the start of the current track plus the argument in milliseconds.
    const int64_t start = MillisecondQuery("status cdaudio position track " + std::to_string(track));
    const std::string at = std::to_string(start + call.Int(0));
    MciSend(CdMode() == "playing" ? "play cdaudio from " + at : "seek cdaudio to " + at);
  });
}
void CdOpenDoor(RFunctionCall&) { WithDisc([] { MciSend("set cdaudio door open"); }); }
void CdCloseDoor(RFunctionCall&) { WithDisc([] { MciSend("set cdaudio door closed"); }); }

// The reply is cut to 255 characters.
void MciCommand(RFunctionCall& call) { call.result = RValue(MciSend(call.Str(0)).substr(0, 255)); }

// The game language's function names, each with its handler; SoundHandlers exposes this table.
constexpr RFunctionHandler kHandlers[] = {
    {"sound_play", SoundPlay},
    {"sound_loop", SoundLoop},
    {"sound_stop", SoundStop},
    {"sound_stop_all", SoundStopAll},
    {"sound_isplaying", SoundIsPlaying},
    {"sound_volume", SoundVolume},
    {"sound_fade", SoundFade},
    {"sound_pan", SoundPan},
    {"sound_background_tempo", SoundBackgroundTempo},
    {"sound_global_volume", SoundGlobalVolume},
    {"sound_set_search_directory", SoundSetSearchDirectory},
    {"sound_effect_set", SoundEffectSet},
    {"sound_effect_chorus", SoundEffectParameters<AudioEffect::kChorus>},
    {"sound_effect_compressor", SoundEffectParameters<AudioEffect::kCompressor>},
    {"sound_effect_echo", SoundEffectParameters<AudioEffect::kEcho>},
    {"sound_effect_flanger", SoundEffectParameters<AudioEffect::kFlanger>},
    {"sound_effect_gargle", SoundEffectParameters<AudioEffect::kGargle>},
    {"sound_effect_equalizer", SoundEffectParameters<AudioEffect::kEqualizer>},
    {"sound_effect_reverb", SoundEffectParameters<AudioEffect::kReverb>},
    {"sound_3d_set_sound_position", Sound3DPosition},
    {"sound_3d_set_sound_velocity", Sound3DVelocity},
    {"sound_3d_set_sound_distance", Sound3DDistance},
    {"sound_3d_set_sound_cone", Sound3DCone},
    {"cd_init", CdInit},
    {"cd_present", CdPresent},
    {"cd_number", CdNumber},
    {"cd_playing", CdPlaying},
    {"cd_paused", CdPaused},
    {"cd_track", CdTrack},
    {"cd_length", CdLength},
    {"cd_track_length", CdTrackLength},
    {"cd_position", CdPosition},
    {"cd_track_position", CdTrackPosition},
    {"cd_play", CdPlay},
    {"cd_stop", CdStop},
    {"cd_pause", CdPause},
    {"cd_resume", CdResume},
    {"cd_set_position", CdSetPosition},
    {"cd_set_track_position", CdSetTrackPosition},
    {"cd_open_door", CdOpenDoor},
    {"cd_close_door", CdCloseDoor},
    {"MCI_command", MciCommand},
};

// The resource functions are kept apart and exposed through SoundResourceHandlers.
constexpr RFunctionHandler kResourceHandlers[] = {
    {"sound_add", SoundAdd},
    {"sound_replace", SoundReplace},
    {"sound_discard", SoundDiscard},
    {"sound_restore", SoundRestore},
};

}  // namespace

std::span<const RFunctionHandler> SoundHandlers() { return kHandlers; }
std::span<const RFunctionHandler> SoundResourceHandlers() { return kResourceHandlers; }

}  // namespace brixel::code
