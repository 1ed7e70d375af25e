// The signatures of Function_Sound: playing sounds, their effects and 3D
// placement, CD audio and MCI; see Function_Signatures.h.
#include "code/Function_Signatures_Internal.h"

namespace brixel::code::signatures {

namespace {

// The first argument of each sound_* function that names a sound; sound_stop_all and the global
// settings take none.
constexpr ArgumentText kSoundArg{kSound, "the sound"};
// The error of most functions that take a sound. sound_isplaying also takes a sound but lists no
// errors ("").
constexpr const char* kNoSound = "\"Sound does not exist.\"";
// Used as the summary, not the result, of the CD functions that act on the drive, which all return
// kNothing. The CD queries instead give "0: there is no CD drive" as their result.
constexpr const char* kNoCd = "Does nothing: there is no CD drive to play from.";
// Shared by the chorus, echo and flanger effects.
constexpr ArgumentText kWetDry{kNumber, "how much of the changed sound is heard, 0-100 %"};
// The next five texts are shared by chorus and flanger, which have the same eight arguments in the
// same order. Only their delay ranges differ: 0-20 ms for chorus, 0-4 ms for flanger.
constexpr ArgumentText kEffectDepth{kNumber, "depth, 0-100 %"};
constexpr ArgumentText kEffectFeedback{kNumber, "feedback, -99 to 99 %"};
constexpr ArgumentText kEffectFrequency{kNumber, "frequency of the sweep, 0-10 Hz"};
// kChoice because the argument takes a listed code, not a quantity.
constexpr ArgumentText kEffectWave{kChoice, "the sweep's shape: 0 triangle, 1 sine"};
// Each code picks a fixed phase, for example code 2 means 0 degrees and code 4 means 180.
constexpr ArgumentText kEffectPhase{kChoice, "phase between left and right: 0 -180, 1 -90, 2 0, 3 90, 4 180 degrees"};

// Entries run in registry order, grouped by the comments inside. The second argument of
// sound_effect_set is kNumber rather than kChoice because it takes a sum of se_ constants, not one
// code. The effect setters describe every argument they name, marking unused ones "(not used)", so
// their counts, names and texts all agree: 8 each for chorus and flanger, 7 for compressor.
constexpr BuiltinSignature kSoundFunctions[] = {
    // Sounds
    {"sound_play", 1, "index",
     {kSounds, "Plays a sound once (background music stops the music playing).", "sound_loop, sound_stop",
      {{kSoundArg}}, kNothing, kNoSound}},
    {"sound_loop", 1, "index",
     {kSounds, "Plays a sound over and over until it is stopped.", "sound_play, sound_stop", {{kSoundArg}}, kNothing,
      kNoSound}},
    {"sound_stop", 1, "index",
     {kSounds, "Stops every play of a sound.", "sound_stop_all", {{kSoundArg}}, kNothing, kNoSound}},
    {"sound_stop_all", 0, "", {kSounds, "Stops every sound.", "sound_stop", {}, kNothing, ""}},
    {"sound_isplaying", 1, "index",
     {kSounds, "Tells whether a sound is playing.", "sound_play", {{kSoundArg}}, "1 when it is, else 0", ""}},
    {"sound_volume", 2, "index, value",
     {kSounds, "Sets a sound's volume.", "sound_fade, sound_global_volume",
      {{kSoundArg, {kNumber, "0 silent to 1 full"}}}, kNothing, kNoSound}},
    {"sound_fade", 3, "index, value, time",
     {kSounds, "Changes a sound's volume gradually.", "sound_volume",
      {{kSoundArg, {kNumber, "the volume to reach, 0 to 1"}, {kNumber, "milliseconds it takes"}}}, kNothing,
      kNoSound}},
    {"sound_pan", 2, "index, value",
     {kSounds, "Sets where between the left and right speaker a sound plays.", "sound_volume",
      {{kSoundArg, {kNumber, "-1 left, 0 centre, 1 right"}}}, kNothing, kNoSound}},
    {"sound_background_tempo", 1, "factor",
     {kSounds, "Sets the speed of background music.", "", {{{kNumber, "1 normal, kept within 0.01 ... 100"}}},
      kNothing, ""}},
    {"sound_global_volume", 1, "value",
     {kSounds, "Sets the volume of all sounds together.", "sound_volume", {{{kNumber, "0 silent to 1 full"}}},
      kNothing, ""}},
    {"sound_set_search_directory", 1, "dir",
     {kSounds, "Remembers a folder for sounds (sound files are found as every file name is).", "sound_add",
      {{{kText, "the folder"}}}, kNothing, ""}},
    // Effects
    {"sound_effect_set", 2, "snd, effect",
     {kSounds, "Chooses the effects a sound plays with.", "sound_effect_echo, sound_effect_reverb",
      {{kSoundArg,
        {kNumber,
         "a sum of se_chorus, se_echo, se_flanger, se_gargle, se_reverb, se_compressor, se_equalizer; se_none for "
         "none"}}},
      kNothing, kNoSound}},
    {"sound_effect_chorus", 8, "snd, wetdry, depth, feedback, frequency, wave, delay, phase",
     {kSounds, "Sets the chorus of a sound (turn it on with sound_effect_set).", "sound_effect_set",
      {{kSoundArg, kWetDry, kEffectDepth, kEffectFeedback, kEffectFrequency, kEffectWave,
        {kNumber, "delay, 0-20 milliseconds"}, kEffectPhase}},
      kNothing, kNoSound}},
    {"sound_effect_compressor", 7, "snd, gain, attack, release, threshold, ratio, delay",
     {kSounds, "Sets the compressor of a sound (only the gain is used).", "sound_effect_set",
      {{kSoundArg, {kNumber, "gain, -60 to 60 dB"}, {kNumber, "attack (not used)"}, {kNumber, "release (not used)"},
        {kNumber, "threshold (not used)"}, {kNumber, "ratio (not used)"}, {kNumber, "delay (not used)"}}},
      kNothing, kNoSound}},
    {"sound_effect_echo", 6, "snd, wetdry, feedback, leftdelay, rightdelay, pandelay",
     {kSounds, "Sets the echo of a sound.", "sound_effect_set",
      {{kSoundArg, kWetDry, {kNumber, "feedback, 0-100 %"}, {kNumber, "delay on the left, 1-2000 milliseconds"},
        {kNumber, "delay on the right, 1-2000 milliseconds"}, {kYesNo, "1 swap the sides each echo (not used)"}}},
      kNothing, kNoSound}},
    {"sound_effect_flanger", 8, "snd, wetdry, depth, feedback, frequency, wave, delay, phase",
     {kSounds, "Sets the flanger of a sound.", "sound_effect_set",
      {{kSoundArg, kWetDry, kEffectDepth, kEffectFeedback, kEffectFrequency, kEffectWave,
        {kNumber, "delay, 0-4 milliseconds"}, kEffectPhase}},
      kNothing, kNoSound}},
    {"sound_effect_gargle", 3, "snd, rate, wave",
     {kSounds, "Sets the gargle of a sound.", "sound_effect_set",
      {{kSoundArg, {kNumber, "rate, 1-1000 Hz"}, {kChoice, "0 triangle, 1 square"}}}, kNothing, kNoSound}},
    {"sound_effect_equalizer", 4, "snd, center, bandwidth, gain",
     {kSounds, "Sets the equalizer of a sound: raises or lowers one band of frequencies.", "sound_effect_set",
      {{kSoundArg, {kNumber, "the band's centre, 80-16000 Hz"}, {kNumber, "its width, 1-36 semitones"},
        {kNumber, "gain, -15 to 15 dB"}}},
      kNothing, kNoSound}},
    {"sound_effect_reverb", 5, "snd, gain, mix, time, ratio",
     {kSounds, "Sets the reverb of a sound.", "sound_effect_set",
      {{kSoundArg, {kNumber, "gain, -96 to 0 dB"}, {kNumber, "mix, -96 to 0 dB"},
        {kNumber, "reverb time, 1-3000 milliseconds"}, {kNumber, "high-frequency ratio, 0.001-0.999"}}},
      kNothing, kNoSound}},
    // 3D sound
    {"sound_3d_set_sound_position", 4, "snd, x, y, z",
     {kSounds, "Places a 3D sound in space (the listener is at the origin).", "sound_3d_set_sound_velocity",
      {{kSoundArg, {kNumber, "x"}, {kNumber, "y"}, {kNumber, "z"}}}, kNothing, kNoSound}},
    {"sound_3d_set_sound_velocity", 4, "snd, x, y, z",
     {kSounds, "Sets how a 3D sound moves (for its change of pitch).", "sound_3d_set_sound_position",
      {{kSoundArg, {kNumber, "speed along x"}, {kNumber, "speed along y"}, {kNumber, "speed along z"}}}, kNothing,
      kNoSound}},
    {"sound_3d_set_sound_distance", 3, "snd, mindist, maxdist",
     {kSounds, "Sets the distances between which a 3D sound grows fainter.", "sound_3d_set_sound_position",
      {{kSoundArg, {kNumber, "closer than this it is at full volume"}, {kNumber, "beyond this it grows no fainter"}}},
      kNothing, kNoSound}},
    {"sound_3d_set_sound_cone", 7, "snd, x, y, z, anglein, angleout, voloutside",
     {kSounds, "Makes a 3D sound louder in one direction.", "sound_3d_set_sound_position",
      {{kSoundArg, {kNumber, "x of the direction"}, {kNumber, "y of the direction"}, {kNumber, "z of the direction"},
        {kNumber, "the inner cone's angle in degrees (full volume)"}, {kNumber, "the outer cone's angle in degrees"},
        {kNumber, "the volume outside the outer cone, 0-1"}}},
      kNothing, kNoSound}},
    // CD audio
    {"cd_init", 0, "", {kCdAudio, kNoCd, "cd_present", {}, kNothing, ""}},
    {"cd_present", 0, "", {kCdAudio, "Tells whether a CD is in the drive.", "cd_init", {}, "0: there is no CD drive",
      ""}},
    {"cd_number", 0, "", {kCdAudio, "The number of tracks on the CD.", "cd_present", {}, "0: there is no CD drive",
      ""}},
    {"cd_playing", 0, "", {kCdAudio, "Tells whether the CD is playing.", "cd_play", {}, "0: there is no CD drive", ""}},
    {"cd_paused", 0, "", {kCdAudio, "Tells whether the CD is paused.", "cd_pause", {}, "0: there is no CD drive", ""}},
    {"cd_track", 0, "", {kCdAudio, "The track playing.", "cd_play", {}, "0: there is no CD drive", ""}},
    {"cd_length", 0, "",
     {kCdAudio, "The length of the CD in milliseconds.", "cd_track_length", {}, "0: there is no CD drive", ""}},
    {"cd_track_length", 1, "n",
     {kCdAudio, "The length of a track in milliseconds.", "cd_length", {{{kNumber, "the track, from 1"}}},
      "0: there is no CD drive", ""}},
    {"cd_position", 0, "",
     {kCdAudio, "Where the CD is, in milliseconds from its start.", "cd_set_position", {},
      "0: there is no CD drive", ""}},
    {"cd_track_position", 0, "",
     {kCdAudio, "Where the CD is, in milliseconds from the track's start.", "cd_set_track_position", {},
      "0: there is no CD drive", ""}},
    {"cd_play", 2, "first, last",
     {kCdAudio, kNoCd, "cd_stop", {{{kNumber, "the first track, from 1"}, {kNumber, "the last track"}}}, kNothing,
      ""}},
    {"cd_stop", 0, "", {kCdAudio, kNoCd, "cd_play", {}, kNothing, ""}},
    {"cd_pause", 0, "", {kCdAudio, kNoCd, "cd_resume", {}, kNothing, ""}},
    {"cd_resume", 0, "", {kCdAudio, kNoCd, "cd_pause", {}, kNothing, ""}},
    {"cd_set_position", 1, "pos",
     {kCdAudio, kNoCd, "cd_position", {{{kNumber, "milliseconds from the CD's start"}}}, kNothing, ""}},
    {"cd_set_track_position", 1, "pos",
     {kCdAudio, kNoCd, "cd_track_position", {{{kNumber, "milliseconds from the track's start"}}}, kNothing, ""}},
    {"cd_open_door", 0, "", {kCdAudio, kNoCd, "cd_close_door", {}, kNothing, ""}},
    {"cd_close_door", 0, "", {kCdAudio, kNoCd, "cd_open_door", {}, kNothing, ""}},
    // MCI
    {"MCI_command", 1, "str",
     {kCdAudio, "Sends a command to the system's media control interface, which this system does not have.", "",
      {{{kText, "the command"}}}, "\"\" (no reply)", ""}},
};

}  // namespace

// Returns a span over the table, sized by its initialiser; BuiltinFamilies registers it twelfth,
// as "Function_Sound".
std::span<const BuiltinSignature> SoundSignatures() { return kSoundFunctions; }

}  // namespace brixel::code::signatures
