// Video decoding and writing on libav; see Platform_Video.h.
#include "platform/Platform_Video.h"

#include "platform/Platform_OnDemand.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace brixel::platform {

namespace {

// The libav functions this module calls. The video libraries (and the
// codec libraries they bring) are loaded when a video is first opened, not
// when the runner starts: games without videos do not pay for them.
#define BRIXEL_LIBAV_FUNCTIONS(X) \
  X(avutil, av_channel_layout_default) \
  X(avutil, av_dict_free) \
  X(avutil, av_dict_set) \
  X(avutil, av_frame_alloc) \
  X(avutil, av_frame_free) \
  X(avutil, av_frame_get_buffer) \
  X(avutil, av_frame_make_writable) \
  X(avutil, av_frame_unref) \
  X(avutil, av_free) \
  X(avutil, av_freep) \
  X(avutil, av_log_set_level) \
  X(avutil, av_malloc) \
  X(avutil, av_strerror) \
  X(swresample, swr_alloc_set_opts2) \
  X(swresample, swr_convert) \
  X(swresample, swr_free) \
  X(swresample, swr_get_out_samples) \
  X(swresample, swr_init) \
  X(swscale, sws_freeContext) \
  X(swscale, sws_getCachedContext) \
  X(swscale, sws_getContext) \
  X(swscale, sws_scale) \
  X(avcodec, av_packet_alloc) \
  X(avcodec, av_packet_free) \
  X(avcodec, av_packet_rescale_ts) \
  X(avcodec, av_packet_unref) \
  X(avcodec, avcodec_alloc_context3) \
  X(avcodec, avcodec_find_encoder) \
  X(avcodec, avcodec_flush_buffers) \
  X(avcodec, avcodec_free_context) \
  X(avcodec, avcodec_open2) \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_receive_frame) \
  X(avcodec, avcodec_receive_packet) \
  X(avcodec, avcodec_send_frame) \
  X(avcodec, avcodec_send_packet) \
  X(avformat, av_find_best_stream) \
  X(avformat, av_interleaved_write_frame) \
  X(avformat, av_read_frame) \
  X(avformat, av_seek_frame) \
  X(avformat, av_write_trailer) \
  X(avformat, avformat_alloc_context) \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_close_input) \
  X(avformat, avformat_find_stream_info) \
  X(avformat, avformat_free_context) \
  X(avformat, avformat_new_stream) \
  X(avformat, avformat_open_input) \
  X(avformat, avformat_seek_file) \
  X(avformat, avformat_write_header) \
  X(avformat, avio_alloc_context) \
  X(avformat, avio_closep) \
  X(avformat, avio_context_free) \
  X(avformat, avio_open)

struct RLibav {
#define BRIXEL_LIBAV_POINTER(library, name) decltype(&::name) name = nullptr;
  BRIXEL_LIBAV_FUNCTIONS(BRIXEL_LIBAV_POINTER)
#undef BRIXEL_LIBAV_POINTER
};

RLibav g_libav;
std::string g_libav_failure;  // why the libraries could not be loaded; empty once loaded

// The libraries of the major versions the runner was built with, in the
// order they are loaded.
constexpr std::pair<const char*, const char*> kLibavSonames[] = {
    {"avutil", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
    {"swresample", "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)},
    {"swscale", "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
    {"avcodec", "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)},
    {"avformat", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)}};

// Loads the libraries of the major versions the runner was built with, on
// the first call; false with `error` when they cannot be loaded. libav's own
// messages would go to standard error: the runner reports failures in its
// own words.
bool LoadLibav(std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] {
    std::map<std::string, void*> handles;
    for (const auto& [library, soname] : kLibavSonames) {
      void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        g_libav_failure = LoadFailure("video", soname, dlerror());
        return;
      }
      handles[library] = handle;
    }
#define BRIXEL_LIBAV_LOAD(library, name)                                                         \
  g_libav.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[#library], #name));         \
  if (!g_libav.name) {                                                                          \
    g_libav_failure = "the video libraries lack " #name;                                        \
    return;                                                                                     \
  }
    BRIXEL_LIBAV_FUNCTIONS(BRIXEL_LIBAV_LOAD)
#undef BRIXEL_LIBAV_LOAD
    g_libav.av_log_set_level(AV_LOG_QUIET);
  });
  if (g_libav_failure.empty()) return true;
  error = g_libav_failure;
  return false;
}

// The loaded functions: only reached after LoadLibav succeeded.
const RLibav& Lib() { return g_libav; }


std::string Reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Lib().av_strerror(code, text, sizeof text);
  return text;
}

