// Fuzz target for the video decoder (show_video, splash_show_video): any
// bytes must open and decode frame by frame, or be refused with a reason.
// At most 24 frames are decoded, then the video goes back to its start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto video = brixel::platform::VideoFile::OpenBytes(std::vector<uint8_t>(data, data + size), error);
  if (!video) return 0;
  brixel::platform::VideoFrame frame;
  for (int n = 0; n < 24 && video->Next(frame); ++n) {
  }
  if (video->Rewind()) video->Next(frame);
  return 0;
}
