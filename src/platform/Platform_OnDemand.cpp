// Opening libraries loaded on demand; see Platform_OnDemand.h.
#include "platform/Platform_OnDemand.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/Platform_Video.h"

namespace brixel::platform {

// The build names the sonames of the libraries it compiled against.
const char* const kFluidSynthSoname = BRIXEL_FLUIDSYNTH_SONAME;
const char* const kSdlSoname = BRIXEL_SDL2_SONAME;
const char* const kOpenALSoname = BRIXEL_OPENAL_SONAME;
const char* const kSndFileSoname = BRIXEL_SNDFILE_SONAME;
const char* const kSqliteSoname = BRIXEL_SQLITE3_SONAME;
const char* const kFontconfigSoname = BRIXEL_FONTCONFIG_SONAME;
const char* const kEnetSoname = BRIXEL_ENET_SONAME;
const char* const kFfiSoname = BRIXEL_FFI_SONAME;

void* OpenOnDemand(const char* what, const char* soname, const char* variable, std::string& error) {
  const char* chosen = variable ? std::getenv(variable) : nullptr;
  const char* name = chosen && *chosen ? chosen : soname;
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle) return handle;
  const char* why = dlerror();
  error = std::string("the ") + what + " library " + name + " cannot be loaded" +
          (why ? std::string(" (") + why + ")" : "");
  return nullptr;
}

void* OnDemandSymbol(void* handle, const char* name) { return dlsym(handle, name); }

std::vector<std::string> OnDemandLibraryNames() {
  std::vector<std::string> names = VideoLibraryNames();
  names.emplace_back(kFluidSynthSoname);
  names.emplace_back(kSdlSoname);
  names.emplace_back(kOpenALSoname);
  names.emplace_back(kSndFileSoname);
  names.emplace_back(kSqliteSoname);
  names.emplace_back(kFontconfigSoname);
  names.emplace_back(kEnetSoname);
  names.emplace_back(kFfiSoname);
  return names;
}

}  // namespace brixel::platform