// Opens a local file (none: the context's own reader) for demuxing. libav
// takes a name as a URL: a name such as "concat:a|b" or "http://..." would
// read other files or the network, and playlist formats name further URLs.
// The name is taken as a file and only local files are read.
int OpenInput(AVFormatContext** format, const std::string* path) {
  std::string url;
  if (path) url = "file:" + std::filesystem::absolute(*path).string();
  AVDictionary* options = nullptr;
  Lib().av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int code = Lib().avformat_open_input(format, path ? url.c_str() : nullptr, nullptr, &options);
  Lib().av_dict_free(&options);
  return code;
}

constexpr int kIoBuffer = 1 << 16;
// Packets read without a picture before decoding gives up (a file of
// nothing but damaged packets would otherwise be read to its end each time).
constexpr int kMaxPacketsWithoutFrame = 4096;

// One stream of a file being decoded: the demuxer, the stream's decoder,
// and the packet and frame between them.
struct RStreamDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;  // the file is read to its end; the decoder gives out what it kept

  ~RStreamDecoder() {
    Lib().av_frame_free(&frame);
    Lib().av_packet_free(&packet);
    Lib().avcodec_free_context(&codec);
    Lib().avformat_close_input(&format);
  }

  // Opens the decoder of the best stream of `type` of the opened file: 0,
  // AVERROR_STREAM_NOT_FOUND when it has none, or another failure (`error`
  // says what of the `what` fails).
  int OpenStream(AVMediaType type, const char* what, std::string& error) {
    int code = Lib().avformat_find_stream_info(format, nullptr);
    if (code < 0) return error = "the file's streams cannot be read (" + Reason(code) + ")", code;
    const AVCodec* decoder = nullptr;
    stream = Lib().av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND) return error = std::string("it holds no ") + what, stream;
    if (stream < 0 || !decoder) return error = std::string("its ") + what + " cannot be decoded", AVERROR_DECODER_NOT_FOUND;
    codec = Lib().avcodec_alloc_context3(decoder);
    packet = Lib().av_packet_alloc();
    frame = Lib().av_frame_alloc();
    if (!codec || !packet || !frame) return error = "out of memory", AVERROR(ENOMEM);
    if ((code = Lib().avcodec_parameters_to_context(codec, format->streams[stream]->codecpar)) < 0 ||
        (code = Lib().avcodec_open2(codec, decoder, nullptr)) < 0)
      return error = std::string("its ") + what + " cannot be decoded (" + Reason(code) + ")", code;
    return 0;
  }

  // The next decoded frame into `frame`: 1, 0 at the end, or a failure
  // (`error` says why). Damaged packets are skipped, as players do.
  int Receive(std::string& error) {
    for (int packets = 0; packets < kMaxPacketsWithoutFrame; ++packets) {
      const int received = Lib().avcodec_receive_frame(codec, frame);
      if (received == 0) return 1;
      if (received == AVERROR_EOF) return 0;
      if (received != AVERROR(EAGAIN)) return error = "a frame cannot be decoded (" + Reason(received) + ")", received;
      if (draining) return 0;
      if (Lib().av_read_frame(format, packet) < 0) {
        draining = true;
        Lib().avcodec_send_packet(codec, nullptr);
        continue;
      }
      int sent = 0;
      if (packet->stream_index == stream) sent = Lib().avcodec_send_packet(codec, packet);
      Lib().av_packet_unref(packet);
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
        return error = "the file cannot be decoded (" + Reason(sent) + ")", sent;
    }
    return error = "no frame can be decoded", AVERROR_INVALIDDATA;
  }

  bool Rewind() {
    if (Lib().av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        Lib().avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) < 0)
      return false;
    Lib().avcodec_flush_buffers(codec);
    draining = false;
    return true;
  }
};

}  // namespace

struct VideoFile::Impl {
  // Reading bytes in memory; it outlives the demuxer that reads through it.
  struct RMemoryIo {
    AVIOContext* context = nullptr;
    ~RMemoryIo() {
      if (context) Lib().av_freep(&context->buffer);
      Lib().avio_context_free(&context);
    }
  } io;
  RStreamDecoder decoder;
  SwsContext* scale = nullptr;
  std::vector<uint8_t> scratch;  // the converted picture before it is copied out
  std::string error;
  // Reading from memory.
  std::vector<uint8_t> bytes;
  size_t position = 0;

  ~Impl() { Lib().sws_freeContext(scale); }

