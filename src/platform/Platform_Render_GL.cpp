// The OpenGL 3.3 render device.
//
// Quads are batched: they are appended in draw order to one preallocated
// vertex array and drawn with one call per run of quads that share texture
// and addressing. Anything else that changes how quads look (target, viewport,
// transform, states) first draws what is queued, as does a full array and the
// end of a frame, so the picture is the same as drawing each quad at once.
//
// Every target, the back buffer included, is a texture in a framebuffer
// object holding its top row at OpenGL row 0, the order images are uploaded
// in. The device's transform therefore flips y, and shifts everything by half
// a pixel because OpenGL samples pixels at their centres (x + 0.5) where the
// layer above places them on integer coordinates. Only presenting flips the
// picture back for the window.
//
// 3D triangles are batched the same way in a second vertex array of their
// own vertex layout; only one of the two batches holds anything at a time.
// Meshes are vertex buffers of that layout, each with its vertex array.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform_GL.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Render.h"

namespace brixel::platform {
namespace {

// The most memory a texture's clearing takes at once.
constexpr size_t kUploadBandBytes = size_t{1} << 20;
// How much freed memory the allocator keeps for reuse: more than a busy
// frame of the software driver builds (over 16 MB at 5,000 texture changes).
constexpr size_t kDriverFrameMemory = size_t{64} << 20;

// Quads leave the normal attribute disabled: it reads as (0, 0, 0), and
// they are never lit.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 normal;
uniform mat4 transform;
#if MESH
uniform mat4 world;
uniform mat3 normal_world;
#endif
#if LIGHTING
uniform vec3 ambient;
uniform int light_count;
uniform vec4 light_place[8];   // w: 0 a direction, 1 a point light
uniform vec4 light_colour[8];  // a: a point light's range
#endif
#if FOG
uniform vec4 depth_row;
out float fog_depth;
#endif
SHADE out vec4 vertex_colour;
out vec2 vertex_uv;
void main() {
#if MESH
  vec4 place = world * vec4(position, 1.0);
  vec3 n = normal_world * normal;
#else
  vec4 place = vec4(position, 1.0);
  vec3 n = normal;
#endif
  gl_Position = transform * place;
#ifdef GL_ES
  gl_PointSize = 1.0;  // OpenGL ES draws no points without it (desktop OpenGL takes glPointSize's 1)
#endif
  vertex_colour = colour;
#ifdef GL_ES
  vertex_colour = colour.bgra;  // the colour's bytes as they lie: blue, green, red, alpha
  gl_PointSize = 1.0;
#endif
#if LIGHTING
  float n_length = length(n);
  if (n_length > 0.0) n /= n_length;
  vec3 light = ambient;
  for (int i = 0; i < light_count; ++i) {
    vec3 towards;
    float strength = 1.0;
    if (light_place[i].w == 0.0) {
      towards = -normalize(light_place[i].xyz);
    } else {
      vec3 d = light_place[i].xyz - place.xyz;
      float distance = length(d);
      towards = distance > 0.0 ? d / distance : vec3(0.0);
      strength = light_colour[i].a > 0.0 ? clamp(1.0 - distance / light_colour[i].a, 0.0, 1.0) : 0.0;
    }
    light += light_colour[i].rgb * max(dot(n, towards), 0.0) * strength;
  }
  vertex_colour.rgb *= min(light, vec3(1.0));
#endif
#if FOG
  fog_depth = dot(place, depth_row);
#endif
  vertex_uv = uv;
}
)";

// Texture combining and the alpha test are compiled in rather than switched
// by uniforms: a shader that may discard is slower even when it does not.
const char* const kFragmentShader = R"(
SHADE in vec4 vertex_colour;
in vec2 vertex_uv;
uniform sampler2D image;
#if REPEAT_IMAGE
uniform vec2 image_part;
#endif
#if FOG
uniform vec3 fog_colour;
uniform vec2 fog_range;  // start, end
in float fog_depth;
#endif
out vec4 result;
void main() {
#if REPEAT_IMAGE
  vec4 texel = texture(image, fract(vertex_uv) * image_part);
#else
  vec4 texel = texture(image, vertex_uv);
#endif
#if MODULATE
  result = texel * vertex_colour;
#else
  result = texel;
#endif
#if ALPHA_TEST
  if (result.a <= 0.0) discard;
#endif
#if FOG
  // Linear from no fog at the start to all fog at the end.
  float clear = fog_range.y > fog_range.x
      ? clamp((fog_range.y - fog_depth) / (fog_range.y - fog_range.x), 0.0, 1.0)
      : (fog_depth < fog_range.x ? 1.0 : 0.0);
  result.rgb = mix(fog_colour, result.rgb, clear);
#endif
}
)";

GLenum GLBlendFactor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
  }
  return GL_ONE;
}

// OpenGL's modes for the primitive kinds 1 … 6.
constexpr GLenum kModes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// Flat-shaded triangles take their colour from their first vertex, as
// OpenGL's first-vertex convention names it: the vertex i of a list's or a
// strip's triangle i and the vertex i + 1 of a fan's. Where that convention
// cannot be chosen (a browser without WEBGL_provoking_vertex, Debian's
// headless Chromium among them), the driver takes the last: the triangles
// are then handed over as a list, each with that vertex last and its turn
// kept (culling is unchanged). Nothing to do (false) where the convention
// was chosen, or for other primitives.
template <class V>
bool FlatTriangleList(PrimitiveKind kind, std::span<const V> vertices, bool first_convention, std::vector<V>& list) {
  if (first_convention || vertices.size() < 3) return false;
  if (kind != PrimitiveKind::TriangleList && kind != PrimitiveKind::TriangleStrip &&
      kind != PrimitiveKind::TriangleFan) {
    return false;
  }
  list.clear();
  // The triangle (provoking, next, after) in its own turn, the provoking
  // vertex last.
  auto add = [&](const V& provoking, const V& next, const V& after) {
    list.insert(list.end(), {next, after, provoking});
  };
  const size_t count = vertices.size();
  if (kind == PrimitiveKind::TriangleList) {
    for (size_t i = 0; i + 2 < count; i += 3) add(vertices[i], vertices[i + 1], vertices[i + 2]);
  } else if (kind == PrimitiveKind::TriangleStrip) {
    // Every other triangle of a strip is turned the other way round:
    // (i + 1, i, i + 2), whose provoking vertex i comes second.
    for (size_t i = 0; i + 2 < count; ++i) {
      if (i % 2 == 0) {
        add(vertices[i], vertices[i + 1], vertices[i + 2]);
      } else {
        add(vertices[i], vertices[i + 2], vertices[i + 1]);
      }
    }
  } else {
    for (size_t i = 1; i + 1 < count; ++i) add(vertices[i], vertices[i + 1], vertices[0]);
  }
  return true;
}

