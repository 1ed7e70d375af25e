// What the run-time resource functions (sprite_, background_, font_,
// sound_, script_, timeline_, object_, room_) share: reaching the game's
// resource tables from a call, the checks and messages for an index without
// a resource, new resources at the end of their table, and
// the resources that were replaced or deleted while code may still run
// through them.
//
// A resource made at run time takes the next index of its table and the
// name "__new" + kind + index ("__newsprite12"). A deleted resource leaves
// its slot empty, as an empty slot of the stored table: its index is never
// used again, and everything that names it (instances, tiles, layers, the
// font setting) finds nothing and draws nothing.
//
// Object events and time lines are replaced, never changed in place: an
// event may be running while its own code adds to it or clears it, so the
// old list is kept (retired) until the game ends and the new one takes its
// place for the next time the event is performed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Runtime.h"
#include "data/Game_Data.h"
#include "world/World_Main.h"

namespace brixel::world {

// The object events and time lines taken out of play, kept alive for code
// that is still running through them.
class CRetiredResources {
 public:
  void Keep(data::CObject::EventList::node_type event) { events_.push_back(std::move(event)); }
  void Keep(std::unique_ptr<data::CObject> object) { objects_.push_back(std::move(object)); }
  void Keep(std::unique_ptr<data::CTimeLine> line) { time_lines_.push_back(std::move(line)); }

 private:
  std::vector<data::CObject::EventList::node_type> events_;
  std::vector<std::unique_ptr<data::CObject>> objects_;
  std::vector<std::unique_ptr<data::CTimeLine>> time_lines_;
};

CRetiredResources& Retired(code::CRuntime& runtime);

// The running game of a call, or null (no game runs: the function does nothing).
inline CWorld* WorldOf(const code::RFunctionCall& call) { return call.runtime.world; }

// name(ind) and exists(ind) of every kind: "<undefined>" and 0 for an
// index without a resource.
template <auto Table>
void ResourceName(code::RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  call.result = code::RValue(world ? (world->game.*Table).Name(call.Int(0)) : std::string("<undefined>"));
}

template <auto Table>
void ResourceExists(code::RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  call.result = world && (world->game.*Table).Exists(call.Int(0)) ? 1.0 : 0.0;
}

// The resource behind argument `i`, or null after reporting
// "Trying to use non-existing " + kind + "." (kind: "sprite", "time line").
template <class T>
T* Existing(const code::RFunctionCall& call, const data::ResourceTable<T>& table, int32_t i, const char* kind) {
  T* item = table.Get(call.Int(i));
  if (!item) call.Error(std::string("Trying to use non-existing ") + kind + ".");
  return item;
}

// "__new" + kind + index.
std::string NewResourceName(std::string_view kind, int32_t index);

// Appends the resource with its new name; its index.
template <class T>
int32_t AddResource(data::ResourceTable<T>& table, std::string_view kind, std::unique_ptr<T> item) {
  const int32_t index = table.Count();
  table.Add(NewResourceName(kind, index), std::move(item));
  return index;
}

// Adds what `make(world)` returns (null after its own message): the result
// is the new index, or -1.
template <auto Table, class Make>
void AddMade(code::RFunctionCall& call, std::string_view kind, Make make) {
  call.result = -1;
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (auto made = make(*world)) call.result = AddResource(world->game.*Table, kind, std::move(made));
}

// The resource of argument 0 takes the content `make(world)` returns;
// false when there is no such resource or nothing was made.
template <auto Table, class Make>
bool ReplaceMade(code::RFunctionCall& call, const char* kind, Make make) {
  CWorld* world = WorldOf(call);
  auto* item = world ? Existing(call, world->game.*Table, 0, kind) : nullptr;
  if (!item) return false;
  auto made = make(*world);
  if (!made) return false;
  *item = std::move(*made);
  return true;
}

// What a kind does after one of its resources changed or was deleted (its
// textures made again, say); `NoFollowUp` for kinds with nothing to do.
using ChangeFollowUp = void (*)(CWorld& world, int32_t index);
inline void NoFollowUp(CWorld&, int32_t) {}

// kind_delete(ind): empties the slot; "Trying to delete non-existing
// resource." when it holds nothing.
template <auto Table, ChangeFollowUp Changed>
void DeleteHandler(code::RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  const int32_t index = call.Int(0);
  if (!world || !(world->game.*Table).Exists(index)) {
    call.Error("Trying to delete non-existing resource.");
    return;
  }
  (world->game.*Table).items[static_cast<size_t>(index)].reset();
  (world->game.*Table).names[static_cast<size_t>(index)].clear();
  Changed(*world, index);
}

// kind_duplicate(ind): a copy with the next index, or -1.
template <auto Table, const char* Kind>
void DuplicateHandler(code::RFunctionCall& call) {
  AddMade<Table>(call, Kind, [&](CWorld& world) {
    const auto* item = Existing(call, world.game.*Table, 0, Kind);
    using Item = std::remove_cvref_t<decltype(*item)>;
    return item ? std::make_unique<Item>(*item) : nullptr;
  });
}

// kind_assign(ind, source): ind takes a copy of source's content.
template <auto Table, const char* Kind, ChangeFollowUp Changed>
void AssignHandler(code::RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  auto* item = world ? Existing(call, world->game.*Table, 0, Kind) : nullptr;
  const auto* source = item ? Existing(call, world->game.*Table, 1, Kind) : nullptr;
  if (!source || source == item) return;
  *item = *source;
  Changed(*world, call.Int(0));
}

// The kinds' words in messages and new names.
inline constexpr char kSpriteKind[] = "sprite";
inline constexpr char kBackgroundKind[] = "background";
inline constexpr char kRoomKind[] = "room";

// The bounding boxes of the instances of the live room again, after a
// sprite changed its frames, origin or masks.
void RefreshInstanceBoxes(CWorld& world);

}  // namespace brixel::world
