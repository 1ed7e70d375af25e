// Event lookup with inheritance, the collision-parent rule, and event names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "world/Event_Lookup.h"

using namespace brixel;

namespace {

// 0 parent <- 1 child <- 2 grandchild; 3 alone; 4 <-> 5 loop.
struct Objects {
  // Objects are keyed by id, so ids can be left out to make gaps.
  std::map<int32_t, data::CObject> table;
  Objects() {
    // Object 4's parent is 5 and 5's is 4, so a walk up their chain never ends without a guard.
    const int32_t parents[] = {-1, 0, 1, -1, 5, 4};
    for (int32_t i = 0; i < 6; ++i) table[i].parent = parents[i];
  }
  void Give(int32_t object, int32_t kind, int32_t number, int actions = 1) {
    // Event(kind, number) gives a pointer to the object's event. Giving it zero actions leaves it
    // empty, and the cases expect lookup to pass over an empty event to the parent.
    table[object].Event(kind, number)->actions.resize(static_cast<size_t>(actions));
  }
  world::ObjectTable Lookup() const {
    // The returned function refers to this Objects through `this` and must not outlive it. An
    // unknown id gives null.
    return [this](int32_t i) -> const data::CObject* {
      auto it = table.find(i);
      return it == table.end() ? nullptr : &it->second;
    };
  }
};

}  // namespace

TEST(EventLookup, InheritanceAndEmptyEvents) {
  Objects o;
  o.Give(0, 0, 0);
  o.Give(1, 0, 0, /*actions=*/0);  // empty: inherits
  o.Give(1, 3, 2);
  struct Case {
    int32_t object, kind, number, found_at;
  };
  // Object 2 finds the create event at 0 by way of 1's empty one. A parent never sees its child's
  // events (0, 3, 2). The 4/5 loop, the missing object 9 and the unknown kind 12 all find nothing.
  for (Case c : {Case{2, 0, 0, 0}, Case{1, 0, 0, 0}, Case{2, 3, 2, 1}, Case{0, 3, 2, -1}, Case{3, 0, 0, -1},
                 Case{4, 0, 0, -1}, Case{9, 0, 0, -1}, Case{2, 12, 0, -1}}) {
    world::FoundEvent found = world::FindEvent(o.Lookup(), c.object, c.kind, c.number);
    EXPECT_EQ(found.object, c.found_at) << c.object << " " << c.kind << " " << c.number;
    EXPECT_EQ(static_cast<bool>(found), c.found_at >= 0);
  }
}

TEST(EventLookup, CollisionWithAParentCoversItsChildren) {
  Objects o;
  o.Give(3, world::kCollisionEvent, 0);  // object 3 collides with the parent 0
  // A collision event naming object 0 also matches objects 1 and 2, since their parent chains
  // reach 0.
  EXPECT_EQ(world::FindEvent(o.Lookup(), 3, world::kCollisionEvent, 2).object, 3);
  EXPECT_EQ(world::FindEvent(o.Lookup(), 3, world::kCollisionEvent, 1).object, 3);
  // Object 4's chain loops between 4 and 5 and never reaches 0, so nothing matches, and the lookup
  // still has to end.
  EXPECT_FALSE(world::FindEvent(o.Lookup(), 3, world::kCollisionEvent, 4));  // loop, no match
  Objects direct;
  direct.Give(3, world::kCollisionEvent, 1);  // with the child only
  // The rule works only upwards: an event naming the child 1 does not match its parent 0.
  EXPECT_FALSE(world::FindEvent(direct.Lookup(), 3, world::kCollisionEvent, 0));
}

TEST(EventLookup, Names) {
  auto object = [](int32_t i) { return "obj" + std::to_string(i); };
  // Only trigger 0 has a name; every other index gets the same placeholder string.
  auto trigger = [](int32_t i) { return i == 0 ? std::string("t_low") : std::string("<Deleted>"); };
  struct Case {
    int32_t kind, number;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Create Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 0, " Step Event"},
      {3, 1, "Begin Step Event"},
      {3, 2, "End Step Event"},
      {4, 7, "Collision Event with object obj7"},
      {5, 37, "Keyboard Event for <Left> Key"},
      {9, 65, "Key Press Event for A-key Key"},
      {10, 98, "Key Release Event for Keypad 2 Key"},
      {5, 123, "Keyboard Event for F12 Key"},
      {5, 200, "Keyboard Event for <unknown> Key"},
      {6, 4, "Mouse Event for Left Pressed"},
      {6, 28, "Mouse Event for Joystick 1 Button 8"},
      {6, 34, "Mouse Event for Joystick 2 Down"},
      {6, 58, "Mouse Event for Glob Middle Released"},
      {6, 12, "Mouse Event for <unknown>"},
      {7, 13, "Other Event: User Defined 3"},
      {7, 47, "Other Event: Outside View 7"},
      {7, 30, "Other Event: Close Button"},
      {8, 0, "Draw Event"},
      {11, 0, "Trigger Event: t_low"},
      {11, 3, "Trigger Event: <Deleted>"},
      {12, 0, "<Unknown Event>"},
  };
  for (const Case& c : cases) EXPECT_EQ(world::EventName(c.kind, c.number, object, trigger), c.name);
}

