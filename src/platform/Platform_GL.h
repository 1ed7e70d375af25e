// OpenGL headers and the shadow of bound OpenGL state. Binding the same
// program, texture, sampler or framebuffer twice costs nothing: each setter
// compares with what it last set and only then calls OpenGL. Only code that
// goes through this class may change the state it shadows.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace brixel::platform {

class GLState {
 public:
  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vertex_array);
  void BindTexture(GLuint texture);  // unit 0, GL_TEXTURE_2D
  void BindSampler(GLuint sampler);  // unit 0
  void BindDrawFramebuffer(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);  // also the scissor box
  void BlendFunc(GLenum source, GLenum destination);
  void Enable(GLenum capability, bool on);  // GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST
  // Forgets what a deleted object was bound as.
  void Forget(GLuint texture, GLuint framebuffer);

 private:
  GLuint program_ = 0, vertex_array_ = 0, texture_ = 0, sampler_ = 0;
  GLuint draw_framebuffer_ = 0, read_framebuffer_ = 0;
  GLint viewport_[4] = {-1, -1, -1, -1};
  GLenum blend_source_ = GL_ONE, blend_destination_ = GL_ZERO;
  bool blend_ = false, cull_ = false, depth_ = false, scissor_ = false;
};

}  // namespace brixel::platform
