// Shapes, models and the state of the 3D functions; see Graphics_3D.h.
#include "graphics/Graphics_3D.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

#include "graphics/Graphics_Colour.h"

namespace brixel::graphics {
namespace {

// One full turn in radians.
constexpr double kTurn = 2 * std::numbers::pi;

struct RPoint3 {
  double x = 0, y = 0, z = 0;
};
RPoint3 Minus(RPoint3 a, RPoint3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RPoint3 Cross(RPoint3 a, RPoint3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(RPoint3 a, RPoint3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged, so degenerate shapes get a zero normal rather than NaNs.
RPoint3 Unit(RPoint3 v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? RPoint3{v.x / length, v.y / length, v.z / length} : v;
}

// Fields go in Vertex3D order: position, normal, colour, then u and v, each narrowed to float.
Vertex3D MakeVertex(RPoint3 p, RPoint3 n, double u, double v, uint32_t argb) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), static_cast<float>(n.x),
          static_cast<float>(n.y), static_cast<float>(n.z), argb, static_cast<float>(u), static_cast<float>(v)};
}

struct RCorner {
  RPoint3 p;
  double u = 0, v = 0;
};

// A flat quad whose corners go round clockwise as seen from its front:
// two triangles, each vertex with the front's normal.
void AddQuad(const RCorner (&c)[4], uint32_t argb, std::vector<Vertex3D>& out) {
  // The normal is edge 0→1 crossed with edge 0→3; the quad splits along diagonal 0–2 into
  // triangles 0,1,2 and 0,2,3.
  const RPoint3 n = Unit(Cross(Minus(c[1].p, c[0].p), Minus(c[3].p, c[0].p)));
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(MakeVertex(c[i].p, n, c[i].u, c[i].v, argb));
}

// A triangle of a round shape, turned so that its front faces `outward`;
// each corner keeps its own normal.
void AddTriangle(Vertex3D a, Vertex3D b, Vertex3D c, RPoint3 outward, std::vector<Vertex3D>& out) {
  const RPoint3 pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, pc{c.x, c.y, c.z};
  // When the winding's normal points against outward, b and c swap so every triangle keeps one
  // winding as seen from outside; a dot of 0 keeps the order.
  if (Dot(Cross(Minus(pb, pa), Minus(pc, pa)), outward) < 0) std::swap(b, c);
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// Steps are kept to kMinSteps … kMaxSteps.
int32_t Steps(const RShapeLook& look) { return std::clamp(look.steps, kMinSteps, kMaxSteps); }

// The middle of a box's ground plan and its radii (signed as the corners go).
struct RRound {
  // Signed: x1 10 and x2 4 give cx 7 and rx -3, so the rim is walked the other way round.
  double cx, cy, rx, ry;
  // From the axis out to (x, y), as an ellipse's normal goes there.
  RPoint3 Outward(double x, double y) const {
    // The gradient of the ellipse, not yet unit: with rx 2 and ry 1, the point (cx+2, cy) gives
    // (0.5, 0) and (cx, cy+1) gives (0, 1); a zero radius gives 0 on that axis.
    return {rx != 0 ? (x - cx) / (rx * rx) : 0, ry != 0 ? (y - cy) / (ry * ry) : 0, 0};
  }
};
RRound RoundOf(const RBox& b) { return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, (b.x2 - b.x1) / 2, (b.y2 - b.y1) / 2}; }

// A closed end of a cylinder or cone: a fan of the rim at height z, its
// front up or down.
void AddEnd(const RRound& r, double z, double facing_z, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const int32_t steps = Steps(look);
  const RPoint3 facing{0, 0, facing_z};
  const auto rim = [&](int32_t i) {
    // Index steps lands on angle kTurn, the same point as 0, which closes the fan; u and v map cos
    // and sin from -1 … 1 onto 0 … hrepeat and 0 … vrepeat.
    const double a = kTurn * i / steps, c = std::cos(a), s = std::sin(a);
    return MakeVertex({r.cx + r.rx * c, r.cy + r.ry * s, z}, facing, look.hrepeat * (c + 1) / 2,
                      look.vrepeat * (s + 1) / 2, look.argb);
  };
  // The centre sits at half of each repeat, the middle of the mapped texture.
  const Vertex3D centre = MakeVertex({r.cx, r.cy, z}, facing, look.hrepeat / 2, look.vrepeat / 2, look.argb);
  for (int32_t i = 0; i < steps; ++i) AddTriangle(centre, rim(i), rim(i + 1), facing, out);
}

}  // namespace

void BlockTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const double h = look.hrepeat, v = look.vrepeat;
  const auto face = [&](RPoint3 tl, RPoint3 tr, RPoint3 br, RPoint3 bl) {
    // Each face shows the texture hrepeat by vrepeat times from its top-left corner.
    const RCorner corners[4] = {{tl, 0, 0}, {tr, h, 0}, {br, h, v}, {bl, 0, v}};
    AddQuad(corners, look.argb, out);
  };
  // Each face from outside, top-left corner first; sides stand with z up.
  face({b.x2, b.y1, b.z2}, {b.x1, b.y1, b.z2}, {b.x1, b.y1, b.z1}, {b.x2, b.y1, b.z1});  // y1 side
  face({b.x1, b.y2, b.z2}, {b.x2, b.y2, b.z2}, {b.x2, b.y2, b.z1}, {b.x1, b.y2, b.z1});  // y2 side
  face({b.x1, b.y1, b.z2}, {b.x1, b.y2, b.z2}, {b.x1, b.y2, b.z1}, {b.x1, b.y1, b.z1});  // x1 side
  face({b.x2, b.y2, b.z2}, {b.x2, b.y1, b.z2}, {b.x2, b.y1, b.z1}, {b.x2, b.y2, b.z1});  // x2 side
  face({b.x1, b.y1, b.z2}, {b.x2, b.y1, b.z2}, {b.x2, b.y2, b.z2}, {b.x1, b.y2, b.z2});  // top
  face({b.x1, b.y2, b.z1}, {b.x2, b.y2, b.z1}, {b.x2, b.y1, b.z1}, {b.x1, b.y1, b.z1});  // bottom
}

void CylinderTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const RRound r = RoundOf(b);
  const int32_t steps = Steps(look);
  // Top and bottom are taken by value, so z1 and z2 may come in either order.
  const double top = std::max(b.z1, b.z2), bottom = std::min(b.z1, b.z2);
  const auto rim = [&](int32_t i, double z) {
    const double a = kTurn * i / steps, x = r.cx + r.rx * std::cos(a), y = r.cy + r.ry * std::sin(a);
    // u runs 0 … hrepeat round the rim, so the seam vertex at i = steps has u hrepeat, not 0; v is
    // 0 at the top and vrepeat at the bottom.
    return MakeVertex({x, y, z}, Unit(r.Outward(x, y)), look.hrepeat * i / steps, z == top ? 0 : look.vrepeat,
                      look.argb);
  };
  for (int32_t i = 0; i < steps; ++i) {
    // The slice's middle angle orients both of its triangles.
    const double a = kTurn * (i + 0.5) / steps;
    const RPoint3 outward = r.Outward(r.cx + r.rx * std::cos(a), r.cy + r.ry * std::sin(a));
    AddTriangle(rim(i, top), rim(i + 1, top), rim(i + 1, bottom), outward, out);
    AddTriangle(rim(i, top), rim(i + 1, bottom), rim(i, bottom), outward, out);
  }
  if (look.closed) {
    // Ends face up at the top and down at the bottom.
    AddEnd(r, top, 1, look, out);
    AddEnd(r, bottom, -1, look, out);
  }
}

void ConeTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const RRound r = RoundOf(b);
  const int32_t steps = Steps(look);
  // up is -1 when z2 lies below z1, turning the tip, the slope normals and the base around.
  const double height = b.z2 - b.z1, up = height < 0 ? -1 : 1;
  // One radius for the slope, the geometric mean: rx 4 and ry 1 give 2.
  const double radius = std::sqrt(std::fabs(r.rx * r.ry));
  // Across the slope: out by the height, along the tip's way by the radius.
  const auto slope = [&](double x, double y) {
    const RPoint3 radial = Unit(r.Outward(x, y));
    // (height, radius) is at right angles to the slope line (-radius, height) in the radial plane:
    // radius 2 and height 6 give 6 outward and 2 toward the tip's side, before Unit.
    return RPoint3{radial.x * std::fabs(height), radial.y * std::fabs(height), up * radius};
  };
  const auto rim = [&](double k) {
    const double a = kTurn * k / steps, x = r.cx + r.rx * std::cos(a), y = r.cy + r.ry * std::sin(a);
    return MakeVertex({x, y, b.z1}, Unit(slope(x, y)), look.hrepeat * k / steps, look.vrepeat, look.argb);
  };
  for (int32_t i = 0; i < steps; ++i) {
    // The tip starts as a rim vertex half a step along, so it takes the slice's middle normal and
    // u, and is then moved to the apex with v 0.
    Vertex3D tip = rim(i + 0.5);
    tip.x = static_cast<float>(r.cx), tip.y = static_cast<float>(r.cy), tip.z = static_cast<float>(b.z2);
    tip.v = 0;
    const double a = kTurn * (i + 0.5) / steps;
    AddTriangle(tip, rim(i), rim(i + 1), slope(r.cx + r.rx * std::cos(a), r.cy + r.ry * std::sin(a)), out);
  }
  // The base faces away from the tip.
  if (look.closed) AddEnd(r, b.z1, -up, look, out);
}

void EllipsoidTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const RRound r = RoundOf(b);
  const double cz = (b.z1 + b.z2) / 2, rz = (b.z2 - b.z1) / 2;
  // Half as many rings as steps, at least 2: 24 steps give 12 rings.
  const int32_t steps = Steps(look), rings = std::max(2, steps / 2);
  const auto outward = [&](double x, double y, double z) {
    RPoint3 n = r.Outward(x, y);
    n.z = rz != 0 ? (z - cz) / (rz * rz) : 0;
    return n;
  };
  const auto point = [&](int32_t i, int32_t ring) {
    // lat 0 is the z2 pole when rz is positive and lat pi the other; lon goes round as in the
    // cylinder.
    const double lon = kTurn * i / steps, lat = std::numbers::pi * ring / rings;
    const double x = r.cx + r.rx * std::cos(lon) * std::sin(lat), y = r.cy + r.ry * std::sin(lon) * std::sin(lat);
    const double z = cz + rz * std::cos(lat);
    return MakeVertex({x, y, z}, Unit(outward(x, y, z)), look.hrepeat * i / steps, look.vrepeat * ring / rings,
                      look.argb);
  };
  for (int32_t ring = 0; ring < rings; ++ring) {
    for (int32_t i = 0; i < steps; ++i) {
      const Vertex3D a = point(i, ring), b1 = point(i + 1, ring), c = point(i + 1, ring + 1), d = point(i, ring + 1);
      // The normal at the quad's diagonal midpoint orients both of its triangles.
      const RPoint3 middle = outward((a.x + c.x) / 2.0, (a.y + c.y) / 2.0, (a.z + c.z) / 2.0);
      // The rings at the poles are points: one triangle there.
      if (ring > 0) AddTriangle(a, b1, c, middle, out);
      if (ring < rings - 1) AddTriangle(a, c, d, middle, out);
    }
  }
}

