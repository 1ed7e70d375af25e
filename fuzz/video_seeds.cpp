// Writes the seed videos of the video fuzz target into the folder given:
// a few frames of colour as MPEG-4 in AVI and in MP4.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Platform_Video.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: video_seeds FOLDER\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> frames;
  for (int n = 0; n < 3; ++n) frames.emplace_back(16 * 16 * 4, static_cast<uint8_t>(80 * n));
  for (const char* name : {"seed.avi", "seed.mp4"}) {
    std::string error;
    if (!brixel::platform::WriteVideo(std::string(argv[1]) + "/" + name, 16, 16, 10, frames, error)) {
      std::fprintf(stderr, "video_seeds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
