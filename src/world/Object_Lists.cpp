// The live room's instance lists; see Object_Lists.h.
#include "world/Object_Lists.h"

#include <algorithm>

#include "data/Object_Class.h"

namespace brixel::world {

namespace {

// Returned by OfObject and OfFamily for an index outside the indexes, so callers always get a
// reference that stays valid.
const std::vector<CInstance*> kNone;

}  // namespace

CInstance& CRoomInstances::Add(int32_t id, int32_t object_index, double x, double y) {
  return Adopt(std::make_unique<CInstance>(id, object_index, x, y, resources_));
}

CInstance& CRoomInstances::Adopt(std::unique_ptr<CInstance> instance) {
  // Attached before it is listed, and revision_ bumped so the cached animation and drawing views
  // are built again.
  instance->Attach(clock_.get());
  main_.push_back(std::move(instance));
  ++revision_;
  Enter(*main_.back());
  return *main_.back();
}

// Only grows, and exact_ and family_ always keep the same size.
void CRoomInstances::GrowIndexes(size_t objects) {
  if (exact_.size() < objects) {
    exact_.resize(objects);
    family_.resize(objects);
  }
}

void CRoomInstances::Enter(CInstance& instance) {
  int32_t object = instance.object_index;
  // An instance with no object stays in main_ but in no index.
  if (object < 0) return;
  GrowIndexes(static_cast<size_t>(object) + 1);
  exact_[static_cast<size_t>(object)].push_back(&instance);
  // Damaged data may make the parents loop: the walk stops at an object it
  // has already entered the instance under.
  std::vector<int32_t> entered;
  // With object 3 whose parent is 5 whose parent is 3, the instance goes into family_[3] and
  // family_[5]; the walk then meets 3 in `entered` and stops.
  while (object >= 0 && std::find(entered.begin(), entered.end(), object) == entered.end()) {
    entered.push_back(object);
    GrowIndexes(static_cast<size_t>(object) + 1);
    family_[static_cast<size_t>(object)].push_back(&instance);
    const data::CObject* record = resources_ ? resources_->Object(object) : nullptr;
    // The walk stops at an object without a record or whose parent has none.
    if (!record || !resources_->Object(record->parent)) break;
    object = record->parent;
  }
}

// Only main_ is entered again: deactivated instances are in no index.
void CRoomInstances::RebuildIndexes() {
  for (auto& list : exact_) list.clear();
  for (auto& list : family_) list.clear();
  for (auto& instance : main_) Enter(*instance);
}

void CRoomInstances::RemoveDestroyed() {
  const auto destroyed = [](const std::unique_ptr<CInstance>& i) { return i->marked; };
  // Returning early leaves revision_ unchanged, so cached views stay usable.
  if (std::none_of(main_.begin(), main_.end(), destroyed)) return;
  main_.erase(std::remove_if(main_.begin(), main_.end(), destroyed), main_.end());
  ++revision_;
  RebuildIndexes();
}

void CRoomInstances::SortByDepth() {
  // True where the later instance has the greater depth, so an ordered list runs from greatest
  // depth to least.
  const auto out_of_order = [](const auto& a, const auto& b) { return b->Depth() > a->Depth(); };
  if (std::adjacent_find(main_.begin(), main_.end(), out_of_order) == main_.end()) return;
  // The indexes hold pointers, not positions, so they stay valid after reordering.
  ++revision_;
  // Insertion sort: stable, and cheap on a list that is nearly sorted.
  for (size_t i = 1; i < main_.size(); ++i) {
    std::unique_ptr<CInstance> moving = std::move(main_[i]);
    size_t j = i;
    for (; j > 0 && main_[j - 1]->Depth() < moving->Depth(); --j) main_[j] = std::move(main_[j - 1]);
    main_[j] = std::move(moving);
  }
}

// Reactivated instances are appended after the ones still active, so they end up at the back of
// main_.
void CRoomInstances::ApplyDeactivation() {
  std::vector<std::unique_ptr<CInstance>> active, inactive;
  bool moved = false;
  for (auto& i : main_) {
    moved |= i->deactivated;
    if (i->deactivated) i->Detach();
    (i->deactivated ? inactive : active).push_back(std::move(i));
  }
  std::vector<std::unique_ptr<CInstance>> still_inactive;
  for (auto& i : deactivated_) {
    moved |= !i->deactivated;
    if (!i->deactivated) i->Attach(clock_.get());
    (i->deactivated ? still_inactive : active).push_back(std::move(i));
  }
  // Newly deactivated instances are placed after those already inactive.
  for (auto& i : inactive) still_inactive.push_back(std::move(i));
  main_ = std::move(active);
  deactivated_ = std::move(still_inactive);
  if (moved) {
    ++revision_;
    RebuildIndexes();
  }
}

// Only main_'s instances are detached; deactivated ones were detached when they were moved out.
// The rebuild over the empty main_ only clears the indexes.
std::vector<std::unique_ptr<CInstance>> CRoomInstances::TakeAll() {
  std::vector<std::unique_ptr<CInstance>> all = std::move(main_);
  for (auto& i : all) i->Detach();
  for (auto& i : deactivated_) all.push_back(std::move(i));
  main_.clear();
  deactivated_.clear();
  ++revision_;
  RebuildIndexes();
  return all;
}

// A linear search of main_ only, so deactivated instances are never found.
CInstance* CRoomInstances::FindById(int32_t id) const {
  for (const auto& i : main_)
    if (i->id == id && !i->marked) return i.get();
  return nullptr;
}

const std::vector<CInstance*>& CRoomInstances::OfObject(int32_t object_index) const {
  return object_index >= 0 && static_cast<size_t>(object_index) < exact_.size()
             ? exact_[static_cast<size_t>(object_index)]
             : kNone;
}

const std::vector<CInstance*>& CRoomInstances::OfFamily(int32_t object_index) const {
  return object_index >= 0 && static_cast<size_t>(object_index) < family_.size()
             ? family_[static_cast<size_t>(object_index)]
             : kNone;
}

// kNoone, kGlobal, kLocal and other negative values choose nothing. For an object index the family
// list is copied, so entering instances during `visit` cannot disturb the loop; an id of 100000 or
// more goes through FindById, and a null result is skipped.
void CRoomInstances::Select(int32_t selector, CInstance* self, CInstance* other,
                            const std::function<void(CInstance&)>& visit) const {
  auto visit_live = [&](CInstance* i) {
    if (i && !i->marked) visit(*i);
  };
  if (selector == kSelf) return visit_live(self);
  if (selector == kOther) return visit_live(other);
  std::vector<CInstance*> chosen;
  if (selector == kAll) {
    for (const auto& i : main_) chosen.push_back(i.get());
  } else if (selector >= kFirstInstanceId) {
    chosen.push_back(FindById(selector));
  } else if (selector >= 0) {
    chosen = OfFamily(selector);
  }
  for (CInstance* i : chosen) visit_live(i);
}

// --- The game loop's passes ---------------------------------------------------------

const std::vector<CInstance*>& CRoomInstances::AnimatedInstances() {
  // Reused while main_ is unchanged and the clock has not marked animation stale.
  if (lazy_animation_ && animated_revision_ == revision_ && !clock_->animation_stale) return animated_;
  animated_.clear();
  for (const auto& i : main_) {
    if (i->SpriteIndex() >= 0)
      animated_.push_back(i.get());
    else
      i->AnimateLazily();
  }
  lazy_animation_ = true;
  animated_revision_ = revision_;
  clock_->animation_stale = false;
  return animated_;
}

void CRoomInstances::AnimateEagerly() {
  // Does nothing unless AnimatedInstances switched on lazy animation.
  if (!lazy_animation_) return;
  for (const auto& i : main_) {
    if (i->AnimatedLazily()) i->AnimateEagerly();
  }
  lazy_animation_ = false;
}

bool CRoomInstances::MayDraw(const CInstance& i, const std::vector<int32_t>& draw_objects) const {
  if (i.marked || !i.Visible()) return false;
  // A sprite that does not exist or has no images draws nothing; whether it
  // does may change without the instance changing, so it is left to drawing.
  if (i.SpriteIndex() >= 0) return true;
  // binary_search needs draw_objects in ascending order.
  return !draw_objects.empty() && std::binary_search(draw_objects.begin(), draw_objects.end(), i.object_index);
}

// The positions index main_ and hold only until main_ changes.
void CRoomInstances::NoteDrawn(const std::vector<int32_t>& draw_objects) {
  drawn_.clear();
  for (size_t p = 0; p < main_.size(); ++p)
    if (MayDraw(*main_[p], draw_objects)) drawn_.push_back(static_cast<int32_t>(p));
}

void CRoomInstances::PrepareDrawing(const std::vector<int32_t>& draw_objects, uint64_t draw_objects_key,
                                    uint64_t stamp) {
  // Nothing is recomputed; only the stamp that DrawnPositions checks is moved on.
  if (drawn_revision_ == revision_ && drawn_objects_key_ == draw_objects_key && !clock_->drawing_stale) {
    drawn_stamp_ = stamp;
    return;
  }
  clock_->drawing_stale = false;
  drawn_.clear();
  bool destroyed = false, ordered = true;
  const size_t count = main_.size();
  for (size_t p = 0; p < count; ++p) {
    const CInstance& i = *main_[p];
    destroyed |= i.marked;
    if (p > 0 && main_[p - 1]->Depth() < i.Depth()) ordered = false;
    if (MayDraw(i, draw_objects)) drawn_.push_back(static_cast<int32_t>(p));
  }
  // Removal and sorting shift positions, so the positions noted in the first pass are thrown away
  // and taken again.
  if (destroyed || !ordered) {
    RemoveDestroyed();
    SortByDepth();
    NoteDrawn(draw_objects);
  }
  // Taken after any bumps by RemoveDestroyed and SortByDepth, so DrawnPositions matches the list
  // as it now stands.
  drawn_revision_ = revision_;
  drawn_objects_key_ = draw_objects_key;
  drawn_stamp_ = stamp;
}

}  // namespace brixel::world
