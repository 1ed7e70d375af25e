// Libraries the runner loads when a game first needs them instead of linking
// them: the synthesiser behind MIDI music, OpenAL Soft and libsndfile behind
// sound, SQLite behind the registry, fontconfig behind font look-ups, ENet
// behind the network, libffi behind native calls, SDL2 behind windows, input
// and message boxes, and the video libraries. A start that never needs one does
// not pay for loading it and its dependencies. Each user keeps its own table
// of function pointers; this module opens the libraries and names them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace brixel::platform {

// The library of soname `soname` ("libfluidsynth.so.3"), opened with every
// symbol bound now and kept to itself; `variable` names an environment
// variable that, when set, gives another file or soname to load instead.
// Null with `error` ("the <what> library <name> cannot be loaded (why)").
void* OpenOnDemand(const char* what, const char* soname, const char* variable, std::string& error);

// Why the library `name` could not be opened, from the loader's own words
// `why` (dlerror, may be null), naming the library that is missing:
// "the SDL2 library libSDL2-2.0.so.0 cannot be loaded: it needs
// libX11.so.6, which is not on this machine", or "...: it is not on this
// machine" when the library itself is missing.
std::string LoadFailure(const char* what, const std::string& name, const char* why);

// The address of the symbol `name` in a library OpenOnDemand opened; null
// when it has none.
void* OnDemandSymbol(void* handle, const char* name);

// Sets `slot` to the function `name` of `handle`'s library; false with
// `failure` ("the <what> library lacks <name>") when the library has none.
template <class Function>
bool BindOnDemand(void* handle, const char* what, const char* name, Function*& slot, std::string& failure) {
  slot = reinterpret_cast<Function*>(OnDemandSymbol(handle, name));
  if (slot) return true;
  failure = std::string("the ") + what + " library lacks " + name;
  return false;
}

// One library's table of functions, filled once by a load function that
// sets `failure` when the library cannot be used.
template <typename Table>
struct RLoaded {
  std::once_flag once;
  Table table;
  std::string failure;
  // Runs `load` the first time; the table, or null with `error` when it failed.
  const Table* Get(void (*load)(), std::string& error) {
    std::call_once(once, load);
    if (failure.empty()) return &table;
    error = failure;
    return nullptr;
  }
};

// What a game does that first loads a library on demand.
enum class OnDemandNeed {
  kAny,       // any game may: a window, input and message boxes, sound, font look-ups
  kVideo,     // plays a video
  kMidi,      // plays MIDI music
  kNetwork,   // plays with others over the network
  kRegistry,  // reads or writes the registry or the highscore table
  kNative,    // calls native functions
};

struct ROnDemandLibrary {
  std::string soname;
  OnDemandNeed need = OnDemandNeed::kAny;
};

// Every library loaded on demand, with what needs it: what a copy of the
// runner carries along beside the libraries it is linked with, for a game
// that may need it.
std::vector<ROnDemandLibrary> OnDemandLibraries();

// The sonames of the libraries the runner was built against.
extern const char* const kFluidSynthSoname;
extern const char* const kSdlSoname;
extern const char* const kOpenALSoname;
extern const char* const kSndFileSoname;
extern const char* const kSqliteSoname;
extern const char* const kFontconfigSoname;
extern const char* const kEnetSoname;
extern const char* const kFfiSoname;

}  // namespace brixel::platform