// Which shader a combination of states needs.
struct ProgramKey {
  bool flat = false, modulate = true, alpha_test = false;
  bool lighting = false, fog = false, mesh = false, repeat_image = false;
  int Index() const {
    return flat | modulate << 1 | alpha_test << 2 | lighting << 3 | fog << 4 | mesh << 5 | repeat_image << 6;
  }
};
constexpr int kProgramCount = 128;

// A compiled shader of the given source, or 0 (and the compiler's log in
// *error when asked for).
GLuint CompileShaderText(GLenum kind, const char* text, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const std::string source = ShaderText(text);
  const char* source_text = source.c_str();
  glShaderSource(shader, 1, &source_text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint CompileShader(GLenum kind, ProgramKey key, const char* body, std::string* error) {
  auto define = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
  const std::string source = std::string("#version 330 core\n#define SHADE ") + (key.flat ? "flat" : "") + "\n" +
                             define("MODULATE", key.modulate) + define("ALPHA_TEST", key.alpha_test) +
                             define("LIGHTING", key.lighting) + define("FOG", key.fog) + define("MESH", key.mesh) +
                             define("REPEAT_IMAGE", key.repeat_image) + body;
  return CompileShaderText(kind, source.c_str(), error);
}

struct Program {
  GLuint id = 0;
  GLint transform = -1;
  uint64_t transform_version = 0;  // of the transform last given to it
  uint64_t environment_version = 0;
  GLint world = -1, normal_world = -1, image_part = -1;
  GLint ambient = -1, light_count = -1, light_place = -1, light_colour = -1;
  GLint depth_row = -1, fog_colour = -1, fog_range = -1;
};

// Flat shading takes each triangle's colour from its first vertex.
bool LinkProgram(ProgramKey key, Program& program, std::string* error) {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, key, kVertexShader, error);
  GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, key, kFragmentShader, error);
  if (!vertex || !fragment) return false;
  program.id = glCreateProgram();
  glAttachShader(program.id, vertex);
  glAttachShader(program.id, fragment);
  glLinkProgram(program.id);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = "shader program does not link";
    return false;
  }
  program.transform = glGetUniformLocation(program.id, "transform");
  program.world = glGetUniformLocation(program.id, "world");
  program.normal_world = glGetUniformLocation(program.id, "normal_world");
  program.image_part = glGetUniformLocation(program.id, "image_part");
  program.ambient = glGetUniformLocation(program.id, "ambient");
  program.light_count = glGetUniformLocation(program.id, "light_count");
  program.light_place = glGetUniformLocation(program.id, "light_place");
  program.light_colour = glGetUniformLocation(program.id, "light_colour");
  program.depth_row = glGetUniformLocation(program.id, "depth_row");
  program.fog_colour = glGetUniformLocation(program.id, "fog_colour");
  program.fog_range = glGetUniformLocation(program.id, "fog_range");
  // The sampler uniform keeps its initial 0: texture unit 0.
  return true;
}

struct GLMesh {
  GLuint vertex_array = 0, buffer = 0;
  uint32_t count = 0;
};

void VertexLayout3D() {
  const GLsizei stride = sizeof(Vertex3D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex3D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, kBgraAttribute, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex3D, argb)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex3D, u)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex3D, nx)));
}

struct GLTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // render targets only
  GLuint depth = 0;        // their depth buffer, for 3D drawing into them
  Size size;
};

// Appends v' = v * a * b for row-vector matrices.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
      result.m[row * 4 + column] = sum;
    }
  }
  return result;
}

// From the layer's clip space (y up, z 0..1, pixel centres on integers) to
// OpenGL's for a target stored top row first (see the file comment).
Matrix4 ClipCorrection(Rect viewport) {
  Matrix4 c;
  c.m[5] = -1;  // y
  c.m[10] = 2;  // z: 0..1 to -1..1
  c.m[12] = viewport.width > 0 ? 1.0f / viewport.width : 0;
  c.m[13] = viewport.height > 0 ? 1.0f / viewport.height : 0;
  c.m[14] = -1;
  return c;
}

class OpenGLDevice final : public RenderDevice {
 public:
  OpenGLDevice(Window& window, const OpenGLLimits& limits) : window_(window), limits_(limits) {}
  ~OpenGLDevice() override;
  bool Init(std::string* error);