// An upright quad from (x1, y1) to (x2, y2), z2 along the top and z1 along the bottom; its front
// follows from that corner order.
void WallTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const double h = look.hrepeat, v = look.vrepeat;
  const RCorner corners[4] = {{{b.x1, b.y1, b.z2}, 0, 0},
                              {{b.x2, b.y2, b.z2}, h, 0},
                              {{b.x2, b.y2, b.z1}, h, v},
                              {{b.x1, b.y1, b.z1}, 0, v}};
  AddQuad(corners, look.argb, out);
}

// z1 along the y1 edge and z2 along the y2 edge, so a floor can slope.
void FloorTriangles(const RBox& b, const RShapeLook& look, std::vector<Vertex3D>& out) {
  const double h = look.hrepeat, v = look.vrepeat;
  const RCorner corners[4] = {{{b.x1, b.y1, b.z1}, 0, 0},
                              {{b.x2, b.y1, b.z1}, h, 0},
                              {{b.x2, b.y2, b.z2}, h, v},
                              {{b.x1, b.y2, b.z2}, 0, v}};
  AddQuad(corners, look.argb, out);
}

// --- Models --------------------------------------------------------------------------

int32_t ModelCommandArguments(ModelCommand command) {
  // Counts in ModelCommand order; an index outside the table gives 0.
  static constexpr int32_t kArguments[kModelCommandCount] = {1, 0, 3, 5, 5, 7, 6, 8, 8, 10, 8, 10, 10, 9, 8, 8};
  const auto index = static_cast<int32_t>(command);
  return index >= 0 && index < kModelCommandCount ? kArguments[index] : 0;
}

namespace {

// The vertex of a vertex command: position, then (by kind) normal, texture
// coordinates and colour with alpha; white and opaque without colour.
Vertex3D CommandVertex(const RModelCommand& c) {
  const double* a = c.args;
  const bool normal = c.command >= ModelCommand::kVertexNormal;
  // kind is the offset from kVertex modulo 4: 1 colour, 2 texture, 3 both, 0 neither.
  const int kind = (static_cast<int>(c.command) - static_cast<int>(ModelCommand::kVertex)) % 4;
  const bool texture = kind == 2 || kind == 3, colour = kind == 1 || kind == 3;
  // Example: a normal, textured, coloured vertex reads position 0–2, normal 3–5, u and v 6–7,
  // colour 8 and alpha 9.
  int next = 3;
  RPoint3 n{};
  if (normal) {
    n = {a[3], a[4], a[5]};
    next = 6;
  }
  double u = 0, v = 0;
  if (texture) {
    u = a[next];
    v = a[next + 1];
    next += 2;
  }
  // The colour is clamped to ±2e9 before rounding so the int32 conversion stays in range.
  const uint32_t argb = colour ? ColourToArgb(static_cast<int32_t>(std::nearbyint(std::clamp(a[next], -2e9, 2e9))),
                                              a[next + 1])
                               : 0xFFFFFFFF;
  return MakeVertex({a[0], a[1], a[2]}, n, u, v, argb);
}

RBox CommandBox(const RModelCommand& c) {
  return {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]};
}

// The same clamp-then-round as for colours.
int32_t Rounded(double value) { return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2e9, 2e9))); }

}  // namespace

void C3DModel::AddPart(int32_t kind, TexelUnits units, size_t first) {
  // A part is made only when vertices were added since first.
  const auto count = static_cast<uint32_t>(vertices_.size() - first);
  if (count == 0) return;
  // Triangle lists of the same units draw as one.
  if (kind == 4 && !parts_.empty() && parts_.back().kind == 4 && parts_.back().units == units &&
      parts_.back().first + parts_.back().count == first) {
    // Example: two blocks in a row give parts at 0 with 36 vertices and at 36 with 36, merged into
    // one of 72.
    parts_.back().count += count;
    return;
  }
  parts_.push_back({kind, units, static_cast<uint32_t>(first), count});
}

