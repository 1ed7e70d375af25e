// What the sound libraries write to standard error: ALSA (reached through
// OpenAL Soft), OpenAL Soft and FluidSynth each print to it on their own
// when there is no sound card, a few lines a start. The runner says once
// that sound is missing; the libraries' own text is shown only when asked.
#include <cstdlib>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Audio_FluidSynth.h"
#include "platform/Platform_Audio_Libraries.h"

namespace brixel::platform {

void QuietAudioLibraries(AudioLog log) {
  if (log == AudioLog::kVerbose) return;
  // Read when OpenAL Soft is first called; a level the user set holds.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  QuietAlsaWithOpenAL();
  QuietFluidSynth();
}

}  // namespace brixel::platform
