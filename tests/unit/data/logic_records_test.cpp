// Object, event, action, script, time line and trigger records.
#include <gtest/gtest.h>

#include "data/Object_Class.h"
#include "data/Script_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

using test::RoundTrip;
using test::Written;

// Every field is set away from its default, so a round trip that drops or swaps any field fails
// the equality; argument_count is 3 yet kinds and texts are filled up to slot 7, and those slots
// must survive too.
CAction SampleAction() {
  CAction a;
  a.library_id = 1;
  a.action_id = 321;
  a.kind = 0;
  a.may_be_relative = true;
  a.is_question = true;
  a.has_target = true;
  a.execution_kind = 1;
  a.function_name = "action_if_variable";
  a.argument_count = 3;
  a.argument_kinds = {0, 1, 2, 0, 0, 0, 0, 5};
  a.argument_texts[0] = "lives";
  a.argument_texts[7] = "last";
  a.applies_to = 4;
  a.relative = true;
  a.negate = true;
  return a;
}

TEST(ObjectRecord, RoundTripWithEventsOfEveryKind) {
  CObject object;
  object.sprite = 2;
  object.solid = true;
  object.visible = false;
  object.depth = -7;
  object.persistent = true;
  object.parent = 0;
  object.mask = 3;
  // Event creates the entry it is asked for, so each kind from 0 to kEventKindCount - 1 gets one
  // event numbered kind * 3 (kind 2 gets 6), holding one action.
  for (int32_t kind = 0; kind < kEventKindCount; ++kind) object.Event(kind, kind * 3)->actions.push_back(SampleAction());
  object.Event(4, 90000);  // a far-off collision event stays one entry
  EXPECT_EQ(RoundTrip(object), object);
}

// Writes an object record whose event lists are given as raw int32 values.
CStream ObjectBytes(int32_t last_kind, std::initializer_list<int32_t> lists) {
  CStream s;
  // The ninth int is the last event kind stored; one list follows for each kind from 0 up to it,
  // each list being event numbers each followed by an event record, closed by -1.
  for (int32_t v : {430, -1, 0, 1, 0, 0, -1, -1, last_kind}) s.WriteInt(v);
  for (int32_t v : lists) s.WriteInt(v);
  s.Seek(0);
  return s;
}

TEST(ObjectRecord, EventListsAndTheirLimits) {
  CObject none;
  CStream no_lists = ObjectBytes(-1, {});
  ASSERT_TRUE(ReadRecord(no_lists, none));
  // A last kind of -1 means no list is read, so the nine header ints make up the whole record.
  EXPECT_EQ(no_lists.Remaining(), 0u);

  // Kind 3 stores numbers 2 and then 0: [3][1] exists and is empty.
  CObject step;
  // Trace: kinds 0 to 2 hold only -1; kind 3 holds number 2 with an event record of 400 and no
  // actions, then number 0 likewise, then -1, so the count is the highest number plus one.
  CStream out_of_order = ObjectBytes(3, {-1, -1, -1, 2, 400, 0, 0, 400, 0, -1});
  ASSERT_TRUE(ReadRecord(out_of_order, step));
  EXPECT_EQ(step.EventCount(3), 3);
  ASSERT_NE(step.FindEvent(3, 1), nullptr);
  EXPECT_EQ(step.FindEvent(3, 1)->ActionCount(), 0);
  // Lookups past the highest number or past the kinds give null, and Event returns null for a
  // negative kind or number instead of creating an entry.
  EXPECT_EQ(step.FindEvent(3, 3), nullptr);
  EXPECT_EQ(step.FindEvent(12, 0), nullptr);
  EXPECT_EQ(step.Event(-1, 0), nullptr);
  EXPECT_EQ(step.Event(0, -1), nullptr);

  CObject too_many_kinds;
  CStream kinds = ObjectBytes(12, {});
  // The refusal comes back as false even though no list bytes follow, so the last kind is checked
  // before any list is read.
  EXPECT_FALSE(ReadRecord(kinds, too_many_kinds));
}

TEST(ActionRecord, MoreThanEightArgumentsAreRefused) {
  // Offsets of the int32 fields after the version: argument count is at
  // byte 40 (two empty strings before it), the kind count right after it.
  CAction action;
  const CStream good = Written(action);
  struct Case {
    const char* name;
    size_t offset;
  };
  // kTextCount works out to 88: the kind count's four bytes, eight four-byte kinds, then eight
  // further bytes.
  const size_t kArgumentCount = 40, kKindCount = 44, kTextCount = 44 + 4 + 8 * 4 + 8;
  for (const Case& c : {Case{"argument count", kArgumentCount}, Case{"kind count", kKindCount},
                        Case{"text count", kTextCount}}) {
    SCOPED_TRACE(c.name);
    CStream bad = good;
    bad.Seek(c.offset);
    // A default action stores argument count 0 but kind and text counts of 8, so both arrays are
    // written whole; checking the old value first proves each offset points at the right field.
    ASSERT_EQ(bad.ReadInt(), c.offset == kArgumentCount ? 0 : 8);
    bad.Seek(c.offset);
    bad.WriteInt(9);
    bad.Seek(0);
    CAction loaded;
    EXPECT_FALSE(ReadRecord(bad, loaded));
  }
}

TEST(ActionRecord, RoundTripInsideAnEvent) {
  CEvent event;
  // The default action checks that unset fields come back unchanged as well.
  event.actions = {SampleAction(), CAction()};
  EXPECT_EQ(RoundTrip(event), event);
}

TEST(ScriptAndTriggerRecords, RoundTrip) {
  CScript script;
  script.source = "return argument0 * 2;\r\n";
  EXPECT_EQ(RoundTrip(script), script);
  CTrigger trigger;
  trigger.name = "low";
  trigger.condition = "lives < 1";
  trigger.moment = 2;
  trigger.constant_name = "tr_low";
  EXPECT_EQ(RoundTrip(trigger), trigger);
}

TEST(TimeLineRecord, KeepsTheStoredOrderOfMoments) {
  CTimeLine time_line;
  // Moments are kept as given, unsorted and with the duplicate 30, and events line up with them by
  // index.
  time_line.moments = {30, 5, 30};
  time_line.events.resize(3);
  time_line.events[1].actions.push_back(SampleAction());
  CTimeLine loaded = RoundTrip(time_line);
  EXPECT_EQ(loaded, time_line);
  EXPECT_EQ(loaded.moments, (std::vector<int32_t>{30, 5, 30}));
}

}  // namespace
}  // namespace brixel::data
