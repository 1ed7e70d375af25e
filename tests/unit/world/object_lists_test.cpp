// The live room's instance lists: indexes, depth order, removal,
// deactivation and selection by selector value.
#include <gtest/gtest.h>

#include <map>

#include "data/Object_Class.h"
#include "world/Object_Lists.h"

using namespace brixel;
using world::CInstance;
using world::CRoomInstances;

namespace {

// Objects 0 (parent) <- 1 (child) <- 2 (grandchild), 3 on its own, and
// 4 <-> 5 whose parents point at each other (damaged data).
class Objects : public world::IInstanceResources {
 public:
  // Object 0 is the root, 1's parent is 0 and 2's parent is 1. Object 3 has no parent, and 4 and 5
  // are each other's parent.
  Objects() {
    const int32_t parents[] = {-1, 0, 1, -1, 5, 4};
    for (int32_t i = 0; i < 6; ++i) objects[i].parent = parents[i];
  }
  // Sprites and paths are always absent here, so instances in these tests have neither.
  const data::CObject* Object(int32_t i) const override {
    auto it = objects.find(i);
    return it == objects.end() ? nullptr : &it->second;
  }
  const data::CSprite* Sprite(int32_t) const override { return nullptr; }
  const library::CPath* Path(int32_t) const override { return nullptr; }
  uint64_t PathRevision() const override { return 0; }
  std::map<int32_t, data::CObject> objects;
};

std::vector<int32_t> Ids(const std::vector<CInstance*>& list) {
  std::vector<int32_t> ids;
  for (auto* i : list) ids.push_back(i->id);
  return ids;
}

// Walks the main list by position through At, the same list Count measures. Marked instances are
// counted here too.
std::vector<int32_t> MainIds(const CRoomInstances& room) {
  std::vector<int32_t> ids;
  for (int32_t p = 0; p < room.Count(); ++p) ids.push_back(room.At(p)->id);
  return ids;
}

// Collects the ids Select visits for a selector, with the given self and no other instance.
std::vector<int32_t> Selected(const CRoomInstances& room, int32_t selector, CInstance* self = nullptr) {
  std::vector<int32_t> ids;
  room.Select(selector, self, nullptr, [&](CInstance& i) { ids.push_back(i.id); });
  return ids;
}

}  // namespace

// OfObject holds only instances of that exact object. OfFamily also reaches descendants: family 0
// holds the instances of 0, 1 and 2. An unknown object (77) and a negative one (-3) both give
// empty lists.
TEST(ObjectLists, FamilyIndexReachesDescendantsExactIndexDoesNot) {
  Objects objects;
  CRoomInstances room(&objects);
  room.Add(100001, 0, 0, 0);
  room.Add(100002, 1, 0, 0);
  room.Add(100003, 2, 0, 0);
  room.Add(100004, 3, 0, 0);
  EXPECT_EQ(Ids(room.OfObject(0)), std::vector<int32_t>{100001});
  EXPECT_EQ(Ids(room.OfFamily(0)), (std::vector<int32_t>{100001, 100002, 100003}));
  EXPECT_EQ(Ids(room.OfFamily(1)), (std::vector<int32_t>{100002, 100003}));
  EXPECT_TRUE(room.OfFamily(77).empty());
  EXPECT_TRUE(room.OfFamily(-3).empty());

  // Parents that loop do not hang the runner.
  room.Add(100005, 4, 0, 0);
  EXPECT_EQ(Ids(room.OfFamily(4)), std::vector<int32_t>{100005});
  EXPECT_EQ(Ids(room.OfFamily(5)), std::vector<int32_t>{100005});
}

