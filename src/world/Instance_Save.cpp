// The saved-game record of an instance; see Instance_Class.h. The order of
// the fields is the saved-game file's and must not change.
#include "data/Support_Stream.h"
#include "world/Instance_Class.h"
#include "world/World_Save.h"

namespace brixel::world {

void CInstance::Save(data::CStream& s) const {
  // SettleMotion and Settle run before any field is read, so the record holds what those calls
  // leave in the fields. Load reads the same fields in the same order with the same type each, so
  // a field added here must be added at the same point there.
  SettleMotion();
  Settle();
  s.WriteInt(id);
  s.WriteInt(sprite_index_);
  // Six image values, each written as a double, image_blend apart as an int.
  for (double v : {image_index_, image_speed_, image_xscale_, image_yscale_, image_angle_, image_alpha}) s.WriteDouble(v);
  s.WriteInt(image_blend);
  s.WriteInt(mask_index_);
  for (double v : {depth_, x_, y_, xstart, ystart, xprevious_, yprevious_, direction_, speed_, friction_,
                   gravity_direction, gravity_, hspeed_, vspeed_})
    s.WriteDouble(v);
  // The box is written as four ints, left, right, top, bottom, and Load reads it back into the
  // same fields with no recomputation.
  for (int32_t v : {bbox_.left, bbox_.right, bbox_.top, bbox_.bottom}) s.WriteInt(v);
  for (bool v : {visible_, solid, persistent}) s.WriteBool(v);
  s.WriteInt(object_index);
  // One int per alarm, as many as alarms_ holds; Load fills an instance's alarms_ of the same
  // size, so the count is not stored.
  for (int32_t alarm : alarms_) s.WriteInt(alarm);
  s.WriteBool(marked);
  s.WriteBool(deactivated);
  s.WriteInt(path_index_);
  for (double v : {path_position_, path_positionprevious_, path_speed_, path_scale, path_orientation}) s.WriteDouble(v);
  s.WriteInt(path_endaction);
  s.WriteDouble(path_origin_x_);
  s.WriteDouble(path_origin_y_);
  s.WriteInt(timeline_index);
  s.WriteDouble(timeline_position);
  s.WriteDouble(timeline_speed);
  s.WriteBool(timeline_running);
  s.WriteBool(timeline_loop);
  s.WriteString(creation_code);
  // The variable list comes last; Load checks a version just before reading it.
  variables.Save(s);
}

// The id is the first value of the record and goes to the constructor, with object -1 and position
// 0,0 that the following reads overwrite.
std::unique_ptr<CInstance> CInstance::Load(data::CStream& s, const IInstanceResources* resources) {
  // No object yet, so that nothing is taken from one: every field is read.
  auto i = std::make_unique<CInstance>(s.ReadInt(), -1, 0, 0, resources);
  i->sprite_index_ = s.ReadInt();
  for (double* v : {&i->image_index_, &i->image_speed_, &i->image_xscale_, &i->image_yscale_, &i->image_angle_,
                    &i->image_alpha})
    *v = s.ReadDouble();
  i->image_blend = s.ReadInt();
  i->mask_index_ = s.ReadInt();
  for (double* v : {&i->depth_, &i->x_, &i->y_, &i->xstart, &i->ystart, &i->xprevious_, &i->yprevious_,
                    &i->direction_, &i->speed_, &i->friction_, &i->gravity_direction, &i->gravity_, &i->hspeed_, &i->vspeed_})
    *v = s.ReadDouble();
  for (int32_t* v : {&i->bbox_.left, &i->bbox_.right, &i->bbox_.top, &i->bbox_.bottom}) *v = s.ReadInt();
  for (bool* v : {&i->visible_, &i->solid, &i->persistent}) *v = s.ReadBool();
  i->object_index = s.ReadInt();
  for (int32_t& alarm : i->alarms_) alarm = s.ReadInt();
  i->marked = s.ReadBool();
  i->deactivated = s.ReadBool();
  i->path_index_ = s.ReadInt();
  for (double* v : {&i->path_position_, &i->path_positionprevious_, &i->path_speed_, &i->path_scale,
                    &i->path_orientation})
    *v = s.ReadDouble();
  i->path_endaction = s.ReadInt();
  i->path_origin_x_ = s.ReadDouble();
  i->path_origin_y_ = s.ReadDouble();
  i->timeline_index = s.ReadInt();
  i->timeline_position = s.ReadDouble();
  i->timeline_speed = s.ReadDouble();
  i->timeline_running = s.ReadBool();
  i->timeline_loop = s.ReadBool();
  i->creation_code = s.ReadString();
  RequireVersion(s, code::CVariableList::kVersion);
  i->variables.Load(s);
  // The instance is returned attached to no step clock; Adopt is where a room calls Attach.
  return i;
}

}  // namespace brixel::world
