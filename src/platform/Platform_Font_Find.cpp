// The system's fonts through fontconfig, loaded when a game first looks a
// font up (see Platform_OnDemand.h); see Platform_Font.h.
#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/Platform_Font.h"
#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

// Lists the fontconfig functions used. Both the table's fields and their loading expand from this
// one list, so a name added here gets both.
#define BRIXEL_FONTCONFIG_FUNCTIONS(X) \
  X(FcConfigDestroy) \
  X(FcConfigSubstitute) \
  X(FcDefaultSubstitute) \
  X(FcFontMatch) \
  X(FcInitLoadConfigAndFonts) \
  X(FcPatternAddBool) \
  X(FcPatternAddInteger) \
  X(FcPatternAddString) \
  X(FcPatternCreate) \
  X(FcPatternDestroy) \
  X(FcPatternGetString)

struct RFontconfig {
// Each field has the exact type of the header's declaration, so calls through the table are
// type-checked as direct calls would be.
#define BRIXEL_FONTCONFIG_POINTER(name) decltype(&::name) name = nullptr;
  BRIXEL_FONTCONFIG_FUNCTIONS(BRIXEL_FONTCONFIG_POINTER)
#undef BRIXEL_FONTCONFIG_POINTER
};

// Holds the table of function pointers and the failure text that loading fills in.
RLoaded<RFontconfig> g_fontconfig;

void LoadFontconfigTable() {
  // Without a handle nothing is bound, and the table keeps its null pointers.
  void* handle = OpenOnDemand("font", kFontconfigSoname, "BRIXEL_FONTCONFIG_LIBRARY", g_fontconfig.failure);
  if (!handle) return;
#define BRIXEL_FONTCONFIG_LOAD(name) \
  if (!BindOnDemand(handle, "font", #name, g_fontconfig.table.name, g_fontconfig.failure)) return;
  BRIXEL_FONTCONFIG_FUNCTIONS(BRIXEL_FONTCONFIG_LOAD)
#undef BRIXEL_FONTCONFIG_LOAD
}

// fontconfig's functions, loaded the first time; null with `error` when they cannot be.
const RFontconfig* LoadFontconfig(std::string& error) {
  // LoadFontconfigTable is handed to Get as the loader.
  return g_fontconfig.Get(LoadFontconfigTable, error);
}

}  // namespace

std::string FontLibraryFailure() {
  std::string error;
  // Only the error text matters here; the table pointer is dropped.
  LoadFontconfig(error);
  return error;
}

std::optional<std::string> FindFontFile(const std::string& family, bool bold, bool italic,
                                        std::string* found_family) {
  // The reason for a failure is dropped; FontLibraryFailure gives it to those who want it.
  std::string ignored;
  const RFontconfig* fc = LoadFontconfig(ignored);
  if (!fc) return std::nullopt;
  // Each lookup loads the configuration and its font list anew and destroys them before returning.
  FcConfig* config = fc->FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  std::optional<std::string> file;
  FcPattern* pattern = fc->FcPatternCreate();
  fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only scalable faces are asked for, since RenderFace scales the face to any size.
  fc->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The desktop's substitutions (family aliases) come first, then the defaults for fields still
  // unset. The pattern needs both before FcFontMatch.
  fc->FcConfigSubstitute(config, pattern, FcMatchPattern);
  fc->FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is a new pattern that belongs to the caller. The strings read from it point into it,
  // so they are copied into std::string before it is destroyed.
  if (FcPattern* match = fc->FcFontMatch(config, pattern, &result)) {
    FcChar8* path = nullptr;
    if (fc->FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    FcChar8* name = nullptr;
    if (found_family && fc->FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      *found_family = reinterpret_cast<const char*>(name);
    fc->FcPatternDestroy(match);
  }
  fc->FcPatternDestroy(pattern);
  fc->FcConfigDestroy(config);
  return file;
}

}  // namespace brixel::platform