  DeviceCaps Caps() const override { return caps_; }
  DeviceStats Stats() const override { return stats_; }
  void SetBackBufferSize(Size size) override;
  void Present(Rect source, Rect destination, Size client, uint32_t surround, PresentFilter filter) override;
  TextureId CreateTexture(Size size, TextureUsage usage, TextureStart start) override;
  bool UploadTexture(TextureId texture, const data::TBitmap32& block, int x, int y) override;
  void FreeTexture(TextureId texture) override;
  void SetTarget(TextureId target) override;
  void SetViewport(Rect viewport) override;
  void SetTransform(const Matrix4& view_projection) override;
  void SetStates(const DeviceStates& states) override;
  void Clear(uint32_t argb) override;
  void ClearDepth() override;
  void DrawQuad(TextureId texture, TextureAddress address, const QuadCorners& corners) override;
  void DrawPrimitive(PrimitiveKind kind, TextureId texture, TextureAddress address,
                     std::span<const Vertex> vertices) override;
  void Flush() override;
  bool ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) override;
  bool ReadWindow(Size client, data::TBitmap32& out) override;
  bool CopyRect(TextureId source, Rect rect, TextureId destination, int x, int y) override;
  void SetEnvironment(const Environment& environment) override;
  void DrawTriangles(TextureId texture, TextureAddress address, ImageRepeat repeat,
                     std::span<const Vertex3D> vertices) override;
  void DrawPrimitive3D(PrimitiveKind kind, TextureId texture, TextureAddress address, ImageRepeat repeat,
                       std::span<const Vertex3D> vertices) override;
  MeshId CreateMesh(std::span<const Vertex3D> vertices) override;
  void FreeMesh(MeshId mesh) override;
  void DrawMesh(MeshId mesh, PrimitiveKind kind, uint32_t first, uint32_t count, TextureId texture,
                TextureAddress address, ImageRepeat repeat, const Matrix4& world, const Matrix4& normals) override;

 private:
  // What a draw of 3D vertices adds to the program choice.
  struct Draw3D {
    bool mesh = false;
    ImageRepeat repeat;
  };
  const GLTexture* Find(TextureId id) const;
  GLuint FramebufferOf(TextureId target) const;
  GLuint SamplerFor(TextureAddress address) const;
  void MakeBuffers();
  // `tinted`: some vertex colour is not opaque white, so it must be multiplied in.
  // `three_d`: the vertices are 3D ones, lit when lighting is on.
  Program& ApplyDrawState(bool tinted = true, const Draw3D* three_d = nullptr);
  void BindImage(TextureId texture, TextureAddress address, ImageRepeat repeat);
  void FlushQuads();
  void FlushTriangles();
  void BindTarget();
  // Shows `source` of the back buffer in the window's framebuffer.
  void Blit(Rect source, Rect destination, Size client, uint32_t surround, PresentFilter filter);
  // The sharp filter: whole blocks of pixels into a scratch target first.
  void BlitSharp(Rect source, Rect destination, int top);
  // The picture-tube filter, drawn with a program of its own.
  void DrawTube(Rect source, Rect destination, Size client);

  // How the last frame would be shown; offscreen only.
  struct RPresent {
    Rect source, destination;
    Size client;
    uint32_t surround;
    PresentFilter filter;
  };
  std::optional<RPresent> last_present_;
  GLTexture sharp_scratch_;          // the sharp filter's blocks
  GLuint tube_program_ = 0;          // made when first used; 0 until then
  GLint tube_source_ = -1, tube_rows_ = -1;

  Window& window_;
  OpenGLLimits limits_;
  DeviceCaps caps_;
  DeviceStats stats_;
  GLState gl_;
  Program programs_[kProgramCount];  // by ProgramKey, linked when first needed
  GLuint vertex_array_ = 0, vertex_buffer_ = 0, index_buffer_ = 0;
  GLuint samplers_[2][2] = {};  // [filter][address]
  GLuint white_ = 0;
  std::unordered_map<TextureId, GLTexture> textures_;
  GLTexture back_buffer_;
  GLuint back_depth_ = 0;
  bool first_provoking_ = true;  // flat shading takes a triangle's first vertex
  std::vector<Vertex> flat_vertices_;  // flat-shaded triangles as a list, each first vertex last
  std::vector<Vertex3D> flat_vertices_3d_;

  TextureId target_ = kNoTexture;
  Rect viewport_;
  Matrix4 transform_;
  DeviceStates states_;
  uint64_t transform_version_ = 1;

  // The batch: quads in draw order, under one set of states, uploaded once
  // when flushed. A change of texture or addressing only starts a new run,
  // drawn by its own call from the same upload, so sprites that alternate
  // images cost a bind and a draw each, not an upload.
  struct QuadRun {
    TextureId texture = kNoTexture;
    TextureAddress address = TextureAddress::Clamp;
    bool tinted = false;  // most sprites are drawn untinted and skip the colour multiply
    int first = 0, count = 0;  // quads
  };
  bool Batched(TextureId texture) const;
  std::vector<Vertex> vertices_;
  int queued_ = 0;
  std::vector<QuadRun> runs_;

  // 3D: the environment, the triangle batch and the meshes.
  Environment environment_;
  uint64_t environment_version_ = 1;
  GLuint vertex_array_3d_ = 0, vertex_buffer_3d_ = 0;
  std::vector<Vertex3D> triangles_;
  size_t triangles_queued_ = 0;  // vertices
  TextureId triangles_texture_ = kNoTexture;
  TextureAddress triangles_address_ = TextureAddress::Clamp;
  ImageRepeat triangles_repeat_;
  std::unordered_map<MeshId, GLMesh> meshes_;
};

OpenGLDevice::~OpenGLDevice() {
  window_.MakeCurrent();
  for (auto& [id, texture] : textures_) {
    glDeleteFramebuffers(1, &texture.framebuffer);
    glDeleteRenderbuffers(1, &texture.depth);
    glDeleteTextures(1, &texture.texture);
  }
  glDeleteFramebuffers(1, &back_buffer_.framebuffer);
  glDeleteTextures(1, &back_buffer_.texture);
  glDeleteRenderbuffers(1, &back_depth_);
  glDeleteTextures(1, &white_);
  glDeleteFramebuffers(1, &sharp_scratch_.framebuffer);
  glDeleteTextures(1, &sharp_scratch_.texture);
  if (tube_program_) glDeleteProgram(tube_program_);
  glDeleteSamplers(4, &samplers_[0][0]);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteBuffers(1, &index_buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteBuffers(1, &vertex_buffer_3d_);
  glDeleteVertexArrays(1, &vertex_array_3d_);
  for (auto& [id, mesh] : meshes_) {
    glDeleteBuffers(1, &mesh.buffer);
    glDeleteVertexArrays(1, &mesh.vertex_array);
  }
  for (Program& program : programs_) {
    if (program.id) glDeleteProgram(program.id);
  }
}

bool OpenGLDevice::Init(std::string* error) {
  // A frame's worth of driver state is reused, not returned and refaulted.
  KeepFreedMemory(kDriverFrameMemory);
  if (!LinkProgram({}, programs_[ProgramKey{}.Index()], error)) return false;
  // Where the browser cannot, flat-shaded triangles take their last vertex's
  // colour: FlatTriangleList then puts the first last.
  first_provoking_ = UseFirstProvokingVertex();
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  caps_.max_texture_size = max_size;
  MakeBuffers();
  for (int filter = 0; filter < 2; ++filter) {
    for (int address = 0; address < 2; ++address) {
      GLuint& sampler = samplers_[filter][address];
      glGenSamplers(1, &sampler);
      const GLint gl_filter = filter ? GL_LINEAR : GL_NEAREST;
      const GLint wrap = address ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, gl_filter);
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, gl_filter);
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    }
  }
  const uint32_t white = 0xFFFFFFFF;
  glGenTextures(1, &white_);
  gl_.BindTexture(white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, kBgraFormat, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl_.Enable(GL_BLEND, true);  // always on, as the layer requires
  glDepthFunc(GL_LEQUAL);
  SetBackBufferSize(window_.DrawableSize());
  states_ = DeviceStates{};
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "OpenGL error while starting";
    return false;
  }
  return true;
}

