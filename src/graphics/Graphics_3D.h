// The 3D drawing of the d3d_ functions: the shapes as triangles, the
// transform stack, the primitive being built, and models with their text
// format. Drawing itself goes through the rendering layer (CGraphics::Draw3D
// and its meshes); docs/3d.md describes the design.
//
// Space: x to the right, y down the room, z up. A triangle's front is the
// side from which its corners go round clockwise; shapes put their fronts
// outside, and every vertex of a shape carries the normal of its front.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Render.h"

namespace brixel::graphics {

using platform::Vertex3D;

// --- Shapes --------------------------------------------------------------------

// Two corners of a box, in any order. Blocks, walls and floors are built
// from their corners as given, so a mirrored block (one pair of coordinates
// swapped, or all three) has its fronts inside, as a sky box wants; round
// shapes always face outwards.
struct RBox {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
};

// How often the texture's image repeats across a face (h along, v down),
// the colour of every vertex, and for round shapes the segments of a turn
// (kept to 3 … 128) and whether the ends are closed.
struct RShapeLook {
  double hrepeat = 1, vrepeat = 1;
  uint32_t argb = 0xFFFFFFFF;
  int32_t steps = 24;
  bool closed = true;
};

constexpr int32_t kMinSteps = 3;
constexpr int32_t kMaxSteps = 128;

// Each appends a triangle list. Texture coordinates run 0 … hrepeat and
// 0 … vrepeat over each face, from its top-left corner.
void BlockTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);
// Round about the z axis within the box, from z1 to z2.
void CylinderTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);
// Its base at z1, its tip at the middle of z2.
void ConeTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);
void EllipsoidTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);
// Upright from (x1, y1, z1) to (x2, y2, z2); its front is on the right going
// from the first corner to the second (seen from above, z up, with z1 < z2).
void WallTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);
// Level in x, sloping from z1 at y1 to z2 at y2; facing up when
// x1 < x2 and y1 < y2.
void FloorTriangles(const RBox& box, const RShapeLook& look, std::vector<Vertex3D>& out);

// --- Models ----------------------------------------------------------------------

// What a model records: each call of a d3d_model_ function that adds to it,
// as its command number and up to ten arguments. Saving writes the
// commands; loading plays them back.
enum class ModelCommand : int32_t {
  kBegin = 0, kEnd, kVertex, kVertexColour, kVertexTexture, kVertexTextureColour, kVertexNormal,
  kVertexNormalColour, kVertexNormalTexture, kVertexNormalTextureColour, kBlock, kCylinder, kCone, kEllipsoid,
  kWall, kFloor,
};
constexpr int32_t kModelCommandCount = 16;
constexpr int32_t kModelArguments = 10;
// How many arguments each command uses.
int32_t ModelCommandArguments(ModelCommand command);

struct RModelCommand {
  ModelCommand command = ModelCommand::kBegin;
  double args[kModelArguments] = {};
};

// A run of a model's vertices drawn as one primitive kind.
struct RModelPart {
  int32_t kind = 4;
  TexelUnits units = TexelUnits::kTexture;
  uint32_t first = 0, count = 0;
};

// Limits that keep a model (and a model file) within memory.
constexpr size_t kModelVertexLimit = 2'000'000;
constexpr size_t kModelCommandLimit = 500'000;
constexpr uintmax_t kModelFileLimit = 64u << 20;

class C3DModel {
 public:
  // Records a command and adds its vertices; false (nothing kept) when the
  // model would grow past its limits.
  bool Add(const RModelCommand& command);
  void Clear();
  const std::vector<RModelCommand>& Commands() const { return commands_; }
  const std::vector<Vertex3D>& Vertices() const { return vertices_; }
  const std::vector<RModelPart>& Parts() const { return parts_; }

  // The model's vertex buffer, made again after changes; 0 when the model is empty.
  platform::MeshId Mesh(CGraphics& graphics);
  void FreeMesh(CGraphics& graphics);

 private:
  void AddPart(int32_t kind, TexelUnits units, size_t first);

  std::vector<RModelCommand> commands_;
  std::vector<Vertex3D> vertices_;
  std::vector<RModelPart> parts_;
  int32_t open_kind_ = 0;  // the primitive being recorded; 0 for none
  size_t open_first_ = 0;
  platform::MeshId mesh_ = 0;
  bool changed_ = true;
};

// The text form: the line "100", the line with the number of commands, then
// one line per command: its number and ten arguments, separated by blanks.
std::string ModelText(const C3DModel& model);
// Reads the text form into `model` (replacing what it held); on failure
// the model is unchanged and `error` says what is wrong and on which line.
bool ReadModelText(std::string_view text, C3DModel& model, std::string& error);

// --- The family's state ------------------------------------------------------------

constexpr size_t kTransformStackLimit = 256;
constexpr size_t kPrimitive3DVertexLimit = 65536;

struct RPrimitive3D {
  int32_t kind = 0;  // 0: none begun
  int32_t texture = -1;
  std::vector<Vertex3D> vertices;
};

class C3DState {
 public:
  std::vector<Matrix4> transform_stack;
  RPrimitive3D primitive;
  // Models by index; a destroyed one leaves an empty slot, taken again first.
  std::vector<std::unique_ptr<C3DModel>> models;

  C3DModel* Model(int32_t index) const;
  int32_t AddModel();
};

// The state of a runtime's 3D functions, made on first use.
C3DState& State3D(std::shared_ptr<C3DState>& slot);

}  // namespace brixel::graphics
