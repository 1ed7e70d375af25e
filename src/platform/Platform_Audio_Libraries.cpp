// Loading OpenAL Soft and libsndfile on first use; see Platform_Audio_Libraries.h.
#include "platform/Platform_Audio_Libraries.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

// One library's table, filled once; `failure` says why it could not be.
template <typename Table>
struct RLoaded {
  std::once_flag once;
  Table table;
  std::string failure;
};

RLoaded<ROpenAL> g_openal;
RLoaded<RSndFile> g_sndfile;

#define BRIXEL_AUDIO_LIBRARY_LOAD(name)                                                          \
  loaded.table.name = reinterpret_cast<decltype(loaded.table.name)>(dlsym(handle, #name));      \
  if (!loaded.table.name) {                                                                       \
    loaded.failure = std::string("the ") + what + " library lacks " #name;                       \
    return;                                                                                       \
  }

void LoadOpenALTable() {
  RLoaded<ROpenAL>& loaded = g_openal;
  const char* what = "sound";
  void* handle = OpenOnDemand(what, kOpenALSoname, "BRIXEL_OPENAL_LIBRARY", loaded.failure);
  if (!handle) return;
  BRIXEL_OPENAL_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_LOAD)
}

void LoadSndFileTable() {
  RLoaded<RSndFile>& loaded = g_sndfile;
  const char* what = "sound file";
  void* handle = OpenOnDemand(what, kSndFileSoname, "BRIXEL_SNDFILE_LIBRARY", loaded.failure);
  if (!handle) return;
  BRIXEL_SNDFILE_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_LOAD)
}

#undef BRIXEL_AUDIO_LIBRARY_LOAD

template <typename Table>
const Table* Loaded(RLoaded<Table>& loaded, void (*load)(), std::string& error) {
  std::call_once(loaded.once, load);
  if (loaded.failure.empty()) return &loaded.table;
  error = loaded.failure;
  return nullptr;
}

}  // namespace

const ROpenAL* LoadOpenAL(std::string& error) { return Loaded(g_openal, LoadOpenALTable, error); }

const RSndFile* LoadSndFile(std::string& error) { return Loaded(g_sndfile, LoadSndFileTable, error); }

}  // namespace brixel::platform
