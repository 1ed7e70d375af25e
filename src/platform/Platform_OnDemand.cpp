// Opening libraries loaded on demand; see Platform_OnDemand.h.
#include "platform/Platform_OnDemand.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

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

// Builds the message from the loader's text: when it holds ": cannot open shared object file", the
// part before that names the missing file, which is compared with `name` by base name; any other
// text goes in parentheses. For example, name "libSDL2-2.0.so.0" with why "libX11.so.6: cannot
// open shared object file: No such file" gives "the SDL2 library libSDL2-2.0.so.0 cannot be
// loaded: it needs libX11.so.6, which is not on this machine".
std::string LoadFailure(const char* what, const std::string& name, const char* why) {
  const std::string prefix = std::string("the ") + what + " library " + name;
  // The loader says "FILE: cannot open shared object file: REASON" about the
  // first library it could not find: this one, or one it needs.
  const std::string_view text = why ? why : "";
  const size_t at = text.find(": cannot open shared object file");
  if (at == std::string_view::npos) return prefix + " cannot be loaded" + (why ? " (" + std::string(text) + ")" : "");
  const std::string missing(text.substr(0, at));
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
  const auto base = [](std::string_view file) { return file.substr(file.rfind('/') + 1); };
  if (base(missing) == base(name)) return prefix + " cannot be loaded: it is not on this machine";
  return prefix + " cannot be loaded: it needs " + missing + ", which is not on this machine";
}

void* OpenOnDemand(const char* what, const char* soname, const char* variable, std::string& error) {
  // An empty variable counts as unset, so the built-in soname is loaded.
  const char* chosen = variable ? std::getenv(variable) : nullptr;
  const char* name = chosen && *chosen ? chosen : soname;
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle) return handle;
  // dlerror is read straight after the failed dlopen, so its text is about this failure.
  error = LoadFailure(what, name, dlerror());
  return nullptr;
}

void* OnDemandSymbol(void* handle, const char* name) { return dlsym(handle, name); }

// The video libraries come first, from VideoLibraryNames; SDL2, OpenAL, libsndfile and fontconfig
// are marked kAny, because any game may load them.
std::vector<ROnDemandLibrary> OnDemandLibraries() {
  std::vector<ROnDemandLibrary> libraries;
  for (std::string& soname : VideoLibraryNames()) libraries.push_back({std::move(soname), OnDemandNeed::kVideo});
  libraries.push_back({kFluidSynthSoname, OnDemandNeed::kMidi});
  libraries.push_back({kSdlSoname, OnDemandNeed::kAny});
  libraries.push_back({kOpenALSoname, OnDemandNeed::kAny});
  libraries.push_back({kSndFileSoname, OnDemandNeed::kAny});
  libraries.push_back({kSqliteSoname, OnDemandNeed::kRegistry});
  libraries.push_back({kFontconfigSoname, OnDemandNeed::kAny});
  libraries.push_back({kEnetSoname, OnDemandNeed::kNetwork});
  libraries.push_back({kFfiSoname, OnDemandNeed::kNative});
  return libraries;
}

}  // namespace brixel::platform
