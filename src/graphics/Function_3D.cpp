// The 3D functions of the game language (d3d_): 3D mode and its states,
// primitives and shapes, projections, the world transform and its stack,
// lights and fog, and models. They draw through the rendering layer like
// the drawing functions; docs/3d.md describes the design.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "code/Function_Main.h"
#include "graphics/Function_Graphics_Internal.h"
#include "graphics/Graphics_3D.h"
#include "platform/Platform_WriteFile.h"
#include "system/File_Name.h"
#include "system/Secure_Mode.h"

namespace brixel::graphics {
namespace {

using code::RFunctionCall;
using code::RFunctionHandler;
using detail::Colour;
using detail::Flag;

// The handler runs with the game's drawing state and the family's state.
template <void (*Body)(RFunctionCall&, CDrawing&, C3DState&)>
void Drawn3D(RFunctionCall& call) {
  // When the runtime has no world, or the world has no drawing state, the body is skipped entirely
  // and nothing is reported.
  if (call.runtime.world && call.runtime.world->drawing)
    Body(call, *call.runtime.world->drawing, State3D(call.runtime.d3d));
}

// Models are built and saved whether or not anything is drawn.
template <void (*Body)(RFunctionCall&, C3DState&)>
void Stated(RFunctionCall& call) {
  // Unlike Drawn3D, this needs no world or drawing state, so models can be made, filled, loaded
  // and saved at any time.
  Body(call, State3D(call.runtime.d3d));
}

// This is the colour that vertices without their own colour, and all shapes, take: the current
// drawing colour with its alpha.
uint32_t DrawingArgb(const CDrawing& d) { return ColourToArgb(d.colour, d.alpha); }

// --- Mode and states -------------------------------------------------------------------

void Start(RFunctionCall&, CDrawing& d, C3DState&) {
  // Each start sets hidden-surface removal and perspective on and culling off before entering 3D
  // mode. A game therefore begins 3D from the same states whatever it set earlier.
  d.graphics.SetHiddenSurface(true);
  d.graphics.SetCulling(false);
  d.graphics.SetPerspective(true);
  d.graphics.Set3DMode(true);
}
// Ending only leaves 3D mode; the other states keep what was last set.
void End(RFunctionCall&, CDrawing& d, C3DState&) { d.graphics.Set3DMode(false); }
void SetPerspective(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetPerspective(Flag(call, 0)); }
void SetHidden(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetHiddenSurface(Flag(call, 0)); }
void SetDepth(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetDepth(call.Real(0)); }
void SetLighting(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetLighting(Flag(call, 0)); }
void SetShading(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetShading(Flag(call, 0)); }
void SetCulling(RFunctionCall& call, CDrawing& d, C3DState&) { d.graphics.SetCulling(Flag(call, 0)); }
void SetFog(RFunctionCall& call, CDrawing& d, C3DState&) {
  // Only the low 24 bits of the colour are kept. The two reals follow in the order of the
  // arguments.
  d.graphics.SetFog({Flag(call, 0), Colour(call, 1) & 0xFFFFFF, call.Real(2), call.Real(3)});
}

// --- Primitives ----------------------------------------------------------------------------

void PrimitiveBegin(RFunctionCall& call, CDrawing&, C3DState& s) {
  // A kind of 0 means that no primitive is open, which Vertex checks. Texture -1 means none.
  // Starting anew drops any vertices of a primitive that was never ended.
  s.primitive = {call.Int(0), -1, {}};
}
void PrimitiveBeginTexture(RFunctionCall& call, CDrawing&, C3DState& s) {
  s.primitive = {call.Int(0), call.Int(1), {}};
}
// Primitives use texture units, while shapes use image units. Whatever was collected is drawn,
// even an empty list.
void PrimitiveEnd(RFunctionCall&, CDrawing& d, C3DState& s) {
  d.graphics.Draw3D(s.primitive.kind, s.primitive.texture, TexelUnits::kTexture, s.primitive.vertices);
  // After the reset, vertices are ignored until the next begin.
  s.primitive = {};
}

// What the vertex functions give after x, y, z.
enum VertexParts : int { kPlain = 0, kNormal = 1, kTexture = 2, kColour = 4 };

// `Parts` is a mask of VertexParts that says which optional argument groups follow x, y and z.
template <int Parts>
void Vertex(RFunctionCall& call, CDrawing& d, C3DState& s) {
  // Vertices outside a begin/end pair, or beyond kPrimitive3DVertexLimit, are dropped without a
  // report.
  if (s.primitive.kind == 0 || s.primitive.vertices.size() >= kPrimitive3DVertexLimit) return;
  Vertex3D v{static_cast<float>(call.Real(0)), static_cast<float>(call.Real(1)), static_cast<float>(call.Real(2))};
  // `next` is the argument after the groups read so far. For d3d_vertex_normal_texture_color, the
  // normal is arguments 3 to 5, u and v are 6 and 7, and the colour and alpha are 8 and 9. For
  // d3d_vertex_texture_color, u and v are 3 and 4, and the colour and alpha are 5 and 6.
  int next = 3;
  if (Parts & kNormal) {
    v.nx = static_cast<float>(call.Real(3)), v.ny = static_cast<float>(call.Real(4));
    v.nz = static_cast<float>(call.Real(5));
    next = 6;
  }
  if (Parts & kTexture) {
    v.u = static_cast<float>(call.Real(next)), v.v = static_cast<float>(call.Real(next + 1));
    next += 2;
  }
  // A given colour is cut to 24 bits and joined with the alpha in the following argument. Without
  // the colour part, the drawing colour and alpha are used.
  v.argb = Parts & kColour ? ColourToArgb(Colour(call, next) & 0xFFFFFF, call.Real(next + 1)) : DrawingArgb(d);
  s.primitive.vertices.push_back(v);
}

// --- Shapes --------------------------------------------------------------------------------

RBox Box(const RFunctionCall& call, int first) {
  // The six reals from `first` on, in argument order.
  return {call.Real(first), call.Real(first + 1), call.Real(first + 2),
          call.Real(first + 3), call.Real(first + 4), call.Real(first + 5)};
}

using ShapeBuilder = void (*)(const RBox&, const RShapeLook&, std::vector<Vertex3D>&);

// d3d_draw_*: x1, y1, z1, x2, y2, z2, texture, hrepeat, vrepeat, then for
// cylinders and cones closed and steps, for ellipsoids steps.
template <ShapeBuilder Build, int Extra>
void DrawShape(RFunctionCall& call, CDrawing& d, C3DState&) {
  // Arguments 7 and 8 are the repeats. With Extra 2, closed is argument 9 and steps is argument
  // 10; with Extra 1, steps is argument 9; with Extra 0, neither is read.
  RShapeLook look{call.Real(7), call.Real(8), DrawingArgb(d)};
  if (Extra == 2) {
    look.closed = Flag(call, 9);
    look.steps = call.Int(10);
  } else if (Extra == 1) {
    look.steps = call.Int(9);
  }
  std::vector<Vertex3D> vertices;
  Build(Box(call, 0), look, vertices);
  // Argument 6 is the texture. Shape coordinates are in image units, unlike primitives.
  d.graphics.Draw3D(4, call.Int(6), TexelUnits::kImage, vertices);
}

// --- Projections -----------------------------------------------------------------------------

Vector3 Point(const RFunctionCall& call, int first) {
  return {call.Real(first), call.Real(first + 1), call.Real(first + 2)};
}

void SetProjection(RFunctionCall& call, CDrawing& d, C3DState&) {
  // Three points are taken from arguments 0 to 8. The aspect is not given, so it comes from the
  // current projection.
  RCamera3D camera{Point(call, 0), Point(call, 3), Point(call, 6)};
  camera.aspect = d.graphics.ProjectionAspect();
  d.graphics.SetCamera(camera);
}

void SetProjectionExt(RFunctionCall& call, CDrawing& d, C3DState&) {
  const RCamera3D camera{Point(call, 0), Point(call, 3), Point(call, 6),
                         call.Real(9), call.Real(10), call.Real(11), call.Real(12)};
  // The tests are written negated so that a NaN fails each of them. For example, a NaN angle makes
  // the first test true and the camera is refused. The far distance must also be finite.
  if (!(camera.fov > 0 && camera.fov < 180) || !(camera.aspect > 0) || !(camera.near_plane > 0) ||
      !(camera.far_plane > camera.near_plane) || !std::isfinite(camera.far_plane)) {
    call.Error("Invalid projection: the angle must lie between 0 and 180, the aspect and the near distance "
               "must be above 0 and the far distance beyond the near one.");
    return;
  }
  d.graphics.SetCamera(camera);
}

template <AreaView Kind>
void SetProjectionArea(RFunctionCall& call, CDrawing& d, C3DState&) {
  // Five reals and the view kind chosen by the table entry.
  d.graphics.SetAreaProjection(call.Real(0), call.Real(1), call.Real(2), call.Real(3), call.Real(4), Kind);
}

// --- Transforms ---------------------------------------------------------------------------------

enum class Combine { kSet, kAdd };

template <Combine How>
void Transform(CDrawing& d, const Matrix4& m) {
  // kSet replaces the world transform. kAdd combines it as Multiply(current, m), so repeated adds
  // build on one another.
  d.graphics.SetWorldTransform(How == Combine::kSet ? m : Multiply(d.graphics.WorldTransform(), m));
}

// The world transform is replaced by a default-constructed Matrix4.
void SetIdentity(RFunctionCall&, CDrawing& d, C3DState&) { Transform<Combine::kSet>(d, Matrix4{}); }
template <Combine How>
void Translate(RFunctionCall& call, CDrawing& d, C3DState&) {
  Transform<How>(d, Translation(call.Real(0), call.Real(1), call.Real(2)));
}
template <Combine How>
void Scale(RFunctionCall& call, CDrawing& d, C3DState&) {
  Transform<How>(d, Scaling(call.Real(0), call.Real(1), call.Real(2)));
}
template <Combine How, int Axis>
void Rotate(RFunctionCall& call, CDrawing& d, C3DState&) {
  // Axis 0, 1 or 2 picks the unit vector along x, y or z; for example, Axis 1 gives (0, 1, 0).
  // Argument 0 is the angle.
  const Vector3 axis{Axis == 0 ? 1.0 : 0.0, Axis == 1 ? 1.0 : 0.0, Axis == 2 ? 1.0 : 0.0};
  Transform<How>(d, RotationAxis(axis, call.Real(0)));
}
template <Combine How>
void RotateAxis(RFunctionCall& call, CDrawing& d, C3DState&) {
  Transform<How>(d, RotationAxis(Point(call, 0), call.Real(3)));
}

constexpr const char* kStackEmpty = "The transform stack is empty.";

void StackClear(RFunctionCall&, CDrawing&, C3DState& s) { s.transform_stack.clear(); }
void StackEmpty(RFunctionCall& call, CDrawing&, C3DState& s) { call.result = s.transform_stack.empty() ? 1 : 0; }
void StackPush(RFunctionCall& call, CDrawing& d, C3DState& s) {
  // A push beyond kTransformStackLimit is refused with a report, and the stack and transform are
  // unchanged.
  if (s.transform_stack.size() >= kTransformStackLimit) {
    call.Error("The transform stack is full: it holds at most " + std::to_string(kTransformStackLimit) +
               " transforms.");
    return;
  }
  // A copy of the current world transform is saved.
  s.transform_stack.push_back(d.graphics.WorldTransform());
}
void StackPop(RFunctionCall& call, CDrawing& d, C3DState& s) {
  // Pop restores the top transform and removes it. Top restores it and keeps it. Discard removes
  // it without restoring. On an empty stack, each of them reports and changes nothing.
  if (s.transform_stack.empty()) return call.Error(kStackEmpty);
  d.graphics.SetWorldTransform(s.transform_stack.back());
  s.transform_stack.pop_back();
}
void StackTop(RFunctionCall& call, CDrawing& d, C3DState& s) {
  if (s.transform_stack.empty()) return call.Error(kStackEmpty);
  d.graphics.SetWorldTransform(s.transform_stack.back());
}
void StackDiscard(RFunctionCall& call, CDrawing&, C3DState& s) {
  if (s.transform_stack.empty()) return call.Error(kStackEmpty);
  s.transform_stack.pop_back();
}

// --- Lights --------------------------------------------------------------------------------------

platform::Light LightOf(platform::LightKind kind, Vector3 at, double range, int32_t colour) {
  platform::Light light;
  light.kind = kind;
  light.x = static_cast<float>(at.x), light.y = static_cast<float>(at.y), light.z = static_cast<float>(at.z);
  light.range = static_cast<float>(range);
  // Red is the low byte. For example, 0xFF8000 gives red 0, green 128/255 (about 0.502) and blue
  // 1.
  light.red = (colour & 0xFF) / 255.0f;
  light.green = ((colour >> 8) & 0xFF) / 255.0f;
  light.blue = ((colour >> 16) & 0xFF) / 255.0f;
  return light;
}

constexpr const char* kBadLight = "Light index must lie between 0 and 255.";

void LightDirection(RFunctionCall& call, CDrawing& d, C3DState&) {
  // A directional light takes its vector from arguments 1 to 3 and has range 0. A false answer
  // from DefineLight is reported as a bad index.
  if (!d.graphics.DefineLight(call.Int(0),
                              LightOf(platform::LightKind::Directional, Point(call, 1), 0, Colour(call, 4))))
    call.Error(kBadLight);
}
void LightPoint(RFunctionCall& call, CDrawing& d, C3DState&) {
  if (!d.graphics.DefineLight(call.Int(0),
                              LightOf(platform::LightKind::Point, Point(call, 1), call.Real(4), Colour(call, 5))))
    call.Error(kBadLight);
}
void LightEnable(RFunctionCall& call, CDrawing& d, C3DState&) {
  if (!d.graphics.EnableLight(call.Int(0), Flag(call, 1))) call.Error(kBadLight);
}

// --- Models --------------------------------------------------------------------------------------

constexpr const char* kNoModel = "Model does not exist.";

// A missing model is reported here, so callers only return on null.
C3DModel* ModelArgument(const RFunctionCall& call, const C3DState& s) {
  C3DModel* model = s.Model(call.Int(0));
  if (!model) call.Error(kNoModel);
  return model;
}

CGraphics* GraphicsOf(const RFunctionCall& call) {
  return call.runtime.world && call.runtime.world->drawing ? &call.runtime.world->drawing->graphics : nullptr;
}

// The result is the new model's index from AddModel.
void ModelCreate(RFunctionCall& call, C3DState& s) { call.result = s.AddModel(); }

void ModelDestroy(RFunctionCall& call, C3DState& s) {
  C3DModel* model = ModelArgument(call, s);
  if (!model) return;
  // The mesh is freed only when a drawing state exists. The slot is then emptied, not removed, so
  // the indexes of other models stay valid.
  if (CGraphics* graphics = GraphicsOf(call)) model->FreeMesh(*graphics);
  s.models[static_cast<size_t>(call.Int(0))].reset();
}

void ModelClear(RFunctionCall& call, C3DState& s) {
  if (C3DModel* model = ModelArgument(call, s)) model->Clear();
}

// The model's commands from a file; 1 on success. A file that is not a
// model, or is damaged, leaves the model as it was.
void ModelLoad(RFunctionCall& call, C3DState& s) {
  C3DModel* model = ModelArgument(call, s);
  if (!model) return;
  const std::string& name = call.Str(1);
  const std::filesystem::path path = system::ResolveGamePath(name);
  std::error_code error;
  // An empty resolved path is treated as a missing file, and file_size is not called for it.
  const uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, error);
  if (path.empty() || error) return call.Error("Model file " + name + " does not exist.");
  // The size is checked before anything is read.
  if (size > kModelFileLimit) return call.Error("Model file " + name + " is too large.");
  std::ifstream file(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string problem;
  // A failed stream, for example one that never opened, is reported. Reaching the end of the file
  // alone is not an error.
  if (!file.good() && !file.eof()) return call.Error("Model file " + name + " cannot be read.");
  if (!ReadModelText(text, *model, problem)) return call.Error("Model file " + name + " is damaged, " + problem + ".");
  call.result = 1;
}

void ModelSave(RFunctionCall& call, C3DState& s) {
  C3DModel* model = ModelArgument(call, s);
  if (!model) return;
  // When no path is given back, the call ends with no further report here.
  const auto path = system::WritePath(call, call.Str(1));
  if (!path) return;
  // The old file stays until the new one is complete.
  std::string reason;
  // An empty path is reported the same way as a failed write.
  if (path->empty() || !platform::ReplaceFile(*path, ModelText(*model), reason))
    return call.Error("Model file " + call.Str(1) + " cannot be written.");
  call.result = 1;
}

void ModelDraw(RFunctionCall& call, CDrawing& d, C3DState& s) {
  C3DModel* model = ModelArgument(call, s);
  if (!model) return;
  // Each part draws its own range of the one mesh with its own units. All parts are placed by a
  // translation to arguments 1 to 3 and textured with argument 4.
  const platform::MeshId mesh = model->Mesh(d.graphics);
  const Matrix4 placement = Translation(call.Real(1), call.Real(2), call.Real(3));
  for (const RModelPart& part : model->Parts())
    d.graphics.DrawMesh(mesh, part.kind, part.first, part.count, call.Int(4), part.units, placement);
}

// A model command from the arguments after the model's index.
template <ModelCommand Command>
void ModelAdd(RFunctionCall& call, C3DState& s) {
  C3DModel* model = ModelArgument(call, s);
  if (!model) return;
  RModelCommand command{Command, {}};
  // At most the command's own argument count is copied; extra arguments are ignored. Missing
  // trailing arguments keep the values the empty initialisation gave them. For example, a call
  // with count 3 copies only arguments 1 and 2.
  const int32_t count = std::min(ModelCommandArguments(Command), call.count - 1);
  for (int32_t a = 0; a < count; ++a) command.args[a] = call.Real(a + 1);
  // A false answer from Add leaves the model unchanged apart from what Add did, and is reported.
  if (!model->Add(command)) call.Error("The model is too large to add to.");
}

// Entries that draw or change render states go through Drawn3D. Model building and file input and
// output go through Stated, so they work without a drawing state. d3d_model_draw needs the
// graphics, so it goes through Drawn3D.
constexpr RFunctionHandler k3D[] = {
    {"d3d_start", Drawn3D<Start>},
    {"d3d_end", Drawn3D<End>},
    {"d3d_set_perspective", Drawn3D<SetPerspective>},
    {"d3d_set_hidden", Drawn3D<SetHidden>},
    {"d3d_set_depth", Drawn3D<SetDepth>},
    {"d3d_set_lighting", Drawn3D<SetLighting>},
    {"d3d_set_shading", Drawn3D<SetShading>},
    {"d3d_set_fog", Drawn3D<SetFog>},
    {"d3d_set_culling", Drawn3D<SetCulling>},
    {"d3d_primitive_begin", Drawn3D<PrimitiveBegin>},
    {"d3d_primitive_begin_texture", Drawn3D<PrimitiveBeginTexture>},
    {"d3d_primitive_end", Drawn3D<PrimitiveEnd>},
    {"d3d_vertex", Drawn3D<Vertex<kPlain>>},
    {"d3d_vertex_color", Drawn3D<Vertex<kColour>>},
    {"d3d_vertex_texture", Drawn3D<Vertex<kTexture>>},
    {"d3d_vertex_texture_color", Drawn3D<Vertex<kTexture | kColour>>},
    {"d3d_vertex_normal", Drawn3D<Vertex<kNormal>>},
    {"d3d_vertex_normal_color", Drawn3D<Vertex<kNormal | kColour>>},
    {"d3d_vertex_normal_texture", Drawn3D<Vertex<kNormal | kTexture>>},
    {"d3d_vertex_normal_texture_color", Drawn3D<Vertex<kNormal | kTexture | kColour>>},
    {"d3d_draw_block", Drawn3D<DrawShape<BlockTriangles, 0>>},
    {"d3d_draw_cylinder", Drawn3D<DrawShape<CylinderTriangles, 2>>},
    {"d3d_draw_cone", Drawn3D<DrawShape<ConeTriangles, 2>>},
    {"d3d_draw_ellipsoid", Drawn3D<DrawShape<EllipsoidTriangles, 1>>},
    {"d3d_draw_wall", Drawn3D<DrawShape<WallTriangles, 0>>},
    {"d3d_draw_floor", Drawn3D<DrawShape<FloorTriangles, 0>>},
    {"d3d_set_projection", Drawn3D<SetProjection>},
    {"d3d_set_projection_ext", Drawn3D<SetProjectionExt>},
    {"d3d_set_projection_ortho", Drawn3D<SetProjectionArea<AreaView::kOrthographic>>},
    {"d3d_set_projection_perspective", Drawn3D<SetProjectionArea<AreaView::kPerspective>>},
    {"d3d_transform_set_identity", Drawn3D<SetIdentity>},
    {"d3d_transform_set_translation", Drawn3D<Translate<Combine::kSet>>},
    {"d3d_transform_set_scaling", Drawn3D<Scale<Combine::kSet>>},
    {"d3d_transform_set_rotation_x", Drawn3D<Rotate<Combine::kSet, 0>>},
    {"d3d_transform_set_rotation_y", Drawn3D<Rotate<Combine::kSet, 1>>},
    {"d3d_transform_set_rotation_z", Drawn3D<Rotate<Combine::kSet, 2>>},
    {"d3d_transform_set_rotation_axis", Drawn3D<RotateAxis<Combine::kSet>>},
    {"d3d_transform_add_translation", Drawn3D<Translate<Combine::kAdd>>},
    {"d3d_transform_add_scaling", Drawn3D<Scale<Combine::kAdd>>},
    {"d3d_transform_add_rotation_x", Drawn3D<Rotate<Combine::kAdd, 0>>},
    {"d3d_transform_add_rotation_y", Drawn3D<Rotate<Combine::kAdd, 1>>},
    {"d3d_transform_add_rotation_z", Drawn3D<Rotate<Combine::kAdd, 2>>},
    {"d3d_transform_add_rotation_axis", Drawn3D<RotateAxis<Combine::kAdd>>},
    {"d3d_transform_stack_clear", Drawn3D<StackClear>},
    {"d3d_transform_stack_empty", Drawn3D<StackEmpty>},
    {"d3d_transform_stack_push", Drawn3D<StackPush>},
    {"d3d_transform_stack_pop", Drawn3D<StackPop>},
    {"d3d_transform_stack_top", Drawn3D<StackTop>},
    {"d3d_transform_stack_discard", Drawn3D<StackDiscard>},
    {"d3d_light_define_direction", Drawn3D<LightDirection>},
    {"d3d_light_define_point", Drawn3D<LightPoint>},
    {"d3d_light_enable", Drawn3D<LightEnable>},
    {"d3d_model_create", Stated<ModelCreate>},
    {"d3d_model_destroy", Stated<ModelDestroy>},
    {"d3d_model_clear", Stated<ModelClear>},
    {"d3d_model_load", Stated<ModelLoad>},
    {"d3d_model_save", Stated<ModelSave>},
    {"d3d_model_draw", Drawn3D<ModelDraw>},
    {"d3d_model_primitive_begin", Stated<ModelAdd<ModelCommand::kBegin>>},
    {"d3d_model_primitive_end", Stated<ModelAdd<ModelCommand::kEnd>>},
    {"d3d_model_vertex", Stated<ModelAdd<ModelCommand::kVertex>>},
    {"d3d_model_vertex_color", Stated<ModelAdd<ModelCommand::kVertexColour>>},
    {"d3d_model_vertex_texture", Stated<ModelAdd<ModelCommand::kVertexTexture>>},
    {"d3d_model_vertex_texture_color", Stated<ModelAdd<ModelCommand::kVertexTextureColour>>},
    {"d3d_model_vertex_normal", Stated<ModelAdd<ModelCommand::kVertexNormal>>},
    {"d3d_model_vertex_normal_color", Stated<ModelAdd<ModelCommand::kVertexNormalColour>>},
    {"d3d_model_vertex_normal_texture", Stated<ModelAdd<ModelCommand::kVertexNormalTexture>>},
    {"d3d_model_vertex_normal_texture_color", Stated<ModelAdd<ModelCommand::kVertexNormalTextureColour>>},
    {"d3d_model_block", Stated<ModelAdd<ModelCommand::kBlock>>},
    {"d3d_model_cylinder", Stated<ModelAdd<ModelCommand::kCylinder>>},
    {"d3d_model_cone", Stated<ModelAdd<ModelCommand::kCone>>},
    {"d3d_model_ellipsoid", Stated<ModelAdd<ModelCommand::kEllipsoid>>},
    {"d3d_model_wall", Stated<ModelAdd<ModelCommand::kWall>>},
    {"d3d_model_floor", Stated<ModelAdd<ModelCommand::kFloor>>},
};

}  // namespace
}  // namespace brixel::graphics

namespace brixel::code {

// The table is returned as a span over static storage, so it stays valid for the whole run.
std::span<const RFunctionHandler> D3DHandlers() { return graphics::k3D; }

}  // namespace brixel::code
