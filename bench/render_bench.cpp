// Rendering benchmark: frames per second for N textured 32 × 32 quads drawn
// headless through the rendering layer, beside a minimal OpenGL program that
// draws the same quads in one batch in the same context. The minimal program
// is the yardstick, so it alone talks to OpenGL directly.
//
// Every frame of both ends with a one-pixel read-back, so that the time
// counted is the time to finish drawing, not to queue it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "graphics/Graphics_Layer.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace {

using namespace brixel;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600, kQuadSize = 32;
constexpr double kSecondsPerRun = 1.0;

struct Sprite {
  float x, y;
};

std::vector<Sprite> Scatter(int n) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> x(0, kWidth - kQuadSize), y(0, kHeight - kQuadSize);
  std::vector<Sprite> sprites(n);
  for (Sprite& s : sprites) s = {x(random), y(random)};
  return sprites;
}

data::TBitmap32 Checker() {
  data::TBitmap32 image(kQuadSize, kQuadSize);
  for (int y = 0; y < kQuadSize; ++y) {
    for (int x = 0; x < kQuadSize; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const bool on = ((x / 4) + (y / 4)) % 2;
      p[0] = on ? 255 : 40, p[1] = static_cast<uint8_t>(x * 8), p[2] = static_cast<uint8_t>(y * 8), p[3] = 200;
    }
  }
  return image;
}

// Mean milliseconds per frame: on the wall clock, and of CPU time of the
// whole process (the software rasteriser's threads included), which other
// work on a shared machine disturbs far less.
struct FrameTime {
  double wall = 1e9, cpu = 1e9;
  void KeepBest(FrameTime other) {
    wall = std::min(wall, other.wall);
    cpu = std::min(cpu, other.cpu);
  }
};

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Runs frames for about kSecondsPerRun.
template <typename Frame>
FrameTime TimeFrames(Frame frame) {
  frame();  // warm-up
  int frames = 0;
  const auto start = Clock::now();
  const double cpu_start = CpuSeconds();
  double elapsed = 0;
  do {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSecondsPerRun);
  return {1000 * elapsed / frames, 1000 * (CpuSeconds() - cpu_start) / frames};
}

FrameTime LayerFrameMs(platform::Window& window, const std::vector<Sprite>& sprites) {
  auto device = platform::CreateOpenGLDevice(window);
  graphics::CGraphics layer(*device, &window);
  layer.Start(kWidth, kHeight, platform::Vsync::Off);
  layer.SetRegionScale(1, true);
  const int texture = layer.Textures().CreateFromImage(Checker());
  return TimeFrames([&] {
    layer.BeginFrame();
    layer.Clear(0x402020);
    for (const Sprite& s : sprites) layer.DrawTextureExt(texture, {.x = s.x, .y = s.y});
    layer.EndFrame();
    layer.ReadScreen(0, 0, 1, 1);
  });
}

// The yardstick: one vertex array, one draw call, straight into the window.
class MinimalProgram {
 public:
  MinimalProgram();
  ~MinimalProgram();
  FrameTime FrameMs(platform::Window& window, const std::vector<Sprite>& sprites);

 private:
  GLuint program_ = 0, vertex_array_ = 0, vertex_buffer_ = 0, index_buffer_ = 0, texture_ = 0;
};

GLuint Shader(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

MinimalProgram::MinimalProgram() {
  GLuint vertex = Shader(GL_VERTEX_SHADER, R"(#version 330 core
    layout(location = 0) in vec2 position; layout(location = 1) in vec2 uv; out vec2 v_uv;
    void main() { gl_Position = vec4(position.x / 400.0 - 1.0, 1.0 - position.y / 300.0, 0, 1); v_uv = uv; })");
  GLuint fragment = Shader(GL_FRAGMENT_SHADER, R"(#version 330 core
    in vec2 v_uv; uniform sampler2D image; out vec4 result; void main() { result = texture(image, v_uv); })");
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &vertex_buffer_);
  glGenBuffers(1, &index_buffer_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  const data::TBitmap32 image = Checker();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kQuadSize, kQuadSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

MinimalProgram::~MinimalProgram() {
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteBuffers(1, &index_buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteProgram(program_);
}

FrameTime MinimalProgram::FrameMs(platform::Window& window, const std::vector<Sprite>& sprites) {
  const size_t n = sprites.size();
  std::vector<GLuint> indices(n * 6);
  for (GLuint q = 0; q < n; ++q) {
    const GLuint fan[6] = {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3};
    std::copy(fan, fan + 6, indices.begin() + q * 6);
  }
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
  glUseProgram(program_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindSampler(0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWidth, kHeight);
  std::vector<float> vertices(n * 16);
  return TimeFrames([&] {
    glClearColor(0.125f, 0.125f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    float* v = vertices.data();
    for (const Sprite& s : sprites) {
      const float l = s.x, t = s.y, r = s.x + kQuadSize, b = s.y + kQuadSize;
      const float quad[16] = {l, t, 0, 0, r, t, 1, 0, r, b, 1, 1, l, b, 0, 1};
      std::copy(quad, quad + 16, v);
      v += 16;
    }
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
    window.SwapBuffers();
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto window = platform::OpenWindow(
      {.mode = platform::VideoMode::Offscreen, .client = {kWidth, kHeight}, .caption = "bench"}, &error);
  if (!window) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("%8s | %10s %10s %10s | %10s %10s %10s | %10s %10s\n", "quads", "layer fps", "wall ms", "cpu ms",
              "minimal fps", "wall ms", "cpu ms", "wall ratio", "cpu ratio");
  std::vector<int> counts = {1000, 10000, 50000};
  if (argc > 1) counts.clear();
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  for (int n : counts) {
    const std::vector<Sprite> sprites = Scatter(n);
    // The machine is shared: take the better of two interleaved runs each.
    FrameTime layer, minimal;
    for (int round = 0; round < 2; ++round) {
      layer.KeepBest(LayerFrameMs(*window, sprites));
      MinimalProgram program;
      minimal.KeepBest(program.FrameMs(*window, sprites));
    }
    std::printf("%8d | %10.1f %10.2f %10.2f | %10.1f %10.2f %10.2f | %10.3f %10.3f\n", n, 1000 / layer.wall,
                layer.wall, layer.cpu, 1000 / minimal.wall, minimal.wall, minimal.cpu, layer.wall / minimal.wall,
                layer.cpu / minimal.cpu);
  }
  return 0;
}
