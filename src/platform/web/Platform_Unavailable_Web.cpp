// What a browser page cannot do, as the browser build's stand-ins for the
// native modules: starting programs and commands, native libraries and
// their calls, the network of multiplayer sessions, video files, and
// watching folders. Each says so in a sentence that names the browser, so
// that the game's error (or the runner's message) tells the player why,
// and none of them blocks.
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform_Command.h"
#include "platform/Platform_Library.h"
#include "platform/Platform_Net.h"
#include "platform/Platform_OnDemand.h"
#include "platform/Platform_Program.h"
#include "platform/Platform_Video.h"
#include "platform/Platform_Watch.h"

namespace brixel::platform {

// --- Programs and commands ---------------------------------------------------------

int StartProgram(const std::string&, const std::vector<std::string>&, ProgramLife) { return -1; }
// No program is ever started, since StartProgram answers -1 for every request, so every handle
// counts as not running and EndProgram has nothing to end.
bool ProgramRunning(int) { return false; }
void EndProgram(int) {}
void EndHelpersWithRunner() {}
std::string ProgramStartFailure() { return "a game in a browser cannot start programs"; }

// The command fails with -1 and a text that names the program, so that a game asking for "make"
// reads "make: a game in a browser cannot run programs" followed by a newline.
RCommandResult RunCommand(const std::string& program, const std::vector<std::string>&) {
  return {-1, program + ": a game in a browser cannot run programs\n"};
}
std::string LoadedLibraryPath(const std::string&) { return {}; }

// --- Libraries loaded on demand --------------------------------------------------
// The browser build links what it uses; nothing is loaded later.

const char* const kFluidSynthSoname = "";
const char* const kSdlSoname = "";
const char* const kOpenALSoname = "";
const char* const kSndFileSoname = "";
const char* const kSqliteSoname = "";
const char* const kFontconfigSoname = "";
const char* const kEnetSoname = "";
const char* const kFfiSoname = "";

// Every library fails here, whatever the soname arguments hold; the message names `what`, so "SDL"
// gives "the SDL library cannot be loaded in a browser".
void* OpenOnDemand(const char* what, const char*, const char*, std::string& error) {
  error = std::string("the ") + what + " library cannot be loaded in a browser";
  return nullptr;
}
// No handle is ever opened, so every symbol lookup answers null.
void* OnDemandSymbol(void*, const char*) { return nullptr; }
std::vector<std::string> OnDemandLibraryNames() { return {}; }

// --- Native libraries ------------------------------------------------------------

constexpr const char* kNoNativeCalls =
    "Native extension functions cannot run in a browser (extension packages made only of scripts still work)";

// Opening fails with the same sentence that NativeCallFailure and CheckElfLibrary return, so the
// game reads one reason whichever step it reaches first.
std::unique_ptr<NativeLibrary> NativeLibrary::Open(const std::filesystem::path&, std::string& error) {
  error = kNoNativeCalls;
  return nullptr;
}
NativeLibrary::~NativeLibrary() = default;
void* NativeLibrary::Symbol(const std::string&) const { return nullptr; }
std::string NativeCallFailure() { return kNoNativeCalls; }
// No call is made: the result is left untouched and false reports the failure.
bool CallNative(void*, std::span<const NativeArgument>, NativeKind, NativeResult&) { return false; }
std::string CheckElfLibrary(const std::filesystem::path&) { return kNoNativeCalls; }
// Every path counts as missing, so no file is taken for a library in any format.
LibraryFormat DetectLibraryFormat(const std::filesystem::path&) { return LibraryFormat::kMissing; }

// --- Network -----------------------------------------------------------------------

constexpr const char* kNoNetwork = "Multiplayer sessions are not available in a browser.";

std::string NetLibraryFailure() { return kNoNetwork; }
bool ResolveNetAddress(const std::string&, uint16_t, RNetAddress&) { return false; }
std::string NetAddressText(const RNetAddress& address) {
  const uint32_t h = address.host;  // network byte order: the first byte is the first number
  return std::to_string(h & 0xff) + "." + std::to_string((h >> 8) & 0xff) + "." + std::to_string((h >> 16) & 0xff) +
         "." + std::to_string(h >> 24);
}
RNetAddress BroadcastAddress(uint16_t port) { return {0xffffffffu, port}; }
uint16_t FreeLoopbackPort() { return 0; }
std::string LocalIpAddress() { return "127.0.0.1"; }

// The host keeps no state: Create never builds one, and the members below answer as a host with no
// connections, sending nothing and reporting no events.
struct CNetHost::Impl {};
CNetHost::CNetHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CNetHost::~CNetHost() = default;
std::unique_ptr<CNetHost> CNetHost::Create(const RNetAddress*, int32_t, std::string& error) {
  error = kNoNetwork;
  return nullptr;
}
// 0 stands for no connection; Send then refuses anything for it.
uint32_t CNetHost::Connect(const RNetAddress&) { return 0; }
bool CNetHost::Send(uint32_t, int32_t, NetDelivery, std::span<const uint8_t>) { return false; }
void CNetHost::Disconnect(uint32_t) {}
void CNetHost::SendDatagram(const RNetAddress&, std::span<const uint8_t>, bool) {}
void CNetHost::Flush() {}
void CNetHost::WaitReadable(uint32_t) {}
bool CNetHost::Service(RNetEvent&) { return false; }
int32_t CNetHost::OpenConnections() const { return 0; }
RNetAddress CNetHost::Address() const { return {}; }

// --- Video -------------------------------------------------------------------------

constexpr const char* kNoVideo = "videos cannot be played in a browser";

// The message is stored in the object because Error() hands out a reference, which must outlive
// the call.
struct VideoFile::Impl {
  std::string error = kNoVideo;
};
VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;
// Open and OpenBytes both end here, so every source of a video fails with the same message and no
// object is built.
std::unique_ptr<VideoFile> VideoFile::Start(std::unique_ptr<Impl>, const std::string*, std::string& error) {
  error = kNoVideo;
  return nullptr;
}
std::unique_ptr<VideoFile> VideoFile::Open(const std::string&, std::string& error) {
  return Start(nullptr, nullptr, error);
}
std::unique_ptr<VideoFile> VideoFile::OpenBytes(std::vector<uint8_t>, std::string& error) {
  return Start(nullptr, nullptr, error);
}
int VideoFile::Width() const { return 0; }
int VideoFile::Height() const { return 0; }
const std::string& VideoFile::Error() const { return impl_->error; }
// There is never a frame to read, and so nothing to rewind to.
bool VideoFile::Next(VideoFrame&) { return false; }
bool VideoFile::Rewind() { return false; }
// The sound track of a video fails with the same message as its pictures.
std::unique_ptr<IAudioStream> OpenVideoSound(const std::string&, std::string& error) {
  error = kNoVideo;
  return nullptr;
}
bool WriteVideo(const std::string&, int, int, int, const std::vector<std::vector<uint8_t>>&, std::string& error,
                const std::vector<int16_t>&) {
  // The frames and samples are never looked at: writing fails at once.
  error = kNoVideo;
  return false;
}
std::vector<std::string> VideoLibraryNames() { return {}; }

// --- Watching folders --------------------------------------------------------------

std::unique_ptr<FolderWatch> WatchFolder(const std::filesystem::path&, std::string& error, WatchFilter) {
  // No watch is made, so the caller gets null together with the reason.
  error = "a browser cannot watch a project folder for changes";
  return nullptr;
}

}  // namespace brixel::platform