bool C3DModel::Add(const RModelCommand& c) {
  // The limit is checked before anything changes; a refused command leaves the model as it was.
  if (commands_.size() >= kModelCommandLimit) return false;
  std::vector<Vertex3D> shape;
  // The look's first two fields come from arguments 6 and 7 for every shape.
  RShapeLook look{c.args[6], c.args[7]};
  switch (c.command) {
    case ModelCommand::kBegin: {
      // A begin while a primitive is open closes the open one first.
      if (open_kind_ != 0) AddPart(open_kind_, TexelUnits::kTexture, open_first_);
      const int32_t kind = Rounded(c.args[0]);
      // Kinds outside 1 … 6 open nothing, so the vertices that follow are dropped.
      open_kind_ = kind >= 1 && kind <= 6 ? kind : 0;
      open_first_ = vertices_.size();
      break;
    }
    case ModelCommand::kEnd:
      if (open_kind_ != 0) AddPart(open_kind_, TexelUnits::kTexture, open_first_);
      open_kind_ = 0;
      break;
    case ModelCommand::kBlock: BlockTriangles(CommandBox(c), look, shape); break;
    case ModelCommand::kCylinder:
    case ModelCommand::kCone:
      look.closed = c.args[8] >= 0.5;
      look.steps = Rounded(c.args[9]);
      (c.command == ModelCommand::kCylinder ? CylinderTriangles : ConeTriangles)(CommandBox(c), look, shape);
      break;
    case ModelCommand::kEllipsoid:
      look.steps = Rounded(c.args[8]);
      EllipsoidTriangles(CommandBox(c), look, shape);
      break;
    case ModelCommand::kWall: WallTriangles(CommandBox(c), look, shape); break;
    case ModelCommand::kFloor: FloorTriangles(CommandBox(c), look, shape); break;
    default:  // a vertex: kept only inside a primitive
      // Such a vertex is accepted but neither stored nor recorded, so ModelText does not write it.
      if (open_kind_ == 0) return true;
      if (vertices_.size() >= kModelVertexLimit) return false;
      vertices_.push_back(CommandVertex(c));
      break;
  }
  if (!shape.empty()) {
    // Too many vertices refuses the whole shape before any of it is added.
    if (vertices_.size() + shape.size() > kModelVertexLimit) return false;
    // A shape inside an open primitive ends that part first and starts it again after.
    if (open_kind_ != 0) AddPart(open_kind_, TexelUnits::kTexture, open_first_);
    const size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), shape.begin(), shape.end());
    // Shapes form triangle lists (kind 4) in image units, unlike primitive parts in texture units.
    AddPart(4, TexelUnits::kImage, first);
    // The open primitive resumes after the shape, so its earlier vertices stay in their own part.
    open_first_ = vertices_.size();
  }
  // Only commands that got here are recorded and mark the mesh for rebuilding.
  commands_.push_back(c);
  changed_ = true;
  return true;
}

void C3DModel::Clear() {
  commands_.clear();
  vertices_.clear();
  parts_.clear();
  open_kind_ = 0;
  open_first_ = 0;
  changed_ = true;
}

platform::MeshId C3DModel::Mesh(CGraphics& graphics) {
  // The mesh is rebuilt lazily on the first call after a change; an empty model leaves mesh_ at 0.
  if (changed_) {
    FreeMesh(graphics);
    changed_ = false;
    if (!vertices_.empty()) mesh_ = graphics.CreateMesh(vertices_);
  }
  return mesh_;
}

void C3DModel::FreeMesh(CGraphics& graphics) {
  graphics.FreeMesh(mesh_);
  mesh_ = 0;
  // Marking changed makes the next Mesh call build the mesh again.
  changed_ = true;
}

std::string ModelText(const C3DModel& model) {
  std::ostringstream text;
  // 17 significant digits let each double read back as the same value.
  text.precision(17);
  // Header 100, then the command count; each line is the command number and all kModelArguments
  // arguments, used or not.
  text << "100\n" << model.Commands().size() << "\n";
  for (const RModelCommand& c : model.Commands()) {
    text << static_cast<int32_t>(c.command);
    for (double a : c.args) text << ' ' << a;
    text << '\n';
  }
  return text.str();
}

