// FluidSynth, the synthesiser behind MIDI music, loaded when a game first
// plays MIDI (see Platform_OnDemand.h): the functions the audio layer calls,
// typed from FluidSynth's own header. Only the audio modules include this.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace brixel::platform {

#define BRIXEL_FLUIDSYNTH_FUNCTIONS(X) \
  X(delete_fluid_player)               \
  X(delete_fluid_settings)             \
  X(delete_fluid_synth)                \
  X(fluid_player_add_mem)              \
  X(fluid_player_get_current_tick)     \
  X(fluid_player_get_status)           \
  X(fluid_player_get_total_ticks)      \
  X(fluid_player_join)                 \
  X(fluid_player_play)                 \
  X(fluid_player_set_tempo)            \
  X(fluid_player_stop)                 \
  X(fluid_set_log_function)            \
  X(fluid_settings_setint)             \
  X(fluid_settings_setnum)             \
  X(fluid_settings_setstr)             \
  X(fluid_synth_get_active_voice_count) \
  X(fluid_synth_sfload)                \
  X(fluid_synth_system_reset)          \
  X(fluid_synth_write_s16)             \
  X(new_fluid_player)                  \
  X(new_fluid_settings)                \
  X(new_fluid_synth)

struct RFluidSynth {
#define BRIXEL_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
  BRIXEL_FLUIDSYNTH_FUNCTIONS(BRIXEL_FLUIDSYNTH_POINTER)
#undef BRIXEL_FLUIDSYNTH_POINTER
};

// The library's functions, loaded on the first call ($BRIXEL_FLUIDSYNTH_LIBRARY
// names another file to load); null with `error` when it cannot be loaded.
const RFluidSynth* LoadFluidSynth(std::string& error);

// FluidSynth's own messages are dropped from now on: at once if the library
// is loaded, else as soon as it is.
void QuietFluidSynth();

}  // namespace brixel::platform
