// Videos: the decoder on videos made at test time with libavcodec's own
// encoder (never downloaded media), and a game playing one with
// show_video, checked on its screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <sys/wait.h>

#include "data/Support_Image.h"
#include "platform/Platform_Video.h"
#include "system/Support_Forms_Gui.h"
#include "system/scratch_folder.h"

namespace brixel::platform {
namespace {

using system::testing::ScratchFolder;

// Frames of one colour each (0xRRGGBB), width x height.
std::vector<std::vector<uint8_t>> Frames(const std::vector<uint32_t>& colours, int width, int height) {
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t colour : colours) {
    std::vector<uint8_t> frame;
    for (int p = 0; p < width * height; ++p) {
      frame.push_back(colour & 0xFF);
      frame.push_back((colour >> 8) & 0xFF);
      frame.push_back((colour >> 16) & 0xFF);
      frame.push_back(255);
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The colour in the middle of a frame; MPEG-4 keeps colours within a few steps.
void ExpectMiddle(const VideoFrame& frame, uint32_t colour) {
  const size_t at = (static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4;
  ASSERT_LT(at + 2, frame.bgra.size());
  EXPECT_NEAR(frame.bgra[at + 2], (colour >> 16) & 0xFF, 12);
  EXPECT_NEAR(frame.bgra[at + 1], (colour >> 8) & 0xFF, 12);
  EXPECT_NEAR(frame.bgra[at], colour & 0xFF, 12);
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(VideoFiles, DecodesEveryFrameInOrderAndRewinds) {
  ScratchFolder folder;
  std::string error;
  for (const char* name : {"clip.avi", "clip.mp4"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteVideo(name, 32, 24, 10, Frames({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 32, 24), error)) << error;
    std::unique_ptr<VideoFile> video = VideoFile::Open(name, error);
    ASSERT_TRUE(video) << error;
    EXPECT_EQ(video->Width(), 32);
    EXPECT_EQ(video->Height(), 24);
    VideoFrame frame;
    const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (size_t n = 0; n < 4; ++n) {
      ASSERT_TRUE(video->Next(frame)) << n;
      EXPECT_EQ(frame.width, 32);
      EXPECT_NEAR(frame.time, 0.1 * static_cast<double>(n), 0.01);
      ExpectMiddle(frame, expected[n]);
    }
    EXPECT_FALSE(video->Next(frame));
    EXPECT_EQ(video->Error(), "");
    ASSERT_TRUE(video->Rewind());
    ASSERT_TRUE(video->Next(frame));
    ExpectMiddle(frame, 0xFF0000);
    // The same from memory.
    std::unique_ptr<VideoFile> in_memory = VideoFile::OpenBytes(Bytes(name), error);
    ASSERT_TRUE(in_memory) << error;
    ASSERT_TRUE(in_memory->Next(frame));
    ExpectMiddle(frame, 0xFF0000);
  }
}

TEST(VideoFiles, DamagedFilesAreRefusedWithAReason) {
  ScratchFolder folder;
  std::string error;
  folder.Write("text.avi", "not really a video");
  EXPECT_FALSE(VideoFile::Open("text.avi", error));
  EXPECT_EQ(error, "it is not a video file that can be read");
  EXPECT_FALSE(VideoFile::Open("missing.avi", error));
  EXPECT_FALSE(error.empty());
  // A name is a file's, never a URL for libav: "http:clip.avi" is the file
  // of that name in this folder.
  ASSERT_TRUE(WriteVideo("plain.avi", 16, 16, 10, Frames({0xFF0000}, 16, 16), error)) << error;
  std::filesystem::rename("plain.avi", "http:clip.avi");
  EXPECT_TRUE(VideoFile::Open("http:clip.avi", error)) << error;
  EXPECT_FALSE(VideoFile::OpenBytes({}, error));
  // Cut short or overwritten in the middle: refused, or decoded as far as it
  // goes; never a crash.
  ASSERT_TRUE(WriteVideo("clip.avi", 32, 24, 10, Frames({0xFF0000, 0x00FF00, 0x0000FF}, 32, 24), error)) << error;
  std::vector<uint8_t> bytes = Bytes("clip.avi");
  for (size_t cut : {size_t{16}, bytes.size() / 2, bytes.size() - 40}) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    for (size_t at = cut / 2; at < cut / 2 + 64 && at < damaged.size(); ++at) damaged[at] ^= 0x5A;
    if (std::unique_ptr<VideoFile> video = VideoFile::OpenBytes(damaged, error)) {
      VideoFrame frame;
      for (int n = 0; n < 10 && video->Next(frame); ++n) EXPECT_EQ(frame.bgra.size(), 32u * 24 * 4);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Half a second of a 441 Hz tone at half of full scale, left only.
std::vector<int16_t> Tone() {
  std::vector<int16_t> stereo;
  for (int n = 0; n < kAudioRate / 2; ++n) {
    stereo.push_back(static_cast<int16_t>(16384 * std::sin(2 * 3.14159265358979 * 441 * n / kAudioRate)));
    stereo.push_back(0);
  }
  return stereo;
}

TEST(VideoFiles, TheSoundTrackIsAStereoStreamAtTheMixRate) {
  ScratchFolder folder;
  std::string error;
  const auto frames = Frames({0xFF0000, 0x00FF00}, 16, 16);
  ASSERT_TRUE(WriteVideo("loud.avi", 16, 16, 4, frames, error, Tone())) << error;
  std::unique_ptr<IAudioStream> sound = OpenVideoSound("loud.avi", error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Channels(), 2);
  EXPECT_EQ(sound->Rate(), kAudioRate);
  for (int round = 0; round < 2; ++round) {
    std::vector<int16_t> samples(2 * kAudioRate);
    const size_t got = sound->Read(samples.data(), kAudioRate);
    EXPECT_NEAR(static_cast<double>(got), kAudioRate / 2.0, 1100.0);
    int left = 0, right = 0;
    for (size_t n = 0; n < got; ++n) {
      left = std::max(left, std::abs(static_cast<int>(samples[2 * n])));
      right = std::max(right, std::abs(static_cast<int>(samples[2 * n + 1])));
    }
    EXPECT_NEAR(left, 16384, 200);
    EXPECT_EQ(right, 0);
    ASSERT_TRUE(sound->Rewind());
  }
  // A video without sound has none, and that is no error.
  ASSERT_TRUE(WriteVideo("silent.avi", 16, 16, 4, frames, error)) << error;
  EXPECT_FALSE(OpenVideoSound("silent.avi", error));
  EXPECT_EQ(error, "");
}

// The colour in the middle of a picture (0xRRGGBB).
uint32_t Middle(const data::TBitmap32& image) {
  const uint8_t* p = image.Pixel(image.width / 2, image.height / 2);
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// Red, green, blue, white at 10 frames a second.
constexpr uint32_t kFour[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

system::RSplashView VideoView(const std::string& name, bool loop) {
  std::string error;
  system::RSplashView view;
  view.kind = system::SplashKind::kVideo;
  view.video = VideoFile::Open(name, error);
  VideoFrame first;
  EXPECT_TRUE(view.video && view.video->Next(first)) << error;
  view.image.width = first.width;
  view.image.height = first.height;
  view.image.pixels = first.bgra;
  view.loop = loop;
  return view;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16) return false;
  return true;
}

TEST(SplashPicture, AVideoMovesOnInRealTimeAndLoops) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(WriteVideo("four.avi", 16, 16, 10, Frames({kFour[0], kFour[1], kFour[2], kFour[3]}, 16, 16), error));
  system::CSplashPicture once(VideoView("four.avi", false));
  // The frame whose time has come: 0 ms red, 150 ms green, 380 ms white.
  for (const auto& [ms, colour] : {std::pair{0, kFour[0]}, {150, kFour[1]}, {380, kFour[3]}}) {
    ASSERT_TRUE(once.Advance(ms, true)) << ms;
    EXPECT_TRUE(Near(Middle(once.View().image), colour)) << ms << " " << std::hex << Middle(once.View().image);
  }
  EXPECT_FALSE(once.Advance(500, true));  // the end
  // A loop starts again where the end came: at 400 ms the first frame.
  system::CSplashPicture looping(VideoView("four.avi", true));
  ASSERT_TRUE(looping.Advance(350, true));
  ASSERT_TRUE(looping.Advance(420, true));
  EXPECT_TRUE(Near(Middle(looping.View().image), kFour[0])) << std::hex << Middle(looping.View().image);
  ASSERT_TRUE(looping.Advance(530, true));
  EXPECT_TRUE(Near(Middle(looping.View().image), kFour[1])) << std::hex << Middle(looping.View().image);
  // Headless: one frame a call, whatever the time; a loop plays once.
  system::CSplashPicture headless(VideoView("four.avi", true));
  for (uint32_t colour : kFour) {
    ASSERT_TRUE(headless.Advance(0, false));
    EXPECT_TRUE(Near(Middle(headless.View().image), colour));
  }
  EXPECT_FALSE(headless.Advance(0, false));
}

std::string Shell(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// The colour (0xRRGGBB) of a screenshot's pixel, or nothing.
std::optional<uint32_t> Pixel(const std::string& png, int x, int y) {
  const auto frames = data::DecodeImageFrames(Bytes(png), nullptr);
  if (!frames || frames->empty() || x >= frames->front().width || y >= frames->front().height) return std::nullopt;
  const uint8_t* p = frames->front().Pixel(x, y);
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

void ExpectColour(std::optional<uint32_t> got, uint32_t colour) {
  ASSERT_TRUE(got);
  for (int shift : {0, 8, 16}) EXPECT_NEAR((*got >> shift) & 0xFF, (colour >> shift) & 0xFF, 16) << std::hex << *got;
}

// The loudest sample of the left channel of a 16-bit stereo WAV file in
// game steps `first` to `last` (1/30 s each), as a share of full scale.
double LeftPeak(const std::string& wav, int first, int last) {
  const std::vector<uint8_t> bytes = Bytes(wav);
  size_t at = 12;
  while (at + 8 <= bytes.size() && std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4) != "data") {
    at += 8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<size_t>(bytes[at + 7]) << 24);
  }
  at += 8;
  const size_t step = kAudioRate / 30;
  int peak = 0;
  for (size_t frame = (first - 1) * step; frame < last * step; ++frame) {
    const size_t p = at + frame * 4;
    if (p + 1 >= bytes.size()) break;
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(bytes[p] | bytes[p + 1] << 8))));
  }
  return peak / 32768.0;
}

// A green room whose step event plays the red video full screen at step 2
// (the game waits), then at step 4 without interrupting (the game goes on
// while it shows, one frame a step headless, its sound mixed with the game
// steps until it ends), after a damaged one.
TEST(SplashVideo, AGamePlaysAVideoAndGoesOnAfterADamagedOne) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(WriteVideo("clip.avi", 32, 24, 10, Frames(std::vector<uint32_t>(6, 0xFF0000), 32, 24), error, Tone()))
      << error;
  folder.Write("broken.avi", "RIFF....AVI LIST damaged");
  folder.Write("project/game.ini", "[game]\ngame_id = 57\nroom_order = room0\n");
  folder.Write("project/rooms/room0.ini", "width = 320\nheight = 240\ncolour = #00FF00\n\n[instances]\np = obj_p, 0, 0\n");
  folder.Write("project/objects/obj_p.ini", "[create]\ncode = n = 0;\n\n[step 0]\ncode = @obj_p/step.brx\n");
  folder.Write("project/objects/obj_p/step.brx",
               "n += 1;\n"
               "if (n == 2) { show_video(\"broken.avi\", true, false); show_video(\"CLIP.avi\", true, false); }\n"
               "if (n == 4) { splash_set_interrupt(false); splash_set_main(false); splash_set_size(100, 80);\n"
               "  splash_set_position(10, 10); splash_set_stop_key(false); show_video(\"clip.avi\", false, false); }\n"
               "show_debug_message(\"step \" + string(n));\n");
  int status = -1;
  std::string output = Shell(std::string(BRIXEL_PACK) + " project -o video.game", status);
  ASSERT_EQ(status, 0) << output;
  output = Shell(std::string(BRIXEL_RUN) +
                   " --headless --fast --steps 14 --screenshot 2:playing.png --screenshot 5:over.png"
                   " --screenshot 14:ended.png --audio-out mix.wav video.game",
               status);
  EXPECT_EQ(status, 0) << output;
  if (output.find("Drawing is off") != std::string::npos) GTEST_SKIP() << "no OpenGL context";
  EXPECT_NE(output.find("Cannot play the video broken.avi: it is not a video file that can be read."),
            std::string::npos) << output;
  EXPECT_NE(output.find("step 14"), std::string::npos) << output;
  ExpectColour(Pixel("playing.png", 160, 120), 0xFF0000);  // full screen, fitted in
  ExpectColour(Pixel("over.png", 50, 50), 0xFF0000);       // in its box while the game runs
  ExpectColour(Pixel("over.png", 250, 200), 0x00FF00);     // the room around it
  ExpectColour(Pixel("ended.png", 50, 50), 0x00FF00);      // six frames later it ended
  // The tone of its sound track while it shows, at the level it was made
  // (the mix keeps the game's sounds at full scale); silence before and after.
  EXPECT_LT(LeftPeak("mix.wav", 1, 3), 0.01);
  EXPECT_GT(LeftPeak("mix.wav", 5, 8), 0.3);
  EXPECT_LT(LeftPeak("mix.wav", 12, 14), 0.01);
}

}  // namespace
}  // namespace brixel::platform
