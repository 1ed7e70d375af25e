// What the sound libraries write to standard error: ALSA (reached through
// OpenAL Soft), OpenAL Soft and FluidSynth each print to it on their own
// when there is no sound card, a few lines a start. The runner says once
// that sound is missing; the libraries' own text is shown only when asked.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Audio_FluidSynth.h"

namespace brixel::platform {

namespace {

// ALSA's handler type, declared here so that the runner needs neither
// ALSA's headers nor the library itself: it is set only where OpenAL Soft
// can reach ALSA at all.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  // The same library OpenAL Soft uses: a library already loaded is shared.
  // The handle stays open, so the handler stays set.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsa);
}

}  // namespace

void QuietAudioLibraries(AudioLog log) {
  if (log == AudioLog::kVerbose) return;
  // Read when OpenAL Soft is first called; a level the user set holds.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  QuietAlsa();
  QuietFluidSynth();
}

}  // namespace brixel::platform
