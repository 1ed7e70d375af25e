// Clips: sounds decoded whole, and streams over them; see Platform_Audio.h.
#include <algorithm>
#include <memory>

#include "platform/Platform_Audio.h"

namespace brixel::platform {

namespace {

// Each stream keeps its own frame position over a shared, read-only clip, so many streams can play
// one decoded clip at once without copying its samples.
class CClipStream : public IAudioStream {
 public:
  explicit CClipStream(std::shared_ptr<const RAudioClip> clip) : clip_(std::move(clip)) {}
  int Channels() const override { return clip_->channels; }
  int Rate() const override { return clip_->rate; }
  size_t Read(int16_t* out, size_t frames) override {
    // Clamps the request to the frames left, so a read past the end copies nothing and returns 0.
    // For example, with 10000 frames, position 8192 and a request of 8192, it gives 1808.
    const size_t n = std::min(frames, clip_->Frames() - position_);
    const size_t width = static_cast<size_t>(clip_->channels);
    std::copy_n(clip_->samples.data() + position_ * width, n * width, out);
    position_ += n;
    return n;
  }
  bool Rewind() override {
    position_ = 0;
    return true;
  }

 private:
  std::shared_ptr<const RAudioClip> clip_;
  size_t position_ = 0;
};

}  // namespace

std::shared_ptr<const RAudioClip> DecodeClip(IAudioStream& stream, size_t max_frames) {
  auto clip = std::make_shared<RAudioClip>();
  clip->channels = stream.Channels();
  clip->rate = stream.Rate();
  const size_t width = static_cast<size_t>(clip->channels);
  constexpr size_t kChunk = 8192;
  // Grows the buffer one 8192-frame chunk at a time and trims it to what was read. A short read
  // ends the loop. With max_frames 10000, the check gives up once 16384 frames are held.
  while (true) {
    const size_t have = clip->Frames();
    if (have > max_frames) return nullptr;
    clip->samples.resize((have + kChunk) * width);
    const size_t got = stream.Read(clip->samples.data() + have * width, kChunk);
    clip->samples.resize((have + got) * width);
    if (got < kChunk) break;
  }
  // The last read can pass the limit after the check at the top of the loop, so the limit is
  // checked again here.
  if (clip->Frames() > max_frames) return nullptr;
  return clip;
}

std::unique_ptr<IAudioStream> OpenClip(std::shared_ptr<const RAudioClip> clip) {
  return std::make_unique<CClipStream>(std::move(clip));
}

}  // namespace brixel::platform