  static int Read(void* opaque, uint8_t* into, int size) {
    Impl& self = *static_cast<Impl*>(opaque);
    const size_t left = self.bytes.size() - self.position;
    const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
    if (n == 0) return AVERROR_EOF;
    std::memcpy(into, self.bytes.data() + self.position, n);
    self.position += n;
    return static_cast<int>(n);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    Impl& self = *static_cast<Impl*>(opaque);
    const int64_t size = static_cast<int64_t>(self.bytes.size());
    if (whence == AVSEEK_SIZE) return size;
    int64_t to = offset;
    if ((whence & 3) == SEEK_CUR) to += static_cast<int64_t>(self.position);
    else if ((whence & 3) == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    self.position = static_cast<size_t>(to);
    return to;
  }

  // Finds the video stream and opens its decoder; false with `error` set.
  bool Prepare() {
    if (decoder.OpenStream(AVMEDIA_TYPE_VIDEO, "video", error) < 0) return false;
    const AVCodecParameters* parameters = decoder.format->streams[decoder.stream]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSide ||
        parameters->height > kMaxSide)
      return Fail("its picture size is not usable");
    return true;
  }

  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  // The decoded frame as BGRA.
  bool Convert(VideoFrame& out) {
    const AVFrame* frame = decoder.frame;
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide || frame->height > kMaxSide)
      return Fail("a frame has no usable size");
    scale = Lib().sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
    if (!scale) return Fail("its frames cannot be converted");
    out.width = frame->width;
    out.height = frame->height;
    // libswscale's vector code writes past the end of a row and of the
    // picture (tens of bytes for small or odd sizes), which would overwrite
    // whatever follows a tightly sized buffer. It converts into a scratch
    // picture with rows aligned to 64 bytes and room after the last one.
    const size_t row = static_cast<size_t>(out.width) * 4;
    const size_t stride = (row + 63) & ~size_t{63};
    scratch.assign(stride * (static_cast<size_t>(out.height) + 1) + 64, 0);
    uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    Lib().sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
    out.bgra.resize(row * out.height);
    for (int y = 0; y < out.height; ++y)
      std::memcpy(out.bgra.data() + row * y, scratch.data() + stride * y, row);
    const AVStream* stream = decoder.format->streams[decoder.stream];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t at = frame->best_effort_timestamp;
    out.time = at == AV_NOPTS_VALUE ? 0 : std::max(0.0, static_cast<double>(at - start) * av_q2d(stream->time_base));
    return true;
  }

  bool Next(VideoFrame& out) { return decoder.Receive(error) > 0 && Convert(out); }
};

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Start(std::unique_ptr<Impl> impl, const std::string* path, std::string& error) {
  // On failure avformat_open_input frees the context it was given.
  const int code = OpenInput(&impl->decoder.format, path);
  if (code < 0) {
    error = code == AVERROR_INVALIDDATA ? "it is not a video file that can be read" : Reason(code);
    return nullptr;
  }
  if (!impl->Prepare()) {
    error = impl->error;
    return nullptr;
  }
  return std::unique_ptr<VideoFile>(new VideoFile(std::move(impl)));
}

std::vector<std::string> VideoLibraryNames() {
  std::vector<std::string> names;
  for (const auto& [library, soname] : kLibavSonames) names.push_back(soname);
  return names;
}

std::unique_ptr<VideoFile> VideoFile::Open(const std::string& path, std::string& error) {
  if (!LoadLibav(error)) return nullptr;
  return Start(std::make_unique<Impl>(), &path, error);
}

