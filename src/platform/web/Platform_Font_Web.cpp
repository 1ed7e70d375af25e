// The system's fonts in a browser: the page carries a few free faces in its
// fonts/ folder (brixel-pack --web copies them there), fetched into /fonts
// the first time a game looks one up. A family is matched by
// its look, as the desktop's substitutions do: the faces of typewriter
// families for "Courier", of serif families for "Times", sans serif for
// the rest.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Platform_Font.h"
#include "platform/web/Platform_Web.h"

extern "C" int brixel_web_fetch_file(const char* url, const char* path);

namespace brixel::platform {

namespace {

constexpr const char* kFontFolder = "/fonts";

bool Contains(const std::string& family, const char* word) {
  std::string lower = family;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(word) != std::string::npos;
}

}  // namespace

std::string FontLibraryFailure() { return {}; }

std::optional<std::string> FindFontFile(const std::string& family, bool bold, bool italic,
                                        std::string* found_family) {
  const bool mono = Contains(family, "courier") || Contains(family, "mono") || Contains(family, "console") ||
                    Contains(family, "fixed");
  const bool serif = !mono && (Contains(family, "times") || Contains(family, "serif") || Contains(family, "roman") ||
                               Contains(family, "georgia")) && !Contains(family, "sans");
  const std::string base = mono ? "DejaVuSansMono" : serif ? "DejaVuSerif" : "DejaVuSans";
  const std::string slant = serif ? "Italic" : "Oblique";
  const std::string style = bold && italic ? "-Bold" + slant : bold ? "-Bold" : italic ? "-" + slant : "";
  std::error_code error;
  for (const std::string& name : {base + style, base}) {
    const std::filesystem::path file = std::filesystem::path(kFontFolder) / (name + ".ttf");
    if (!std::filesystem::exists(file, error) && web::CanSuspend())
      brixel_web_fetch_file(("fonts/" + name + ".ttf").c_str(), file.c_str());
    if (std::filesystem::is_regular_file(file, error)) {
      if (found_family) *found_family = mono ? "DejaVu Sans Mono" : serif ? "DejaVu Serif" : "DejaVu Sans";
      return file.string();
    }
  }
  return std::nullopt;
}

}  // namespace brixel::platform
