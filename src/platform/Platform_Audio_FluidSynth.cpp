// Loading FluidSynth on first use; see Platform_Audio_FluidSynth.h.
#include "platform/Platform_Audio_FluidSynth.h"


#include <mutex>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

std::mutex g_mutex;
// Set before Load runs, so a failed load is never tried again: every later call gets the same
// failure.
bool g_tried = false;
bool g_quiet = false;
RFluidSynth g_fluid;
std::string g_failure;  // why the library could not be loaded; empty once loaded

// Clears the handler of each of the five log levels, so FluidSynth writes none of its messages.
void DropMessages(const RFluidSynth& fluid) {
  for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid.fluid_set_log_function(level, nullptr, nullptr);
}

void Load() {
  void* handle = OpenOnDemand("MIDI", kFluidSynthSoname, "BRIXEL_FLUIDSYNTH_LIBRARY", g_failure);
  if (!handle) return;
#define BRIXEL_FLUIDSYNTH_LOAD(name) \
  if (!BindOnDemand(handle, "MIDI", #name, g_fluid.name, g_failure)) return;
  // Binds each listed function in turn; the first that fails to bind ends the load.
  BRIXEL_FLUIDSYNTH_FUNCTIONS(BRIXEL_FLUIDSYNTH_LOAD)
#undef BRIXEL_FLUIDSYNTH_LOAD
  if (g_quiet) DropMessages(g_fluid);
}

}  // namespace

const RFluidSynth* LoadFluidSynth(std::string& error) {
  std::lock_guard lock(g_mutex);
  if (!g_tried) {
    g_tried = true;
    Load();
  }
  // Success is judged by g_failure alone.
  if (g_failure.empty()) return &g_fluid;
  error = g_failure;
  return nullptr;
}

void QuietFluidSynth() {
  std::lock_guard lock(g_mutex);
  g_quiet = true;
  // If the library is not loaded yet, Load checks g_quiet once it has bound the table; after a
  // failed load there is nothing to quiet.
  if (g_tried && g_failure.empty()) DropMessages(g_fluid);
}

}  // namespace brixel::platform