// The instances get depths 0, 10, 5 and 10. The greatest depth comes first, and equal depths keep
// the order they were added in: 100002 before 100004, then 100003, then 100001.
TEST(ObjectLists, DepthSortIsStableGreatestFirst) {
  Objects objects;
  CRoomInstances room(&objects);
  const double depths[] = {0, 10, 5, 10};
  for (int32_t i = 0; i < 4; ++i) room.Add(100001 + i, 3, 0, 0).SetDepth(depths[i]);
  room.SortByDepth();
  EXPECT_EQ(MainIds(room), (std::vector<int32_t>{100002, 100004, 100003, 100001}));
}

// A marked instance stays in Count and At until RemoveDestroyed. FindById and Select skip it in
// the meantime. Removal then takes it out of the main list and the family index alike.
TEST(ObjectLists, DestroyedInstancesStayMarkedUntilRemoved) {
  Objects objects;
  CRoomInstances room(&objects);
  for (int32_t i = 0; i < 3; ++i) room.Add(100001 + i, 1, 0, 0);
  room.At(1)->marked = true;
  EXPECT_EQ(room.Count(), 3);
  EXPECT_EQ(room.FindById(100002), nullptr);
  EXPECT_EQ(Selected(room, world::kAll), (std::vector<int32_t>{100001, 100003}));
  EXPECT_EQ(Selected(room, 0), (std::vector<int32_t>{100001, 100003}));
  room.RemoveDestroyed();
  EXPECT_EQ(MainIds(room), (std::vector<int32_t>{100001, 100003}));
  EXPECT_EQ(Ids(room.OfFamily(0)), (std::vector<int32_t>{100001, 100003}));
}

// ApplyDeactivation moves flagged instances out of the main and object lists into Deactivated(),
// in their order, here 100001 then 100003. An instance brought back is appended at the end of the
// main list, not restored to its old place.
TEST(ObjectLists, DeactivationMovesInstancesOutAndBackInOrder) {
  Objects objects;
  CRoomInstances room(&objects);
  for (int32_t i = 0; i < 4; ++i) room.Add(100001 + i, 3, 0, 0);
  room.At(0)->deactivated = true;
  room.At(2)->deactivated = true;
  room.ApplyDeactivation();
  EXPECT_EQ(MainIds(room), (std::vector<int32_t>{100002, 100004}));
  EXPECT_EQ(Ids(room.OfObject(3)), (std::vector<int32_t>{100002, 100004}));
  // An id selector does not reach a deactivated instance.
  EXPECT_EQ(Selected(room, 100001), std::vector<int32_t>{});
  room.Deactivated()[1]->deactivated = false;  // 100003 comes back at the end
  room.ApplyDeactivation();
  EXPECT_EQ(MainIds(room), (std::vector<int32_t>{100002, 100004, 100003}));
  EXPECT_EQ(room.Deactivated().size(), 1u);
}

// kSelf yields the given self. kOther with no other instance yields nothing, and so do an absent
// id and kNoone.
TEST(ObjectLists, SelectorValues) {
  Objects objects;
  CRoomInstances room(&objects);
  CInstance& a = room.Add(100001, 0, 0, 0);
  room.Add(100002, 2, 0, 0);
  EXPECT_EQ(Selected(room, world::kSelf, &a), std::vector<int32_t>{100001});
  EXPECT_EQ(Selected(room, world::kOther, &a), std::vector<int32_t>{});  // no other
  EXPECT_EQ(Selected(room, 100002), std::vector<int32_t>{100002});
  EXPECT_EQ(Selected(room, 100009), std::vector<int32_t>{});
  EXPECT_EQ(Selected(room, world::kNoone), std::vector<int32_t>{});
  // Instances created during a selection are not visited by it.
  std::vector<int32_t> seen;
  // The callback adds an instance for each one visited. Select visits only the two present when it
  // began, yet Count rises to 4.
  room.Select(world::kAll, nullptr, nullptr, [&](CInstance& i) {
    seen.push_back(i.id);
    room.Add(i.id + 10, 3, 0, 0);
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{100001, 100002}));
  EXPECT_EQ(room.Count(), 4);
}