namespace {

// Splits off the next blank-separated word of a line.
std::string_view NextWord(std::string_view& line) {
  // Separators are space, tab and CR: "  12 3" gives "12" and leaves " 3" in line.
  const size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  const size_t end = line.find_first_of(" \t\r", start);
  const std::string_view word = line.substr(start, end == std::string_view::npos ? end : end - start);
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return word;
}

std::optional<double> Number(std::string_view word) {
  if (word.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a finite number: "1.5x", "inf" and "nan" are refused.
  if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool ReadModelText(std::string_view text, C3DModel& model, std::string& error) {
  size_t line_number = 0;
  const auto next_line = [&]() -> std::optional<std::string_view> {
    if (text.empty()) return std::nullopt;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    return line;
  };
  const auto fail = [&](const std::string& what) {
    // Errors name the line just read, counting from 1.
    error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  auto line = next_line();
  if (!line) return fail("the file is empty");
  std::string_view words = *line;
  if (Number(NextWord(words)) != 100.0) return fail("this is not a model file (the first line is not 100)");
  line = next_line();
  words = line ? *line : std::string_view{};
  const std::optional<double> count = Number(NextWord(words));
  if (!count || *count < 0 || *count != std::floor(*count)) return fail("the number of commands is missing");
  if (*count > static_cast<double>(kModelCommandLimit)) return fail("the model has too many commands");
  // Commands are first loaded into a separate model, so a failure leaves model untouched.
  C3DModel loaded;
  for (int64_t i = 0; i < static_cast<int64_t>(*count); ++i) {
    line = next_line();
    if (!line) return fail("the file ends before its last command");
    words = *line;
    const std::optional<double> number = Number(NextWord(words));
    if (!number || *number < 0 || *number >= kModelCommandCount || *number != std::floor(*number))
      return fail("unknown command");
    RModelCommand command;
    command.command = static_cast<ModelCommand>(static_cast<int32_t>(*number));
    const int32_t needed = ModelCommandArguments(command.command);
    for (int32_t a = 0; a < kModelArguments; ++a) {
      const std::string_view word = NextWord(words);
      // Example: a command needing 3 arguments with only 2 written fails with "argument 3 is not a
      // number".
      if (word.empty() && a >= needed) break;  // unused arguments may be left out
      const std::optional<double> value = Number(word);
      if (!value) return fail("argument " + std::to_string(a + 1) + " is not a number");
      command.args[a] = *value;
    }
    if (!loaded.Add(command)) return fail("the model is too large");
  }
  model.Clear();
  // The same commands fitted into an empty model, so replaying them after Clear rebuilds the same
  // content.
  for (const RModelCommand& command : loaded.Commands()) model.Add(command);
  return true;
}

// --- State ---------------------------------------------------------------------------

C3DModel* C3DState::Model(int32_t index) const {
  // nullptr for an index out of range or a freed slot.
  if (index < 0 || static_cast<size_t>(index) >= models.size()) return nullptr;
  return models[static_cast<size_t>(index)].get();
}

int32_t C3DState::AddModel() {
  // The first empty slot is reused, so a freed model's index can be given out again.
  for (size_t i = 0; i < models.size(); ++i) {
    if (!models[i]) {
      models[i] = std::make_unique<C3DModel>();
      return static_cast<int32_t>(i);
    }
  }
  models.push_back(std::make_unique<C3DModel>());
  return static_cast<int32_t>(models.size() - 1);
}

C3DState& State3D(std::shared_ptr<C3DState>& slot) {
  // The state is made on first use and then shared through the slot.
  if (!slot) slot = std::make_shared<C3DState>();
  return *slot;
}

}  // namespace brixel::graphics
