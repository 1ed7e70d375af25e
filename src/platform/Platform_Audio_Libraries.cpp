// Loading OpenAL Soft and libsndfile on first use; see Platform_Audio_Libraries.h.
#include "platform/Platform_Audio_Libraries.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

RLoaded<ROpenAL> g_openal;
RLoaded<RSndFile> g_sndfile;

std::mutex g_alsa_mutex;
bool g_openal_loaded = false;  // both under g_alsa_mutex
bool g_quiet_alsa = false;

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

#define BRIXEL_AUDIO_LIBRARY_LOAD(name) \
  if (!BindOnDemand(handle, what, #name, loaded.table.name, loaded.failure)) return;

void LoadOpenALTable() {
  RLoaded<ROpenAL>& loaded = g_openal;
  const char* what = "sound";
  void* handle = OpenOnDemand(what, kOpenALSoname, "BRIXEL_OPENAL_LIBRARY", loaded.failure);
  if (!handle) return;
  BRIXEL_OPENAL_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_LOAD)
  std::lock_guard lock(g_alsa_mutex);
  g_openal_loaded = true;
  if (g_quiet_alsa) QuietAlsa();
}

void LoadSndFileTable() {
  RLoaded<RSndFile>& loaded = g_sndfile;
  const char* what = "sound file";
  void* handle = OpenOnDemand(what, kSndFileSoname, "BRIXEL_SNDFILE_LIBRARY", loaded.failure);
  if (!handle) return;
  BRIXEL_SNDFILE_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_LOAD)
}

#undef BRIXEL_AUDIO_LIBRARY_LOAD

}  // namespace

const ROpenAL* LoadOpenAL(std::string& error) { return g_openal.Get(LoadOpenALTable, error); }

const RSndFile* LoadSndFile(std::string& error) { return g_sndfile.Get(LoadSndFileTable, error); }

void QuietAlsaWithOpenAL() {
  std::lock_guard lock(g_alsa_mutex);
  g_quiet_alsa = true;
  if (g_openal_loaded) QuietAlsa();
}

}  // namespace brixel::platform
