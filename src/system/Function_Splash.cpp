// The splash screens (splash_*), show_image, show_text, show_video (on the
// platform's video decoder), the
// game information (show_info, load_info) and web pages. Files the game
// names are found through the game file-name resolver and read only when
// they are regular files of a bounded size; every failure is one message
// and the game goes on.
#include <filesystem>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "data/Support_Image.h"
#include "platform/Platform_ReadFile.h"
#include "platform/Platform_Video.h"
#include "sound/Sound_Main.h"
#include "system/File_Name.h"
#include "system/Support_Forms.h"
#include "world/World_Main.h"

namespace brixel::system {

using code::RFunctionCall;

namespace {

// Larger files are refused: no splash screen or help text needs more.
constexpr uintmax_t kMaxImageFile = 64u << 20;
constexpr uintmax_t kMaxTextFile = 16u << 20;

// The bytes of a file the game names, or nothing after reporting `missing`
// (no such regular file) or that it is too large.
std::optional<std::vector<uint8_t>> ReadGameFile(RFunctionCall& c, const std::string& name, const char* missing,
                                                 uintmax_t limit) {
  const std::filesystem::path path = ResolveGamePath(name);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    c.Error(missing);
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > limit) {
    c.Error("The file " + name + " is too large to show (over " + std::to_string(limit >> 20) + " MB).");
    return std::nullopt;
  }
  std::string reason;
  std::optional<std::vector<uint8_t>> bytes = platform::ReadRegularFile(path, reason, limit);
  if (!bytes) c.Error("Cannot read the file " + name + ": " + reason);
  return bytes;
}

void Show(RFunctionCall& c, RSplashView view) {
  CForms& forms = Forms(c.runtime);
  view.settings = forms.splash;
  forms.Presenter().Splash(view);
  // A splash that lets the game run leaves the player's keys alone.
  if (view.settings.interrupt) ClearInputAfterForm(c.runtime);
}

void ShowImageFile(RFunctionCall& c, const std::string& name, bool full_screen, int32_t delay) {
  std::optional<std::vector<uint8_t>> bytes = ReadGameFile(c, name, "Image file not found.", kMaxImageFile);
  if (!bytes) return;
  std::string error;
  std::optional<std::vector<data::TBitmap32>> frames = data::DecodeImageFrames(*bytes, &error);
  if (!frames || frames->empty()) {
    c.Error("Cannot show the image " + name + ": " + (error.empty() ? "it holds no picture" : error));
    return;
  }
  RSplashView view;
  view.kind = SplashKind::kImage;
  view.name = name;
  view.image = std::move(frames->front());
  view.background = Forms(c.runtime).splash.colour;
  view.delay = delay;
  view.full_screen = full_screen;
  Show(c, std::move(view));
}

void ShowTextFile(RFunctionCall& c, const std::string& name, bool full_screen, int32_t background, int32_t delay) {
  std::optional<std::vector<uint8_t>> bytes = ReadGameFile(c, name, "Text file not found.", kMaxTextFile);
  if (!bytes) return;
  RSplashView view;
  view.kind = SplashKind::kText;
  view.name = name;
  view.text = ParseRichText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  view.background = background;
  view.delay = delay;
  view.full_screen = full_screen;
  Show(c, std::move(view));
}

// The sound track of a video, played until the last copy of the returned
// handle goes; nothing when it has none or there is no sound layer. A
// sound track that cannot be decoded leaves the video silent.
std::shared_ptr<void> PlaySoundTrack(RFunctionCall& c, const std::string& path, bool loop) {
  std::shared_ptr<sound::CSoundLayer> layer = c.runtime.sound;
  if (!layer) return nullptr;
  std::string error;
  std::unique_ptr<platform::IAudioStream> stream = platform::OpenVideoSound(path, error);
  if (!stream) return nullptr;
  const int32_t channel = layer->PlayStream(std::move(stream), loop ? platform::AudioLoop::kLoop : platform::AudioLoop::kOnce);
  if (channel < 0) return nullptr;
  return std::shared_ptr<void>(nullptr, [layer, channel](void*) { layer->StopStream(channel); });
}

// A missing file and one that cannot be played are one message each; the
// game goes on.
void ShowVideoFile(RFunctionCall& c, const std::string& name, bool full_screen, bool loop) {
  const std::filesystem::path path = ResolveGamePath(name);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    c.Error("Video file not found (or name too long).");
    return;
  }
  std::string reason;
  std::shared_ptr<platform::VideoFile> video = platform::VideoFile::Open(path.string(), reason);
  platform::VideoFrame first;
  if (video && !video->Next(first)) reason = video->Error().empty() ? "it holds no frame" : video->Error();
  if (!video || first.bgra.empty()) {
    c.Error("Cannot play the video " + name + ": " + reason + ".");
    return;
  }
  RSplashView view;
  view.kind = SplashKind::kVideo;
  view.name = name;
  view.image.width = first.width;
  view.image.height = first.height;
  view.image.pixels = std::move(first.bgra);
  view.video = std::move(video);
  view.loop = loop;
  view.sound = PlaySoundTrack(c, path.string(), loop);
  view.background = Forms(c.runtime).splash.colour;
  view.full_screen = full_screen;
  Show(c, std::move(view));
}