std::unique_ptr<VideoFile> VideoFile::OpenBytes(std::vector<uint8_t> bytes, std::string& error) {
  if (!LoadLibav(error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  auto* buffer = static_cast<uint8_t*>(Lib().av_malloc(kIoBuffer));
  AVFormatContext*& format = impl->decoder.format;
  format = Lib().avformat_alloc_context();
  AVIOContext*& io = impl->io.context;
  if (buffer) io = Lib().avio_alloc_context(buffer, kIoBuffer, 0, impl.get(), &Impl::Read, nullptr, &Impl::Seek);
  if (!format || !io) {
    if (!io) Lib().av_free(buffer);
    error = "out of memory";
    return nullptr;
  }
  format->pb = io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  return Start(std::move(impl), nullptr, error);
}

int VideoFile::Width() const { return impl_->decoder.codec->width; }
int VideoFile::Height() const { return impl_->decoder.codec->height; }
const std::string& VideoFile::Error() const { return impl_->error; }

bool VideoFile::Next(VideoFrame& frame) { return impl_->error.empty() && impl_->Next(frame); }

bool VideoFile::Rewind() {
  if (!impl_->decoder.Rewind()) return false;
  impl_->error.clear();
  return true;
}

namespace {

// The sound track, decoded packet by packet into a queue of stereo frames.
class CVideoSound final : public IAudioStream {
 public:
  ~CVideoSound() override { Lib().swr_free(&resample_); }

  // False with `error` set, or with it empty when there is no sound track.
  bool Open(const std::string& path, std::string& error) {
    const int code = OpenInput(&decoder_.format, &path);
    if (code < 0) return error = Reason(code), false;
    const int opened = decoder_.OpenStream(AVMEDIA_TYPE_AUDIO, "sound", error);
    if (opened == AVERROR_STREAM_NOT_FOUND) error.clear();
    return opened == 0;
  }

  int Channels() const override { return 2; }
  int Rate() const override { return kAudioRate; }

  size_t Read(int16_t* out, size_t frames) override {
    size_t written = 0;
    while (written < frames) {
      if (queued_ == queue_.size() / 2) {
        queue_.clear();
        queued_ = 0;
        if (!Decode()) break;
        continue;
      }
      const size_t take = std::min(frames - written, queue_.size() / 2 - queued_);
      std::memcpy(out + 2 * written, queue_.data() + 2 * queued_, take * 2 * sizeof(int16_t));
      written += take;
      queued_ += take;
    }
    return written;
  }

  bool Rewind() override {
    if (!decoder_.Rewind()) return false;
    Lib().swr_free(&resample_);
    queue_.clear();
    queued_ = 0;
    ended_ = false;
    return true;
  }

 private:
  // Decodes one more frame of sound into the queue; false at the end.
  bool Decode() {
    std::string error;
    if (!ended_ && decoder_.Receive(error) > 0) return Resample();
    ended_ = true;
    return false;
  }

  bool Resample() {
    if (!resample_) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      AVFrame* frame = decoder_.frame;
      if (Lib().swr_alloc_set_opts2(&resample_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          Lib().swr_init(resample_) < 0) {
        ended_ = true;
        return false;
      }
    }
    const AVFrame* frame = decoder_.frame;
    const int most = Lib().swr_get_out_samples(resample_, frame->nb_samples);
    if (most <= 0) return true;
    queue_.resize(static_cast<size_t>(most) * 2);
    uint8_t* into[1] = {reinterpret_cast<uint8_t*>(queue_.data())};
    const int got = Lib().swr_convert(resample_, into, most, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    queue_.resize(static_cast<size_t>(std::max(got, 0)) * 2);
    return true;
  }

  RStreamDecoder decoder_;
  SwrContext* resample_ = nullptr;
  bool ended_ = false;
  std::vector<int16_t> queue_;  // stereo frames decoded, not yet read
  size_t queued_ = 0;           // frames of the queue already read
};

}  // namespace

std::unique_ptr<IAudioStream> OpenVideoSound(const std::string& path, std::string& error) {
  error.clear();
  if (!LoadLibav(error)) return nullptr;
  auto sound = std::make_unique<CVideoSound>();
  if (!sound->Open(path, error)) return nullptr;
  return sound;
}

namespace {

// Sends one frame (or the end, with none) and writes the packets that come out.
int Encode(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, const AVFrame* frame, AVPacket* packet) {
  int code = Lib().avcodec_send_frame(codec, frame);
  while (code >= 0) {
    code = Lib().avcodec_receive_packet(codec, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
    if (code < 0) return code;
    // Every frame lasts one tick; without it a container may drop the last.
    if (packet->duration <= 0) packet->duration = 1;
    Lib().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    code = Lib().av_interleaved_write_frame(format, packet);
  }
  return code;
}

}  // namespace

namespace {

// The PCM sound track of WriteVideo: one more stream and its encoder.
struct RSoundTrack {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  ~RSoundTrack() { Lib().avcodec_free_context(&codec); }

  int Open(AVFormatContext* format) {
    const AVCodec* encoder = Lib().avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    stream = encoder ? Lib().avformat_new_stream(format, nullptr) : nullptr;
    codec = encoder ? Lib().avcodec_alloc_context3(encoder) : nullptr;
    if (!stream || !codec) return AVERROR_ENCODER_NOT_FOUND;
    codec->sample_fmt = AV_SAMPLE_FMT_S16;
    codec->sample_rate = kAudioRate;
    codec->time_base = AVRational{1, kAudioRate};
    Lib().av_channel_layout_default(&codec->ch_layout, 2);
    const int code = Lib().avcodec_open2(codec, encoder, nullptr);
    if (code < 0) return code;
    stream->time_base = codec->time_base;
    return Lib().avcodec_parameters_from_context(stream->codecpar, codec);
  }

  int Write(AVFormatContext* format, AVPacket* packet, const std::vector<int16_t>& stereo) {
    constexpr size_t kChunk = 1024;
    AVFrame* frame = Lib().av_frame_alloc();
    if (!frame) return AVERROR(ENOMEM);
    int code = 0;
    for (size_t at = 0; at < stereo.size() / 2 && code >= 0; at += kChunk) {
      const size_t n = std::min(kChunk, stereo.size() / 2 - at);
      Lib().av_frame_unref(frame);
      frame->format = AV_SAMPLE_FMT_S16;
      frame->sample_rate = kAudioRate;
      frame->nb_samples = static_cast<int>(n);
      Lib().av_channel_layout_default(&frame->ch_layout, 2);
      if ((code = Lib().av_frame_get_buffer(frame, 0)) < 0) break;
      std::memcpy(frame->data[0], stereo.data() + 2 * at, n * 2 * sizeof(int16_t));
      frame->pts = static_cast<int64_t>(at);
      code = Encode(codec, format, stream, frame, packet);
    }
    Lib().av_frame_free(&frame);
    return code < 0 ? code : Encode(codec, format, stream, nullptr, packet);
  }
};

}  // namespace

bool WriteVideo(const std::string& path, int width, int height, int fps,
                const std::vector<std::vector<uint8_t>>& frames, std::string& error,
                const std::vector<int16_t>& stereo_sound) {
  if (!LoadLibav(error)) return false;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = Lib().av_packet_alloc();
  SwsContext* scale = nullptr;
  RSoundTrack sound;
  const auto finish = [&](const std::string& why) {
    error = why;
    Lib().sws_freeContext(scale);
    Lib().av_frame_free(&frame);
    Lib().av_packet_free(&packet);
    Lib().avcodec_free_context(&codec);
    if (format && !(format->oformat->flags & AVFMT_NOFILE)) Lib().avio_closep(&format->pb);
    Lib().avformat_free_context(format);
    return why.empty();
  };
  if (Lib().avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || !format)
    return finish("no container for " + path);
  const AVCodec* encoder = Lib().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  AVStream* stream = encoder ? Lib().avformat_new_stream(format, nullptr) : nullptr;
  codec = encoder ? Lib().avcodec_alloc_context3(encoder) : nullptr;
  if (!stream || !codec || !packet) return finish("no MPEG-4 encoder");
  codec->width = width;
  codec->height = height;
  codec->time_base = AVRational{1, fps};
  codec->framerate = AVRational{fps, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 4;
  codec->bit_rate = 400000;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int code = Lib().avcodec_open2(codec, encoder, nullptr);
  if (code < 0) return finish("the encoder does not start: " + Reason(code));
  stream->time_base = codec->time_base;
  Lib().avcodec_parameters_from_context(stream->codecpar, codec);
  if (!stereo_sound.empty() && (code = sound.Open(format)) < 0) return finish("no sound track: " + Reason(code));
  if (!(format->oformat->flags & AVFMT_NOFILE) && (code = Lib().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    return finish("cannot write " + path + ": " + Reason(code));
  if ((code = Lib().avformat_write_header(format, nullptr)) < 0) return finish("cannot write the header: " + Reason(code));
  frame = Lib().av_frame_alloc();
  scale = Lib().sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                         nullptr, nullptr);
  if (!frame || !scale) return finish("out of memory");
  frame->format = codec->pix_fmt;
  frame->width = width;
  frame->height = height;
  if (Lib().av_frame_get_buffer(frame, 0) < 0) return finish("out of memory");
  for (size_t n = 0; n < frames.size(); ++n) {
    if (frames[n].size() != static_cast<size_t>(width) * height * 4) return finish("a frame of the wrong size");
    if (Lib().av_frame_make_writable(frame) < 0) return finish("out of memory");
    const uint8_t* source[4] = {frames[n].data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    Lib().sws_scale(scale, source, strides, 0, height, frame->data, frame->linesize);
    frame->pts = static_cast<int64_t>(n);
    if ((code = Encode(codec, format, stream, frame, packet)) < 0) return finish("cannot encode: " + Reason(code));
  }
  if ((code = Encode(codec, format, stream, nullptr, packet)) < 0) return finish("cannot encode: " + Reason(code));
  if (!stereo_sound.empty() && (code = sound.Write(format, packet, stereo_sound)) < 0)
    return finish("cannot encode the sound: " + Reason(code));
  if ((code = Lib().av_write_trailer(format)) < 0) return finish("cannot finish the file: " + Reason(code));
  return finish("");
}

}  // namespace brixel::platform