void OpenGLDevice::MakeBuffers() {
  const int quads = std::max(1, limits_.batch_quads);
  vertices_.resize(static_cast<size_t>(quads) * 4);
  std::vector<GLuint> indices(static_cast<size_t>(quads) * 6);
  for (int q = 0; q < quads; ++q) {
    const GLuint base = q * 4;
    const GLuint fan[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(fan, fan + 6, indices.begin() + q * 6);
  }
  glGenVertexArrays(1, &vertex_array_);
  gl_.BindVertexArray(vertex_array_);
  glGenBuffers(1, &vertex_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
  glGenBuffers(1, &index_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);  // bytes B, G, R, A in memory
  glVertexAttribPointer(1, kBgraAttribute, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, argb)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  // The triangle batch holds as many triangles as the quad batch holds quads.
  triangles_.resize(static_cast<size_t>(quads) * 3);
  glGenVertexArrays(1, &vertex_array_3d_);
  gl_.BindVertexArray(vertex_array_3d_);
  glGenBuffers(1, &vertex_buffer_3d_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_3d_);
  glBufferData(GL_ARRAY_BUFFER, triangles_.size() * sizeof(Vertex3D), nullptr, GL_STREAM_DRAW);
  VertexLayout3D();
  gl_.BindVertexArray(vertex_array_);
}

const GLTexture* OpenGLDevice::Find(TextureId id) const {
  auto found = textures_.find(id);
  return found == textures_.end() ? nullptr : &found->second;
}

GLuint OpenGLDevice::FramebufferOf(TextureId target) const {
  if (target == kNoTexture) return back_buffer_.framebuffer;
  const GLTexture* texture = Find(target);
  return texture ? texture->framebuffer : 0;
}

GLuint OpenGLDevice::SamplerFor(TextureAddress address) const {
  const int filter = states_.filter == TextureFilter::Linear ? 1 : 0;
  return samplers_[filter][address == TextureAddress::Wrap ? 1 : 0];
}

void OpenGLDevice::SetBackBufferSize(Size size) {
  size.width = std::max(1, size.width);
  size.height = std::max(1, size.height);
  if (back_buffer_.texture && back_buffer_.size == size) return;
  Flush();
  if (!back_buffer_.texture) {
    glGenTextures(1, &back_buffer_.texture);
    glGenFramebuffers(1, &back_buffer_.framebuffer);
    glGenRenderbuffers(1, &back_depth_);
  }
  back_buffer_.size = size;
  gl_.BindTexture(back_buffer_.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, kBgraFormat, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, back_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  gl_.BindDrawFramebuffer(back_buffer_.framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, back_buffer_.texture, 0);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, back_depth_);
  BindTarget();
}

void OpenGLDevice::Present(Rect source, Rect destination, Size client, uint32_t surround, PresentFilter filter) {
  Flush();
  // Offscreen no one looks at the window: the frame stays in the back
  // buffer, and ReadWindow composes the window's picture from it when asked.
  if (window_.Mode() == VideoMode::Offscreen) {
    last_present_ = RPresent{source, destination, client, surround, filter};
    return;
  }
  Blit(source, destination, client, surround, filter);
#ifdef __EMSCRIPTEN__
  // A page's canvas keeps an alpha channel (see Platform_Window_Web.cpp):
  // the picture shown is opaque whatever alpha the game left in it.
  gl_.BindDrawFramebuffer(0);
  gl_.Enable(GL_SCISSOR_TEST, false);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
#endif
  window_.SwapBuffers();
  BindTarget();
}

void OpenGLDevice::Blit(Rect source, Rect destination, Size client, uint32_t surround, PresentFilter filter) {
  gl_.BindReadFramebuffer(back_buffer_.framebuffer);
  gl_.BindDrawFramebuffer(0);
  gl_.Enable(GL_SCISSOR_TEST, false);
  if (destination != Rect{0, 0, client.width, client.height}) {
    glClearColor(((surround >> 16) & 0xFF) / 255.0f, ((surround >> 8) & 0xFF) / 255.0f, (surround & 0xFF) / 255.0f,
                 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool scaled = source.width != destination.width || source.height != destination.height;
  // The window's rows run from the bottom: turn the picture upright.
  const int top = client.height - destination.y;
  if (scaled && filter == PresentFilter::kSharp) return BlitSharp(source, destination, top);
  if (filter == PresentFilter::kCrt) return DrawTube(source, destination, client);
  const bool smooth = filter == PresentFilter::kLinear && scaled;
  glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height,
                    destination.x, top, destination.x + destination.width, top - destination.height,
                    GL_COLOR_BUFFER_BIT, smooth ? GL_LINEAR : GL_NEAREST);
}

void OpenGLDevice::BlitSharp(Rect source, Rect destination, int top) {
  // Each pixel becomes a block of the largest whole size that still fits
  // (at least one), and only the last, fractional step is smoothed.
  const int blocks = std::max(1, std::min(destination.width / std::max(source.width, 1),
                                          destination.height / std::max(source.height, 1)));
  const Size size{source.width * blocks, source.height * blocks};
  if (!sharp_scratch_.texture || sharp_scratch_.size != size) {
    if (!sharp_scratch_.texture) {
      glGenTextures(1, &sharp_scratch_.texture);
      glGenFramebuffers(1, &sharp_scratch_.framebuffer);
    }
    sharp_scratch_.size = size;
    gl_.BindTexture(sharp_scratch_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, kBgraFormat, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_.BindDrawFramebuffer(sharp_scratch_.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sharp_scratch_.texture, 0);
  }
  gl_.BindDrawFramebuffer(sharp_scratch_.framebuffer);
  glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, 0, 0, size.width,
                    size.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.BindReadFramebuffer(sharp_scratch_.framebuffer);
  gl_.BindDrawFramebuffer(0);
  glBlitFramebuffer(0, 0, size.width, size.height, destination.x, top, destination.x + destination.width,
                    top - destination.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

namespace {

// One triangle larger than the viewport; the texture's rows run from the
// picture's top, the window's from its bottom.
const char* const kTubeVertexShader = R"(#version 330 core
out vec2 place;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  place = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each row of the game's pixels is lit most in its middle and dark towards
// its edges, as the lines of a picture tube are; a little brighter overall
// so that the picture keeps its strength.
const char* const kTubeFragmentShader = R"(#version 330 core
uniform sampler2D picture;
uniform vec4 source;  // x, y, width, height in texels, and the texture's size below
uniform vec3 rows;    // the texture's width and height, and the game's rows
in vec2 place;
out vec4 colour;
void main() {
  vec2 texel = source.xy + place * source.zw;
  vec3 c = texture(picture, texel / rows.xy).rgb;
  float line = fract(place.y * rows.z);
  float light = 0.55 + 0.45 * sin(3.14159265 * line);
  colour = vec4(min(c * light * 1.2, vec3(1.0)), 1.0);
}
)";


}  // namespace

void OpenGLDevice::DrawTube(Rect source, Rect destination, Size client) {
  if (!tube_program_) {
    const GLuint vertex = CompileShaderText(GL_VERTEX_SHADER, kTubeVertexShader, nullptr);
    const GLuint fragment = CompileShaderText(GL_FRAGMENT_SHADER, kTubeFragmentShader, nullptr);
    GLint ok = 0;
    if (vertex && fragment) {
      tube_program_ = glCreateProgram();
      glAttachShader(tube_program_, vertex);
      glAttachShader(tube_program_, fragment);
      glLinkProgram(tube_program_);
      glGetProgramiv(tube_program_, GL_LINK_STATUS, &ok);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) {
      // Without the program the picture is shown plain.
      if (tube_program_) glDeleteProgram(tube_program_);
      tube_program_ = 0;
      const int top = client.height - destination.y;
      glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, destination.x, top,
                        destination.x + destination.width, top - destination.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      return;
    }
    tube_source_ = glGetUniformLocation(tube_program_, "source");
    tube_rows_ = glGetUniformLocation(tube_program_, "rows");
  }
  gl_.UseProgram(tube_program_);
  glUniform4f(tube_source_, static_cast<float>(source.x), static_cast<float>(source.y),
              static_cast<float>(source.width), static_cast<float>(source.height));
  glUniform3f(tube_rows_, static_cast<float>(back_buffer_.size.width), static_cast<float>(back_buffer_.size.height),
              static_cast<float>(source.height));
  gl_.BindVertexArray(vertex_array_);
  gl_.BindTexture(back_buffer_.texture);
  gl_.BindSampler(samplers_[0][0]);  // sharp columns; the rows make the lines
  gl_.Enable(GL_BLEND, false);
  gl_.Enable(GL_DEPTH_TEST, false);
  gl_.Viewport(destination.x, client.height - destination.y - destination.height, destination.width,
               destination.height);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Back to the states the next draw expects (viewport and program it sets itself).
  gl_.Enable(GL_BLEND, true);
  gl_.Enable(GL_DEPTH_TEST, states_.depth == DepthTest::On);
}

TextureId OpenGLDevice::CreateTexture(Size size, TextureUsage usage, TextureStart start) {
  if (size.width < 1 || size.height < 1 || size.width > caps_.max_texture_size ||
      size.height > caps_.max_texture_size) {
    return kNoTexture;
  }
  GLTexture texture;
  texture.size = size;
  glGenTextures(1, &texture.texture);
  gl_.BindTexture(texture.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, kBgraFormat, GL_UNSIGNED_BYTE, nullptr);
  // Cleared in bands of rows, so that a large texture does not need a copy
  // of its size in memory; not at all when its maker fills it.
  if (start == TextureStart::Cleared || usage == TextureUsage::RenderTarget) {
    const size_t row_bytes = static_cast<size_t>(size.width) * 4;
    const int band = static_cast<int>(std::max<size_t>(1, kUploadBandBytes / row_bytes));
    const std::vector<uint8_t> zeros(row_bytes * static_cast<size_t>(std::min(band, size.height)), 0);
    for (int y = 0; y < size.height; y += band)
      TexSubImageBgra(0, y, size.width, std::min(band, size.height - y), zeros.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (usage == TextureUsage::RenderTarget) {
    glGenFramebuffers(1, &texture.framebuffer);
    gl_.BindReadFramebuffer(texture.framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.texture, 0);
    glGenRenderbuffers(1, &texture.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, texture.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, texture.depth);
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      gl_.BindReadFramebuffer(0);
      glDeleteFramebuffers(1, &texture.framebuffer);
      glDeleteRenderbuffers(1, &texture.depth);
      glDeleteTextures(1, &texture.texture);
      gl_.Forget(texture.texture, texture.framebuffer);
      return kNoTexture;
    }
  }
  if (glGetError() != GL_NO_ERROR) {
    glDeleteFramebuffers(1, &texture.framebuffer);
    glDeleteRenderbuffers(1, &texture.depth);
    glDeleteTextures(1, &texture.texture);
    gl_.Forget(texture.texture, texture.framebuffer);
    return kNoTexture;
  }
  textures_[texture.texture] = texture;
  return texture.texture;
}

bool OpenGLDevice::UploadTexture(TextureId id, const data::TBitmap32& block, int x, int y) {
  const GLTexture* texture = Find(id);
  if (!texture || block.Empty() || x < 0 || y < 0 || block.width > texture->size.width - x ||
      block.height > texture->size.height - y) {
    return false;
  }
  if (Batched(id)) Flush();
  gl_.BindTexture(texture->texture);
  TexSubImageBgra(x, y, block.width, block.height, block.pixels.data());
  return glGetError() == GL_NO_ERROR;
}

void OpenGLDevice::FreeTexture(TextureId id) {
  auto found = textures_.find(id);
  if (found == textures_.end()) return;
  if (Batched(id)) Flush();
  if (id == target_) SetTarget(kNoTexture);
  GLTexture texture = found->second;
  textures_.erase(found);
  glDeleteFramebuffers(1, &texture.framebuffer);
  glDeleteRenderbuffers(1, &texture.depth);
  glDeleteTextures(1, &texture.texture);
  gl_.Forget(texture.texture, texture.framebuffer);
}

void OpenGLDevice::BindTarget() { gl_.BindDrawFramebuffer(FramebufferOf(target_)); }

void OpenGLDevice::SetTarget(TextureId target) {
  if (target != kNoTexture && FramebufferOf(target) == 0) target = kNoTexture;
  if (target == target_) return;
  Flush();
  target_ = target;
  BindTarget();
}

void OpenGLDevice::SetViewport(Rect viewport) {
  if (viewport == viewport_) return;
  Flush();
  viewport_ = viewport;
  ++transform_version_;
}

void OpenGLDevice::SetTransform(const Matrix4& view_projection) {
  if (std::memcmp(view_projection.m, transform_.m, sizeof transform_.m) == 0) return;
  Flush();
  transform_ = view_projection;
  ++transform_version_;
}

void OpenGLDevice::SetStates(const DeviceStates& states) {
  if (states == states_) return;  // setting a state again keeps the batch going
  Flush();
  states_ = states;
  gl_.BlendFunc(GLBlendFactor(states.source), GLBlendFactor(states.destination));
  // The layer's "counter-clockwise" is on screen, where y grows downward;
  // rows are stored top first, so to OpenGL those triangles are clockwise:
  // back faces under OpenGL's default front face and cull face.
  gl_.Enable(GL_CULL_FACE, states.culling == Culling::CounterClockwise);
  gl_.Enable(GL_DEPTH_TEST, states.depth == DepthTest::On);
}

// Uniforms and viewport as the next draw or clear needs them.
Program& OpenGLDevice::ApplyDrawState(bool tinted, const Draw3D* three_d) {
  BindTarget();
  gl_.Viewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  // Clears must stay inside the viewport; a scissor that covers the whole
  // target would only cost the driver its fast clear.
  const GLTexture* target = target_ == kNoTexture ? &back_buffer_ : Find(target_);
  const Rect whole{0, 0, target->size.width, target->size.height};
  gl_.Enable(GL_SCISSOR_TEST, viewport_ != whole);
  // Multiplying by opaque white changes nothing, so it is left out.
  ProgramKey key{states_.shading == Shading::Flat, tinted && states_.combine == TextureCombine::Modulate,
                 states_.depth == DepthTest::On};
  key.fog = environment_.fog;
  if (three_d) {
    key.lighting = environment_.lighting;
    key.mesh = three_d->mesh;
    key.repeat_image = three_d->repeat != ImageRepeat{};
  }
  Program& program = programs_[key.Index()];
  // Every variant compiles from the same source that Init already proved.
  if (!program.id) LinkProgram(key, program, nullptr);
  gl_.UseProgram(program.id);
  gl_.BindVertexArray(vertex_array_);
  if (program.transform_version != transform_version_) {
    const Matrix4 final = Multiply(transform_, ClipCorrection(viewport_));
    glUniformMatrix4fv(program.transform, 1, GL_FALSE, final.m);
    program.transform_version = transform_version_;
  }
  if ((key.lighting || key.fog) && program.environment_version != environment_version_) {
    program.environment_version = environment_version_;
    const Environment& e = environment_;
    if (key.lighting) {
      float place[kMaxLights * 4] = {}, colour[kMaxLights * 4] = {};
      for (int i = 0; i < e.light_count; ++i) {
        const Light& light = e.lights[i];
        const float at[4] = {light.x, light.y, light.z, light.kind == LightKind::Point ? 1.0f : 0.0f};
        const float rgb[4] = {light.red, light.green, light.blue, light.range};
        std::copy(at, at + 4, place + i * 4);
        std::copy(rgb, rgb + 4, colour + i * 4);
      }
      glUniform3f(program.ambient, e.ambient[0], e.ambient[1], e.ambient[2]);
      glUniform1i(program.light_count, std::clamp(e.light_count, 0, kMaxLights));
      glUniform4fv(program.light_place, kMaxLights, place);
      glUniform4fv(program.light_colour, kMaxLights, colour);
    }
    if (key.fog) {
      glUniform4f(program.depth_row, e.depth_row[0], e.depth_row[1], e.depth_row[2], e.depth_row[3]);
      glUniform3f(program.fog_colour, ((e.fog_colour >> 16) & 0xFF) / 255.0f, ((e.fog_colour >> 8) & 0xFF) / 255.0f,
                  (e.fog_colour & 0xFF) / 255.0f);
      glUniform2f(program.fog_range, e.fog_start, e.fog_end);
    }
  }
  if (key.repeat_image) glUniform2f(program.image_part, three_d->repeat.u, three_d->repeat.v);
  return program;
}

void OpenGLDevice::BindImage(TextureId texture, TextureAddress address, ImageRepeat repeat) {
  const GLTexture* bound = Find(texture);
  gl_.BindTexture(bound ? bound->texture : white_);
  // A repeated image is found inside the texture by the shader; the texture
  // itself is never wrapped then.
  gl_.BindSampler(SamplerFor(repeat != ImageRepeat{} ? TextureAddress::Clamp : address));
}

void OpenGLDevice::Clear(uint32_t argb) {
  Flush();
  ApplyDrawState();
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
               (argb >> 24) / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void OpenGLDevice::ClearDepth() {
  Flush();
  ApplyDrawState();
#ifdef __EMSCRIPTEN__
  glClearDepthf(1.0f);
#else
  glClearDepth(1.0);
#endif
  glClear(GL_DEPTH_BUFFER_BIT);
}

void OpenGLDevice::DrawQuad(TextureId texture, TextureAddress address, const QuadCorners& corners) {
  FlushTriangles();
  if (static_cast<size_t>(queued_ + 1) * 4 > vertices_.size()) Flush();
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().address != address) {
    runs_.push_back({texture, address, false, queued_, 0});
  }
  QuadRun& run = runs_.back();
  for (const Vertex& corner : corners) run.tinted |= corner.argb != 0xFFFFFFFF;
  std::copy(corners.begin(), corners.end(), vertices_.begin() + queued_ * 4);
  ++queued_;
  ++run.count;
}

bool OpenGLDevice::Batched(TextureId texture) const {
  if (texture == triangles_texture_ && triangles_queued_ > 0) return true;
  return std::any_of(runs_.begin(), runs_.end(), [&](const QuadRun& run) { return run.texture == texture; });
}

void OpenGLDevice::Flush() {
  FlushQuads();
  FlushTriangles();
}

void OpenGLDevice::FlushQuads() {
  if (queued_ == 0) return;
  ApplyDrawState(runs_.front().tinted);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(queued_) * 4 * sizeof(Vertex);
  // New storage each time lets the driver keep drawing the previous batch.
  glBufferData(GL_ARRAY_BUFFER, bytes, vertices_.data(), GL_STREAM_DRAW);
  bool tinted = runs_.front().tinted;
  for (const QuadRun& run : runs_) {
    if (run.tinted != tinted) {
      tinted = run.tinted;
      ApplyDrawState(tinted);
    }
    const GLTexture* texture = Find(run.texture);
    gl_.BindTexture(texture ? texture->texture : white_);
    gl_.BindSampler(SamplerFor(run.address));
    glDrawElements(GL_TRIANGLES, run.count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(run.first) * 6 * sizeof(GLuint)));
    stats_.draw_calls++;
  }
  stats_.quads += queued_;
  queued_ = 0;
  runs_.clear();
}

void OpenGLDevice::DrawPrimitive(PrimitiveKind kind, TextureId texture, TextureAddress address,
                                 std::span<const Vertex> vertices) {
  if (states_.shading == Shading::Flat &&
      FlatTriangleList(kind, vertices, first_provoking_, flat_vertices_)) {
    kind = PrimitiveKind::TriangleList;
    vertices = flat_vertices_;
  }
  const int index = static_cast<int>(kind) - 1;
  if (index < 0 || index >= 6 || vertices.empty()) return;
  Flush();
  ApplyDrawState();
  const GLTexture* bound = Find(texture);
  gl_.BindTexture(bound ? bound->texture : white_);
  gl_.BindSampler(SamplerFor(address));
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  // Replaces the quads' buffer storage; Flush specifies it anew each time.
  glBufferData(GL_ARRAY_BUFFER, vertices.size_bytes(), vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(kModes[index], 0, static_cast<GLsizei>(vertices.size()));
  stats_.draw_calls++;
}

void OpenGLDevice::SetEnvironment(const Environment& environment) {
  if (environment == environment_) return;
  Flush();
  environment_ = environment;
  environment_.light_count = std::clamp(environment_.light_count, 0, kMaxLights);
  ++environment_version_;
}

void OpenGLDevice::DrawTriangles(TextureId texture, TextureAddress address, ImageRepeat repeat,
                                 std::span<const Vertex3D> vertices) {
  FlushQuads();
  const size_t count = vertices.size() / 3 * 3;
  if (count == 0) return;
  if (triangles_queued_ > 0 &&
      (texture != triangles_texture_ || address != triangles_address_ || repeat != triangles_repeat_)) {
    FlushTriangles();
  }
  if (count > triangles_.size()) {  // more than a whole batch: drawn at once
    FlushTriangles();
    DrawPrimitive3D(PrimitiveKind::TriangleList, texture, address, repeat, vertices.first(count));
    return;
  }
  if (triangles_queued_ + count > triangles_.size()) FlushTriangles();
  triangles_texture_ = texture;
  triangles_address_ = address;
  triangles_repeat_ = repeat;
  std::copy(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count),
            triangles_.begin() + static_cast<std::ptrdiff_t>(triangles_queued_));
  triangles_queued_ += count;
}

void OpenGLDevice::FlushTriangles() {
  if (triangles_queued_ == 0) return;
  const Draw3D draw{false, triangles_repeat_};
  ApplyDrawState(true, &draw);
  gl_.BindVertexArray(vertex_array_3d_);
  BindImage(triangles_texture_, triangles_address_, triangles_repeat_);
  if (states_.shading == Shading::Flat && !first_provoking_) {  // each triangle's first vertex goes last
    for (size_t i = 0; i + 2 < triangles_queued_; i += 3) {
      const auto triangle = triangles_.begin() + static_cast<std::ptrdiff_t>(i);
      std::rotate(triangle, triangle + 1, triangle + 3);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_3d_);
  glBufferData(GL_ARRAY_BUFFER, triangles_.size() * sizeof(Vertex3D), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(triangles_queued_ * sizeof(Vertex3D)),
                  triangles_.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_queued_));
  stats_.draw_calls++;
  triangles_queued_ = 0;
}

void OpenGLDevice::DrawPrimitive3D(PrimitiveKind kind, TextureId texture, TextureAddress address, ImageRepeat repeat,
                                   std::span<const Vertex3D> vertices) {
  if (states_.shading == Shading::Flat &&
      FlatTriangleList(kind, vertices, first_provoking_, flat_vertices_3d_)) {
    kind = PrimitiveKind::TriangleList;
    vertices = flat_vertices_3d_;
  }
  const int index = static_cast<int>(kind) - 1;
  if (index < 0 || index >= 6 || vertices.empty()) return;
  Flush();
  const Draw3D draw{false, repeat};
  ApplyDrawState(true, &draw);
  gl_.BindVertexArray(vertex_array_3d_);
  BindImage(texture, address, repeat);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_3d_);
  // Replaces the batch's buffer storage; FlushTriangles specifies it anew each time.
  glBufferData(GL_ARRAY_BUFFER, vertices.size_bytes(), vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(kModes[index], 0, static_cast<GLsizei>(vertices.size()));
  stats_.draw_calls++;
}

MeshId OpenGLDevice::CreateMesh(std::span<const Vertex3D> vertices) {
  if (vertices.empty()) return 0;
  GLMesh mesh;
  mesh.count = static_cast<uint32_t>(vertices.size());
  glGenVertexArrays(1, &mesh.vertex_array);
  gl_.BindVertexArray(mesh.vertex_array);
  glGenBuffers(1, &mesh.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
  glBufferData(GL_ARRAY_BUFFER, vertices.size_bytes(), vertices.data(), GL_STATIC_DRAW);
  VertexLayout3D();
  gl_.BindVertexArray(vertex_array_);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &mesh.buffer);
    glDeleteVertexArrays(1, &mesh.vertex_array);
    return 0;
  }
  // Vertex array names are unique while they live, so they serve as ids.
  meshes_[mesh.vertex_array] = mesh;
  return mesh.vertex_array;
}

void OpenGLDevice::FreeMesh(MeshId id) {
  auto found = meshes_.find(id);
  if (found == meshes_.end()) return;
  GLMesh mesh = found->second;
  meshes_.erase(found);
  gl_.BindVertexArray(vertex_array_);
  glDeleteBuffers(1, &mesh.buffer);
  glDeleteVertexArrays(1, &mesh.vertex_array);
}

void OpenGLDevice::DrawMesh(MeshId id, PrimitiveKind kind, uint32_t first, uint32_t count, TextureId texture,
                            TextureAddress address, ImageRepeat repeat, const Matrix4& world,
                            const Matrix4& normals) {
  auto found = meshes_.find(id);
  const int index = static_cast<int>(kind) - 1;
  if (found == meshes_.end() || index < 0 || index >= 6 || count == 0 || first >= found->second.count ||
      count > found->second.count - first) {
    return;
  }
  Flush();
  const Draw3D draw{true, repeat};
  Program& program = ApplyDrawState(true, &draw);
  glUniformMatrix4fv(program.world, 1, GL_FALSE, world.m);
  const float turn[9] = {normals.m[0], normals.m[1], normals.m[2], normals.m[4], normals.m[5],
                         normals.m[6], normals.m[8], normals.m[9], normals.m[10]};
  glUniformMatrix3fv(program.normal_world, 1, GL_FALSE, turn);
  gl_.BindVertexArray(found->second.vertex_array);
  BindImage(texture, address, repeat);
  glDrawArrays(kModes[index], static_cast<GLint>(first), static_cast<GLsizei>(count));
  stats_.draw_calls++;
}

bool OpenGLDevice::ReadPixels(TextureId target, Rect rect, data::TBitmap32& out) {
  const GLuint framebuffer = FramebufferOf(target);
  const Size size = target == kNoTexture ? back_buffer_.size : Find(target) ? Find(target)->size : Size{};
  if (framebuffer == 0 || rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.width > size.width || rect.y + rect.height > size.height) {
    return false;
  }
  Flush();
  out = data::TBitmap32(rect.width, rect.height);
  gl_.BindReadFramebuffer(framebuffer);
  ReadPixelsBgra(rect.x, rect.y, rect.width, rect.height, out.pixels.data());
  return glGetError() == GL_NO_ERROR;
}

bool OpenGLDevice::ReadWindow(Size client, data::TBitmap32& out) {
  if (client.width < 1 || client.height < 1) return false;
  Flush();
  if (last_present_) {
    const RPresent& p = *last_present_;
    Blit(p.source, p.destination, p.client, p.surround, p.filter);
    BindTarget();
  }
  data::TBitmap32 upside_down(client.width, client.height);
  gl_.BindReadFramebuffer(0);
  ReadPixelsBgra(0, 0, client.width, client.height, upside_down.pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out = data::TBitmap32(client.width, client.height);
  const size_t row = static_cast<size_t>(client.width) * 4;
  for (int y = 0; y < client.height; ++y) {
    std::memcpy(out.Pixel(0, y), upside_down.Pixel(0, client.height - 1 - y), row);
  }
  return true;
}

bool OpenGLDevice::CopyRect(TextureId source, Rect rect, TextureId destination, int x, int y) {
  const GLTexture* from = Find(source);
  const GLTexture* to = Find(destination);
  if (!from || !to || !from->framebuffer || !to->framebuffer) return false;
  Flush();
  if (source == destination) {  // a framebuffer cannot be both ends of one copy
    data::TBitmap32 block;
    if (!ReadPixels(source, rect, block)) return false;
    gl_.BindTexture(to->texture);
    TexSubImageBgra(x, y, block.width, block.height, block.pixels.data());
    return glGetError() == GL_NO_ERROR;
  }
  gl_.BindReadFramebuffer(from->framebuffer);
  gl_.BindDrawFramebuffer(to->framebuffer);
  gl_.Enable(GL_SCISSOR_TEST, false);
  glBlitFramebuffer(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, x, y, x + rect.width,
                    y + rect.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  BindTarget();
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<RenderDevice> CreateOpenGLDevice(Window& window, const OpenGLLimits& limits, std::string* error) {
  if (!window.MakeCurrent()) {
    if (error) *error = "cannot make an OpenGL context";
    return nullptr;
  }
  auto device = std::make_unique<OpenGLDevice>(window, limits);
  if (!device->Init(error)) return nullptr;
  return device;
}

}  // namespace brixel::platform
