// The OpenGL state shadow.
#include "platform/Platform_GL.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace brixel::platform {

// Every setter compares with its shadow and calls OpenGL only on a change. The shadows start at 0,
// OpenGL's own initial binding, so binding 0 first costs nothing.
void GLState::UseProgram(GLuint program) {
  if (program_ == program) return;
  program_ = program;
  glUseProgram(program);
}

void GLState::BindVertexArray(GLuint vertex_array) {
  if (vertex_array_ == vertex_array) return;
  vertex_array_ = vertex_array;
  glBindVertexArray(vertex_array);
}

void GLState::BindTexture(GLuint texture) {
  if (texture_ == texture) return;
  texture_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GLState::BindSampler(GLuint sampler) {
  if (sampler_ == sampler) return;
  sampler_ = sampler;
  // Only texture unit 0 gets the sampler.
  glBindSampler(0, sampler);
}

void GLState::BindDrawFramebuffer(GLuint framebuffer) {
  if (draw_framebuffer_ == framebuffer) return;
  draw_framebuffer_ = framebuffer;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GLState::BindReadFramebuffer(GLuint framebuffer) {
  if (read_framebuffer_ == framebuffer) return;
  read_framebuffer_ = framebuffer;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

// The shadow starts at -1, so the first call always reaches OpenGL. The scissor box follows the
// viewport, so with the scissor test on, drawing is clipped to it.
void GLState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == width && viewport_[3] == height) return;
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = width;
  viewport_[3] = height;
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
}

void GLState::BlendFunc(GLenum source, GLenum destination) {
  if (blend_source_ == source && blend_destination_ == destination) return;
  blend_source_ = source;
  blend_destination_ = destination;
  glBlendFunc(source, destination);
}

// Any capability other than blend, cull face and depth test is shadowed as the scissor test.
void GLState::Enable(GLenum capability, bool on) {
  bool* shadow = capability == GL_BLEND        ? &blend_
                 : capability == GL_CULL_FACE  ? &cull_
                 : capability == GL_DEPTH_TEST ? &depth_
                                               : &scissor_;
  if (*shadow == on) return;
  *shadow = on;
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// Deleting a bound object makes OpenGL bind 0 in its place. Resetting the shadow to match keeps a
// later bind of a new object with the same name from being skipped. A 0 argument changes nothing.
void GLState::Forget(GLuint texture, GLuint framebuffer) {
  if (texture != 0 && texture_ == texture) texture_ = 0;
  if (framebuffer != 0 && draw_framebuffer_ == framebuffer) draw_framebuffer_ = 0;
  if (framebuffer != 0 && read_framebuffer_ == framebuffer) read_framebuffer_ = 0;
}

#ifdef __EMSCRIPTEN__

namespace {

// count is in pixels of 4 bytes; bytes 0 and 2 of each pixel swap places.
void SwapRedBlue(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) std::swap(pixels[0], pixels[2]);
}

}  // namespace

void TexSubImageBgra(GLint x, GLint y, GLsizei width, GLsizei height, const void* pixels) {
  // The caller's pixels are const, so they are swapped in a copy. width × height is multiplied in
  // size_t so large sizes do not overflow int.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> rgba(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + count * 4);
  SwapRedBlue(rgba.data(), count);
  // With 4-byte pixels every row already falls on a 4-byte boundary, so rows are read packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void ReadPixelsBgra(GLint x, GLint y, GLsizei width, GLsizei height, void* pixels) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The rows come back as RGBA into the caller's buffer and are swapped in place to BGRA.
  SwapRedBlue(static_cast<uint8_t*>(pixels), static_cast<size_t>(width) * static_cast<size_t>(height));
}

extern "C" int brixel_web_first_provoking_vertex();

// True only when the external function answers nonzero.
bool UseFirstProvokingVertex() { return brixel_web_first_provoking_vertex() != 0; }

// GLSL ES 3.00 takes the same shaders with its own version line and default
// precisions.
std::string ShaderText(const char* text) {
  // Only the exact desktop version line at the very start is removed. "#version 330 core\nvoid
  // main(){}" becomes "#version 300 es\nprecision highp float;\nprecision highp int;\nvoid
  // main(){}".
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view body(text);
  if (body.starts_with(kDesktop)) body.remove_prefix(kDesktop.size());
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + std::string(body);
}

#else

// Desktop OpenGL takes BGRA as it is, so nothing is copied or swapped.
void TexSubImageBgra(GLint x, GLint y, GLsizei width, GLsizei height, const void* pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

void ReadPixelsBgra(GLint x, GLint y, GLsizei width, GLsizei height, void* pixels) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

// Desktop shaders are passed through unchanged.
std::string ShaderText(const char* text) { return text; }

bool UseFirstProvokingVertex() {
  // On desktop OpenGL the convention is set here, so the answer is always true.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  return true;
}

#endif

}  // namespace brixel::platform
