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
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform_GL.h"
#include "platform/Platform_Render.h"

namespace brixel::platform {
namespace {

// The most memory a texture's clearing takes at once.
constexpr size_t kUploadBandBytes = size_t{1} << 20;

const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
uniform mat4 transform;
SHADE out vec4 vertex_colour;
out vec2 vertex_uv;
void main() {
  gl_Position = transform * vec4(position, 1.0);
  vertex_colour = colour;
  vertex_uv = uv;
}
)";

// Texture combining and the alpha test are compiled in rather than switched
// by uniforms: a shader that may discard is slower even when it does not.
const char* const kFragmentShader = R"(
SHADE in vec4 vertex_colour;
in vec2 vertex_uv;
uniform sampler2D image;
out vec4 result;
void main() {
  vec4 texel = texture(image, vertex_uv);
#if MODULATE
  result = texel * vertex_colour;
#else
  result = texel;
#endif
#if ALPHA_TEST
  if (result.a <= 0.0) discard;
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

// Which shader a combination of states needs.
struct ProgramKey {
  bool flat = false, modulate = true, alpha_test = false;
  int Index() const { return flat | modulate << 1 | alpha_test << 2; }
};
constexpr int kProgramCount = 8;

GLuint CompileShader(GLenum kind, ProgramKey key, const char* body, std::string* error) {
  const std::string source = std::string("#version 330 core\n#define SHADE ") + (key.flat ? "flat" : "") +
                             "\n#define MODULATE " + (key.modulate ? "1" : "0") + "\n#define ALPHA_TEST " +
                             (key.alpha_test ? "1" : "0") + "\n" + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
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

struct Program {
  GLuint id = 0;
  GLint transform = -1;
  uint64_t transform_version = 0;  // of the transform last given to it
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
  // The sampler uniform keeps its initial 0: texture unit 0.
  return true;
}

struct GLTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // render targets only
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
  void Present(Rect source, Rect destination, Size client, uint32_t surround, TextureFilter filter) override;
  TextureId CreateTexture(Size size, TextureUsage usage) override;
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

 private:
  const GLTexture* Find(TextureId id) const;
  GLuint FramebufferOf(TextureId target) const;
  GLuint SamplerFor(TextureAddress address) const;
  void MakeBuffers();
  // `tinted`: some vertex colour is not opaque white, so it must be multiplied in.
  void ApplyDrawState(bool tinted = true);
  void BindTarget();
  // Shows `source` of the back buffer in the window's framebuffer.
  void Blit(Rect source, Rect destination, Size client, uint32_t surround, TextureFilter filter);

  // How the last frame would be shown; offscreen only.
  struct RPresent {
    Rect source, destination;
    Size client;
    uint32_t surround;
    TextureFilter filter;
  };
  std::optional<RPresent> last_present_;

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

  TextureId target_ = kNoTexture;
  Rect viewport_;
  Matrix4 transform_;
  DeviceStates states_;
  uint64_t transform_version_ = 1;

  // The batch: quads in draw order, all of one texture and addressing.
  std::vector<Vertex> vertices_;
  int queued_ = 0;
  TextureId batch_texture_ = kNoTexture;
  TextureAddress batch_address_ = TextureAddress::Clamp;
  // Most sprites are drawn untinted; their batches skip the colour multiply.
  bool batch_tinted_ = false;
};

OpenGLDevice::~OpenGLDevice() {
  window_.MakeCurrent();
  for (auto& [id, texture] : textures_) {
    glDeleteFramebuffers(1, &texture.framebuffer);
    glDeleteTextures(1, &texture.texture);
  }
  glDeleteFramebuffers(1, &back_buffer_.framebuffer);
  glDeleteTextures(1, &back_buffer_.texture);
  glDeleteRenderbuffers(1, &back_depth_);
  glDeleteTextures(1, &white_);
  glDeleteSamplers(4, &samplers_[0][0]);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteBuffers(1, &index_buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
  for (Program& program : programs_) {
    if (program.id) glDeleteProgram(program.id);
  }
}

bool OpenGLDevice::Init(std::string* error) {
  if (!LinkProgram({}, programs_[ProgramKey{}.Index()], error)) return false;
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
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
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, argb)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, back_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  gl_.BindDrawFramebuffer(back_buffer_.framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, back_buffer_.texture, 0);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, back_depth_);
  BindTarget();
}

void OpenGLDevice::Present(Rect source, Rect destination, Size client, uint32_t surround, TextureFilter filter) {
  Flush();
  // Offscreen no one looks at the window: the frame stays in the back
  // buffer, and ReadWindow composes the window's picture from it when asked.
  if (window_.Mode() == VideoMode::Offscreen) {
    last_present_ = RPresent{source, destination, client, surround, filter};
    return;
  }
  Blit(source, destination, client, surround, filter);
  window_.SwapBuffers();
  BindTarget();
}

void OpenGLDevice::Blit(Rect source, Rect destination, Size client, uint32_t surround, TextureFilter filter) {
  gl_.BindReadFramebuffer(back_buffer_.framebuffer);
  gl_.BindDrawFramebuffer(0);
  gl_.Enable(GL_SCISSOR_TEST, false);
  if (destination != Rect{0, 0, client.width, client.height}) {
    glClearColor(((surround >> 16) & 0xFF) / 255.0f, ((surround >> 8) & 0xFF) / 255.0f, (surround & 0xFF) / 255.0f,
                 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool smooth = filter == TextureFilter::Linear &&
                      (source.width != destination.width || source.height != destination.height);
  // The window's rows run from the bottom: turn the picture upright.
  const int top = client.height - destination.y;
  glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height,
                    destination.x, top, destination.x + destination.width, top - destination.height,
                    GL_COLOR_BUFFER_BIT, smooth ? GL_LINEAR : GL_NEAREST);
}

TextureId OpenGLDevice::CreateTexture(Size size, TextureUsage usage) {
  if (size.width < 1 || size.height < 1 || size.width > caps_.max_texture_size ||
      size.height > caps_.max_texture_size) {
    return kNoTexture;
  }
  GLTexture texture;
  texture.size = size;
  glGenTextures(1, &texture.texture);
  gl_.BindTexture(texture.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // Cleared in bands of rows, so that a large texture does not need a copy
  // of its size in memory.
  const size_t row_bytes = static_cast<size_t>(size.width) * 4;
  const int band = static_cast<int>(std::max<size_t>(1, kUploadBandBytes / row_bytes));
  const std::vector<uint8_t> zeros(row_bytes * static_cast<size_t>(std::min(band, size.height)), 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int y = 0; y < size.height; y += band)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size.width, std::min(band, size.height - y), GL_BGRA, GL_UNSIGNED_BYTE,
                    zeros.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (usage == TextureUsage::RenderTarget) {
    glGenFramebuffers(1, &texture.framebuffer);
    gl_.BindReadFramebuffer(texture.framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.texture, 0);
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      gl_.BindReadFramebuffer(0);
      glDeleteFramebuffers(1, &texture.framebuffer);
      glDeleteTextures(1, &texture.texture);
      gl_.Forget(texture.texture, texture.framebuffer);
      return kNoTexture;
    }
  }
  if (glGetError() != GL_NO_ERROR) {
    glDeleteFramebuffers(1, &texture.framebuffer);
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
  if (id == batch_texture_) Flush();
  gl_.BindTexture(texture->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, block.width, block.height, GL_BGRA, GL_UNSIGNED_BYTE,
                  block.pixels.data());
  return glGetError() == GL_NO_ERROR;
}

void OpenGLDevice::FreeTexture(TextureId id) {
  auto found = textures_.find(id);
  if (found == textures_.end()) return;
  if (id == batch_texture_) Flush();
  if (id == target_) SetTarget(kNoTexture);
  GLTexture texture = found->second;
  textures_.erase(found);
  glDeleteFramebuffers(1, &texture.framebuffer);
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
void OpenGLDevice::ApplyDrawState(bool tinted) {
  BindTarget();
  gl_.Viewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  // Clears must stay inside the viewport; a scissor that covers the whole
  // target would only cost the driver its fast clear.
  const GLTexture* target = target_ == kNoTexture ? &back_buffer_ : Find(target_);
  const Rect whole{0, 0, target->size.width, target->size.height};
  gl_.Enable(GL_SCISSOR_TEST, viewport_ != whole);
  // Multiplying by opaque white changes nothing, so it is left out.
  const ProgramKey key{states_.shading == Shading::Flat, tinted && states_.combine == TextureCombine::Modulate,
                       states_.depth == DepthTest::On};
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
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void OpenGLDevice::DrawQuad(TextureId texture, TextureAddress address, const QuadCorners& corners) {
  if (queued_ > 0 && (texture != batch_texture_ || address != batch_address_)) Flush();
  if (static_cast<size_t>(queued_ + 1) * 4 > vertices_.size()) Flush();
  batch_texture_ = texture;
  batch_address_ = address;
  for (const Vertex& corner : corners) batch_tinted_ |= corner.argb != 0xFFFFFFFF;
  std::copy(corners.begin(), corners.end(), vertices_.begin() + queued_ * 4);
  ++queued_;
}

void OpenGLDevice::Flush() {
  if (queued_ == 0) return;
  ApplyDrawState(batch_tinted_);
  const GLTexture* texture = Find(batch_texture_);
  gl_.BindTexture(texture ? texture->texture : white_);
  gl_.BindSampler(SamplerFor(batch_address_));
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(queued_) * 4 * sizeof(Vertex);
  // New storage each time lets the driver keep drawing the previous batch.
  glBufferData(GL_ARRAY_BUFFER, bytes, vertices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, queued_ * 6, GL_UNSIGNED_INT, nullptr);
  stats_.draw_calls++;
  stats_.quads += queued_;
  queued_ = 0;
  batch_tinted_ = false;
}

void OpenGLDevice::DrawPrimitive(PrimitiveKind kind, TextureId texture, TextureAddress address,
                                 std::span<const Vertex> vertices) {
  static constexpr GLenum kModes[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                                      GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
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
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_BGRA, GL_UNSIGNED_BYTE, out.pixels.data());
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
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, client.width, client.height, GL_BGRA, GL_UNSIGNED_BYTE, upside_down.pixels.data());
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
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, block.width, block.height, GL_BGRA, GL_UNSIGNED_BYTE,
                    block.pixels.data());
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
  window.MakeCurrent();
  auto device = std::make_unique<OpenGLDevice>(window, limits);
  if (!device->Init(error)) return nullptr;
  return device;
}

}  // namespace brixel::platform