TEST(EventLists, ObjectsPerEventAndCollisionPairs) {
  Objects o;
  o.Give(0, 2, 3);                       // alarm 3 on the parent: inherited by 1 and 2
  o.Give(3, 5, 200);                     // a key code beyond the lists
  o.Give(3, world::kCollisionEvent, 1);  // 3 with 1, so also with 2
  o.Give(0, 11, 1);                      // trigger 1
  // The lists cover objects 0..5. With a trigger count of 2, triggers 0 and 1 are listed.
  world::CEventLists lists(o.Lookup(), 6, /*trigger_count=*/2);
  EXPECT_EQ(lists.Objects(2, 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(lists.Objects(5, 200).empty());
  EXPECT_EQ(lists.Objects(11, 1), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(lists.Objects(11, 2).empty());
  // Object 3's event names 1, so it covers 1 and its child 2 but not 0. Each pair has the smaller
  // id first.
  EXPECT_EQ(lists.CollisionPairs(), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}}));
}

// The lists are built by walking each object's chain once; they must say
// what looking every event up for every object says, also with parents that
// are missing or that loop.
TEST(EventLists, AgreeWithLookingEveryEventUp) {
  Objects o;
  o.table.clear();
  constexpr int32_t kCount = 40;
  // A fixed seed makes every run build the same table, so a failure can be replayed.
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    // Each draw keeps the upper half of the new seed and reduces it to 0..range-1.
    return static_cast<int32_t>((seed >> 16) % range);
  };
  for (int32_t i = 0; i < kCount; ++i) {
    // Ids 12, 25 and 38 are left out.
    if (i % 13 == 12) continue;  // a gap in the table
    // Parents are drawn from 0..42, so some name ids at or above kCount or in the gaps, and some
    // form loops.
    o.table[i].parent = next(4) == 0 ? -1 : next(kCount + 3);  // some parents missing, some loops
    for (int e = 0; e < 3; ++e) {
      const int32_t kind = next(data::kEventKindCount);
      // Collision numbers reach up to kCount + 1, past the last object, so some name objects that
      // do not exist.
      const int32_t number = kind == world::kCollisionEvent ? next(kCount + 2) : next(6);
      // When next(3) is 0 the event is given no actions and is therefore empty.
      o.Give(i, kind, number, next(3) == 0 ? 0 : 1);
    }
  }
  const world::ObjectTable table = o.Lookup();
  world::CEventLists lists(table, kCount, /*trigger_count=*/4);
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind) {
    for (int32_t number = 0; number <= world::CEventLists::LastNumber(kind, 4); ++number) {
      std::vector<int32_t> expected;
      for (int32_t i = 0; i < kCount; ++i)
        if (table(i) && world::FindEvent(table, i, kind, number)) expected.push_back(i);
      EXPECT_EQ(lists.Objects(kind, number), expected) << kind << " " << number;
    }
  }
  // What Find answers from the lists is what the lookup finds; it leaves
  // collision events, numbers beyond the lists and unknown objects to it.
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind) {
    // Numbers run two past each kind's last listed number (at least to 2), and ids run from -1 to
    // kCount, so the loops cover what Find must refuse.
    for (int32_t number = 0; number <= std::max(world::CEventLists::LastNumber(kind, 4), 0) + 2; ++number) {
      for (int32_t i = -1; i <= kCount; ++i) {
        world::FoundEvent cached;
        const bool covered = lists.Find(kind, number, i, cached);
        // Find must answer exactly for non-collision kinds, numbers within the lists and ids
        // 0..kCount-1, and report false for everything else.
        const bool listed = kind != world::kCollisionEvent && number <= world::CEventLists::LastNumber(kind, 4);
        EXPECT_EQ(covered, listed && i >= 0 && i < kCount) << kind << " " << number << " " << i;
        if (!covered) continue;
        const world::FoundEvent found = world::FindEvent(table, i, kind, number);
        EXPECT_EQ(cached.event, found.event) << kind << " " << number << " " << i;
        EXPECT_EQ(cached.object, found.object) << kind << " " << number << " " << i;
      }
    }
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // Pairs start at j = i, so an object colliding with its own kind counts. A pair counts if either
  // object's event names the other, and pairs are listed in ascending order.
  for (int32_t i = 0; i < kCount; ++i)
    for (int32_t j = i; j < kCount; ++j)
      if (table(i) && table(j) &&
          (world::FindEvent(table, i, world::kCollisionEvent, j) || world::FindEvent(table, j, world::kCollisionEvent, i)))
        pairs.emplace_back(i, j);
  // Without this check, a seed that made no collision events would let the comparison below pass
  // on two empty lists.
  EXPECT_FALSE(pairs.empty());
  EXPECT_EQ(lists.CollisionPairs(), pairs);
}