// --- splash_set_* ---------------------------------------------------------------------

template <bool RSplashSettings::*kField>
void SetFlag(RFunctionCall& c) {
  Forms(c.runtime).splash.*kField = c.Real(0) >= 0.5;
}

void SetCaption(RFunctionCall& c) { Forms(c.runtime).splash.caption = c.Str(0); }
void SetColour(RFunctionCall& c) { Forms(c.runtime).splash.colour = c.Int(0); }
void SetScale(RFunctionCall& c) { Forms(c.runtime).splash.scale = std::max(c.Real(0), 0.0); }

void SetSize(RFunctionCall& c) {
  RSplashSettings& s = Forms(c.runtime).splash;
  s.width = c.Int(0);
  s.height = c.Int(1);
}

void SetPosition(RFunctionCall& c) {
  RSplashSettings& s = Forms(c.runtime).splash;
  s.x = c.Int(0);
  s.y = c.Int(1);
}

// --- Showing ------------------------------------------------------------------------------

void SplashShowImage(RFunctionCall& c) { ShowImageFile(c, c.Str(0), false, c.Int(1)); }
// A splash text is black on white unless its own colours say otherwise.
void SplashShowText(RFunctionCall& c) { ShowTextFile(c, c.Str(0), false, 0xFFFFFF, c.Int(1)); }
void SplashShowVideo(RFunctionCall& c) { ShowVideoFile(c, c.Str(0), false, c.Real(1) >= 0.5); }
void ShowImage(RFunctionCall& c) { ShowImageFile(c, c.Str(0), c.Real(1) >= 0.5, c.Int(2)); }
void ShowText(RFunctionCall& c) { ShowTextFile(c, c.Str(0), c.Real(1) >= 0.5, c.Int(2), c.Int(3)); }
void ShowVideo(RFunctionCall& c) { ShowVideoFile(c, c.Str(0), c.Real(1) >= 0.5, c.Real(2) >= 0.5); }

// Only web addresses go to the browser: anything else (a file, a program)
// would be run by the desktop's opener.
bool IsWebAddress(const std::string& address) {
  std::string lower = address.substr(0, 8);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("www.");
}

void SplashShowWeb(RFunctionCall& c) {
  if (c.runtime.secure_mode) {
    c.Error("In secure mode you cannot open webpages.");
    return;
  }
  const std::string address = c.Arg(0).IsString() ? c.Str(0) : std::string();
  if (!IsWebAddress(address) || address.find('\0') != std::string::npos ||
      !Forms(c.runtime).Presenter().WebPage(address))
    c.Error("Failed to open the webpage.");
}

// --- Game information -------------------------------------------------------------------

void ShowInfo(RFunctionCall& c) {
  if (!c.runtime.world) return;
  const data::GameInformation& info = c.runtime.world->game.information;
  const RRichText text =
      ParseRichText(std::string_view(reinterpret_cast<const char*>(info.text.data()), info.text.size()));
  Forms(c.runtime).Presenter().Information(info, text);
  ClearInputAfterForm(c.runtime);
}

void LoadInfo(RFunctionCall& c) {
  std::optional<std::vector<uint8_t>> bytes = ReadGameFile(c, c.Str(0), "Game information file not found.", kMaxTextFile);
  if (bytes && c.runtime.world) c.runtime.world->game.information.text = std::move(*bytes);
}

constexpr code::RFunctionHandler kHandlers[] = {
    {"splash_set_caption", SetCaption},
    {"splash_set_fullscreen", SetFlag<&RSplashSettings::full_screen>},
    {"splash_set_border", SetFlag<&RSplashSettings::border>},
    {"splash_set_size", SetSize},
    {"splash_set_position", SetPosition},
    {"splash_set_adapt", SetFlag<&RSplashSettings::adapt>},
    {"splash_set_top", SetFlag<&RSplashSettings::top>},
    {"splash_set_color", SetColour},
    {"splash_set_main", SetFlag<&RSplashSettings::main>},
    {"splash_set_scale", SetScale},
    {"splash_set_cursor", SetFlag<&RSplashSettings::cursor>},
    {"splash_set_interrupt", SetFlag<&RSplashSettings::interrupt>},
    {"splash_set_stop_key", SetFlag<&RSplashSettings::stop_key>},
    {"splash_set_close_button", SetFlag<&RSplashSettings::close_button>},
    {"splash_set_stop_mouse", SetFlag<&RSplashSettings::stop_mouse>},
    {"splash_show_video", SplashShowVideo},
    {"splash_show_image", SplashShowImage},
    {"splash_show_text", SplashShowText},
    {"splash_show_web", SplashShowWeb},
    {"show_image", ShowImage},
    {"show_video", ShowVideo},
    {"show_text", ShowText},
    {"show_info", ShowInfo},
    {"load_info", LoadInfo},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {
std::span<const RFunctionHandler> SplashHandlers() { return system::kHandlers; }
}  // namespace brixel::code
