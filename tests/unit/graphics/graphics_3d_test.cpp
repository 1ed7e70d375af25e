// The 3D shapes, the model text form and the 3D matrices, without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Matrix.h"

namespace brixel::graphics {
namespace {

struct Centre {
  double x, y, z;
};

// Every triangle's corners go round clockwise seen from its front: the
// cross product of its edges points the way of its vertices' normals, and
// for a closed shape away from its middle.
void ExpectFacingOut(const std::vector<Vertex3D>& triangles, Centre centre, bool outward) {
  ASSERT_EQ(triangles.size() % 3, 0u);
  for (size_t t = 0; t < triangles.size(); t += 3) {
    const Vertex3D &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (std::fabs(nx) + std::fabs(ny) + std::fabs(nz) < 1e-9) continue;  // a pole's sliver
    const double mx = (a.x + b.x + c.x) / 3 - centre.x, my = (a.y + b.y + c.y) / 3 - centre.y,
                 mz = (a.z + b.z + c.z) / 3 - centre.z;
    const double away = nx * mx + ny * my + nz * mz;
    EXPECT_EQ(away > 0, outward) << "triangle " << t / 3;
    for (const Vertex3D* v : {&a, &b, &c}) EXPECT_GT(nx * v->nx + ny * v->ny + nz * v->nz, 0) << "triangle " << t / 3;
  }
}

TEST(Shapes3D, FrontsFaceOutwardsAndNormalsAgree) {
  const RBox box{0, 0, 0, 20, 10, 30};
  const Centre middle{10, 5, 15};
  const RShapeLook look{2, 3, 0xFFFFFFFF, 12, true};
  std::vector<Vertex3D> v;
  BlockTriangles(box, look, v);
  EXPECT_EQ(v.size(), 36u);
  ExpectFacingOut(v, middle, true);
  for (auto build : {CylinderTriangles, ConeTriangles, EllipsoidTriangles}) {
    v.clear();
    build(box, look, v);
    EXPECT_FALSE(v.empty());
    ExpectFacingOut(v, middle, true);
  }
  // Round shapes face outwards however the corners are given.
  v.clear();
  CylinderTriangles({20, 0, 30, 0, 10, 0}, look, v);
  ExpectFacingOut(v, middle, true);
  // A mirrored block looks inwards (a sky box).
  v.clear();
  BlockTriangles({20, 0, 0, 0, 10, 30}, look, v);
  ExpectFacingOut(v, middle, false);
}

TEST(Shapes3D, TexturesRepeatAcrossFacesAndStepsAreBounded) {
  std::vector<Vertex3D> v;
  FloorTriangles({0, 0, 0, 64, 32, 0}, {4, 2}, v);
  ASSERT_EQ(v.size(), 6u);
  float most_u = 0, most_v = 0;
  for (const Vertex3D& vertex : v) {
    most_u = std::max(most_u, vertex.u);
    most_v = std::max(most_v, vertex.v);
    EXPECT_FLOAT_EQ(vertex.nz, 1);  // x1 < x2, y1 < y2: facing up
  }
  EXPECT_FLOAT_EQ(most_u, 4);
  EXPECT_FLOAT_EQ(most_v, 2);
  // An open cylinder of 1000 steps has at most 128 segments of two triangles.
  v.clear();
  CylinderTriangles({0, 0, 0, 1, 1, 1}, {1, 1, 0xFFFFFFFF, 1000, false}, v);
  EXPECT_EQ(v.size(), 128u * 6);
  v.clear();
  CylinderTriangles({0, 0, 0, 1, 1, 1}, {1, 1, 0xFFFFFFFF, -5, false}, v);
  EXPECT_EQ(v.size(), 3u * 6);
}

TEST(Model3D, TextFormRoundTrips) {
  C3DModel model;
  ASSERT_TRUE(model.Add({ModelCommand::kBlock, {0, 0, 0, 1, 2, 3, 1, 1}}));
  ASSERT_TRUE(model.Add({ModelCommand::kBegin, {4}}));
  ASSERT_TRUE(model.Add({ModelCommand::kVertexNormalTextureColour, {1, 2, 3, 0, 0, 1, 0.5, 0.25, 255, 0.5}}));
  ASSERT_TRUE(model.Add({ModelCommand::kVertex, {0.1, 1e-7, -3}}));
  ASSERT_TRUE(model.Add({ModelCommand::kVertex, {4, 5, 6}}));
  ASSERT_TRUE(model.Add({ModelCommand::kEnd}));
  ASSERT_TRUE(model.Add({ModelCommand::kVertex, {9, 9, 9}}));  // outside a primitive: no vertex
  const std::string text = ModelText(model);
  C3DModel loaded;
  std::string error;
  ASSERT_TRUE(ReadModelText(text, loaded, error)) << error;
  EXPECT_EQ(ModelText(loaded), text);
  EXPECT_EQ(loaded.Vertices().size(), 36u + 3);
  // The block's triangles and the primitive are two parts.
  ASSERT_EQ(loaded.Parts().size(), 2u);
  EXPECT_EQ(loaded.Parts()[0].units, TexelUnits::kImage);
  EXPECT_EQ(loaded.Parts()[1].count, 3u);
  EXPECT_EQ(loaded.Vertices()[36].argb, 0x80FF0000u);
}

TEST(Model3D, DamagedFilesAreRefusedAndLeaveTheModel) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "line 0: the file is empty"},
      {"101\n0\n", "line 1: this is not a model file (the first line is not 100)"},
      {"100\n", "line 1: the number of commands is missing"},
      {"100\n-1\n", "line 2: the number of commands is missing"},
      {"100\n99999999\n", "line 2: the model has too many commands"},
      {"100\n2\n2 1 2 3\n", "line 3: the file ends before its last command"},
      {"100\n1\n16 1 2 3\n", "line 3: unknown command"},
      {"100\n1\n2.5 1 2 3\n", "line 3: unknown command"},
      {"100\n1\n2 1 x 3\n", "line 3: argument 2 is not a number"},
      {"100\n1\n2 1 2\n", "line 3: argument 3 is not a number"},
      {"100\n1\n2 1 2 nan\n", "line 3: argument 3 is not a number"},
      {"100\n1\n2 1 2 1e999\n", "line 3: argument 3 is not a number"},
  };
  for (const Case& c : cases) {
    C3DModel model;
    ASSERT_TRUE(model.Add({ModelCommand::kBlock, {0, 0, 0, 1, 1, 1, 1, 1}}));
    std::string error;
    EXPECT_FALSE(ReadModelText(c.text, model, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(model.Commands().size(), 1u) << c.text;
  }
  // Arguments a command does not use may be left out; blank ends of lines are fine.
  C3DModel model;
  std::string error;
  EXPECT_TRUE(ReadModelText("100\r\n2\r\n0 4\r\n1\r\n", model, error)) << error;
  EXPECT_EQ(model.Commands().size(), 2u);
}

TEST(Model3D, GrowsOnlyWithinItsLimits) {
  C3DModel model(100, 40);
  const RModelCommand block{ModelCommand::kBlock, {0, 0, 0, 1, 1, 1, 1, 1}};
  EXPECT_TRUE(model.Add(block));
  EXPECT_TRUE(model.Add(block));
  EXPECT_FALSE(model.Add(block));  // 108 vertices
  EXPECT_TRUE(model.Add({ModelCommand::kBegin, {1}}));
  for (int i = 0; i < 28; ++i) EXPECT_TRUE(model.Add({ModelCommand::kVertex, {1, 2, 3}}));
  EXPECT_FALSE(model.Add({ModelCommand::kVertex, {1, 2, 3}}));
  EXPECT_EQ(model.Vertices().size(), 100u);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(model.Add({ModelCommand::kEnd}));
  EXPECT_FALSE(model.Add({ModelCommand::kEnd}));
  EXPECT_EQ(model.Commands().size(), 40u);
}

TEST(Matrix3D, TurnsAndPerspectiveGoTheDocumentedWay) {
  // About z, 90 degrees take +x to -y, as directions turn in the room.
  const Vector3 turned = TransformPoint(RotationAxis({0, 0, 1}, 90), {1, 0, 0});
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, -1, 1e-6);
  // Normals of a stretched shape stay at right angles to its surfaces.
  const Matrix4 stretch = Scaling(2, 1, 1);
  const Vector3 normal = TransformPoint(NormalTransform(stretch), {1, 1, 0});
  const Vector3 along = TransformPoint(stretch, {1, -1, 0});
  EXPECT_NEAR(normal.x * along.x + normal.y * along.y + normal.z * along.z, 0, 1e-6);
  // The room's perspective shows depth 0 exactly as straight on does.
  const RCamera flat = AreaCamera(10, 20, 64, 48, 0, AreaView::kOrthographic);
  const RCamera deep = AreaCamera(10, 20, 64, 48, 0, AreaView::kPerspective);
  for (const Vector3 p : {Vector3{10, 20, 0}, Vector3{74, 68, 0}, Vector3{30, 50, 0}}) {
    const Matrix4 a = Multiply(flat.view, flat.projection), b = Multiply(deep.view, deep.projection);
    const double aw = p.x * a.m[3] + p.y * a.m[7] + p.z * a.m[11] + a.m[15];
    const double bw = p.x * b.m[3] + p.y * b.m[7] + p.z * b.m[11] + b.m[15];
    const Vector3 pa = TransformPoint(a, p), pb = TransformPoint(b, p);
    EXPECT_NEAR(pa.x / aw, pb.x / bw, 1e-5);
    EXPECT_NEAR(pa.y / aw, pb.y / bw, 1e-5);
  }
}

}  // namespace
}  // namespace brixel::graphics
