// OpenGL headers and the shadow of bound OpenGL state. Binding the same
// program, texture, sampler or framebuffer twice costs nothing: each setter
// compares with what it last set and only then calls OpenGL. Only code that
// goes through this class may change the state it shadows.
//
// The same code draws through OpenGL 3.3 and, in a browser, WebGL 2 (OpenGL
// ES 3.0): the few places where the two differ go through the helpers below.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace brixel::platform {

// The runner's pixels are BGRA. OpenGL takes and gives them as they are;
// OpenGL ES only as RGBA, so there they are swapped on the way in and out.
#ifdef __EMSCRIPTEN__
inline constexpr GLenum kBgraFormat = GL_RGBA;  // for storage given no pixels
inline constexpr GLint kBgraAttribute = 4;      // a colour attribute's bytes as they lie (the shader swaps)
#else
inline constexpr GLenum kBgraFormat = GL_BGRA;
inline constexpr GLint kBgraAttribute = GL_BGRA;
#endif
// glTexSubImage2D of level 0 of the bound GL_TEXTURE_2D, rows 4-byte aligned.
void TexSubImageBgra(GLint x, GLint y, GLsizei width, GLsizei height, const void* pixels);
// glReadPixels from the bound read framebuffer.
void ReadPixelsBgra(GLint x, GLint y, GLsizei width, GLsizei height, void* pixels);
// Flat shading takes each triangle's colour from its first vertex. WebGL 2
// takes the last unless the browser offers WEBGL_provoking_vertex; false
// when it does not.
bool UseFirstProvokingVertex();
// A shader's text (written for "#version 330 core") for this OpenGL.
std::string ShaderText(const char* text);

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
