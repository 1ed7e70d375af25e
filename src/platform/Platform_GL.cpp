// The OpenGL state shadow.
#include "platform/Platform_GL.h"

namespace brixel::platform {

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

void GLState::Forget(GLuint texture, GLuint framebuffer) {
  if (texture != 0 && texture_ == texture) texture_ = 0;
  if (framebuffer != 0 && draw_framebuffer_ == framebuffer) draw_framebuffer_ = 0;
  if (framebuffer != 0 && read_framebuffer_ == framebuffer) read_framebuffer_ = 0;
}

}  // namespace brixel::platform
