// What the drawing benchmarks share: timing frames on the wall clock and in
// CPU time, and the yardstick they measure against, a minimal OpenGL
// program that draws the same textured quads in one batch straight into the
// window. The yardstick alone talks to OpenGL directly.
//
// Every timed frame ends with a one-pixel read-back, so that the time
// counted is the time to finish drawing, not to queue it.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#include "data/Bitmap32.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Window.h"

namespace brixel::bench {

using Clock = std::chrono::steady_clock;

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

inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Runs frames for about `seconds`, after one to warm up.
template <typename Frame>
FrameTime TimeFrames(Frame frame, double seconds = 1.0) {
  frame();
  int frames = 0;
  const auto start = Clock::now();
  const double cpu_start = CpuSeconds();
  double elapsed = 0;
  do {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return {1000 * elapsed / frames, 1000 * (CpuSeconds() - cpu_start) / frames};
}

// The top-left corner of one quad, in pixels of the window, and which of
// the yardstick's images it shows.
struct QuadAt {
  float x, y;
  int image = 0;
};

// The yardstick: one vertex array, straight into the window's framebuffer of
// `width` × `height` pixels, each quad the whole of its image, sampled
// smoothly (`linear`) or by nearest texel as the measured side does. Quads
// are drawn in their order, one draw call for each run of quads that show
// the same image (one call in all when there is one image).
class MinimalProgram {
 public:
  MinimalProgram(const data::TBitmap32& image, int width, int height, bool linear = true)
      : MinimalProgram(std::vector<data::TBitmap32>{image}, width, height, linear) {}
  MinimalProgram(std::vector<data::TBitmap32> images, int width, int height, bool linear = true)
      : images_(std::move(images)), width_(width), height_(height) {
    GLuint vertex = Shader(GL_VERTEX_SHADER, R"(#version 330 core
      layout(location = 0) in vec2 position; layout(location = 1) in vec2 uv; uniform vec2 half_size; out vec2 v_uv;
      void main() {
        gl_Position = vec4(position.x / half_size.x - 1.0, 1.0 - position.y / half_size.y, 0, 1); v_uv = uv;
      })");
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
    textures_.resize(images_.size());
    glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    for (size_t i = 0; i < images_.size(); ++i) {
      const data::TBitmap32& image = images_[i];
      glBindTexture(GL_TEXTURE_2D, textures_[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   image.pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
  }
  ~MinimalProgram() {
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
  }
  MinimalProgram(const MinimalProgram&) = delete;
  MinimalProgram& operator=(const MinimalProgram&) = delete;

  FrameTime FrameMs(platform::Window& window, const std::vector<QuadAt>& quads) {
    const size_t n = quads.size();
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
    glUniform2f(glGetUniformLocation(program_, "half_size"), width_ / 2.0f, height_ / 2.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    std::vector<float> vertices(n * 16);
    return TimeFrames([&] {
      glClearColor(0.125f, 0.125f, 0.25f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      float* v = vertices.data();
      for (const QuadAt& q : quads) {
        const data::TBitmap32& image = images_[static_cast<size_t>(q.image)];
        const float l = q.x, t = q.y, r = q.x + image.width, b = q.y + image.height;
        const float quad[16] = {l, t, 0, 0, r, t, 1, 0, r, b, 1, 1, l, b, 0, 1};
        std::copy(quad, quad + 16, v);
        v += 16;
      }
      glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(), GL_STREAM_DRAW);
      for (size_t first = 0; first < n;) {
        size_t end = first + 1;
        while (end < n && quads[end].image == quads[first].image) ++end;
        glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(quads[first].image)]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - first) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(GLuint)));
        first = end;
      }
      window.SwapBuffers();
      uint8_t pixel[4];
      glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
    });
  }

 private:
  static GLuint Shader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  }

  std::vector<data::TBitmap32> images_;
  int width_, height_;
  GLuint program_ = 0, vertex_array_ = 0, vertex_buffer_ = 0, index_buffer_ = 0;
  std::vector<GLuint> textures_;
};

}  // namespace brixel::bench
