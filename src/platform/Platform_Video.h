// Video files, decoded with libavformat and libavcodec; frames come out as
// BGRA rows from the top, scaled by libswscale. A video's sound track is
// an audio stream of its own (libswresample makes it 16-bit stereo at the
// mix rate) for the audio layer to play beside the pictures. The only module
// that sees the libav headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform_Audio.h"

namespace brixel::platform {

struct VideoFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4 bytes
  double time = 0;            // seconds after the first frame
};

class VideoFile {
 public:
  // Larger pictures are refused: no splash video needs them, and a damaged
  // header could ask for any size.
  static constexpr int kMaxSide = 4096;

  // The file's first video stream, ready to decode; nothing, with `error`
  // saying why in a few words, when it holds none that can be decoded.
  static std::unique_ptr<VideoFile> Open(const std::string& path, std::string& error);
  // The same from bytes in memory.
  static std::unique_ptr<VideoFile> OpenBytes(std::vector<uint8_t> bytes, std::string& error);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  int Width() const;
  int Height() const;
  // The next frame in showing order; false at the end, or when the rest of
  // the file cannot be decoded (Error() then says why).
  bool Next(VideoFrame& frame);
  // Back to the first frame; false when the file cannot go back.
  bool Rewind();
  const std::string& Error() const;

 private:
  struct Impl;
  explicit VideoFile(std::unique_ptr<Impl> impl);
  // Opens the prepared input (a path, or none for bytes) and its decoder.
  static std::unique_ptr<VideoFile> Start(std::unique_ptr<Impl> impl, const std::string* path, std::string& error);
  std::unique_ptr<Impl> impl_;
};

// The sound track of a video file as 16-bit stereo at kAudioRate; null
// when it has none (`error` empty) or it cannot be decoded (`error` says
// why).
std::unique_ptr<IAudioStream> OpenVideoSound(const std::string& path, std::string& error);

// Writes BGRA frames of width x height as an MPEG-4 video at `fps` frames a
// second, with `stereo_sound` (interleaved 16-bit stereo at kAudioRate) as
// its PCM sound track when there is any; the container follows the file's
// extension (.avi, .mp4, ...; sound needs one that takes PCM, such as AVI).
// Tests make their videos with it. False with `error` when it cannot.
bool WriteVideo(const std::string& path, int width, int height, int fps,
                const std::vector<std::vector<uint8_t>>& frames, std::string& error,
                const std::vector<int16_t>& stereo_sound = {});

// The sonames of the video libraries, which are loaded (dlopen) when a video
// first plays rather than linked: what a copy of the runner must carry along.
std::vector<std::string> VideoLibraryNames();

}  // namespace brixel::platform
