total = 0;
with (obj_item) other.total += value;
show_debug_message("sum over the family " + string(total));
// expect: sum over the family 60
show_debug_message("first item " + string(obj_item.value));
// expect: first item 10
obj_boss.value = 100;
total = 0;
with (all) if (object_index != obj_main) other.total += value;
show_debug_message("after writing the boss " + string(total));
// expect: after writing the boss 130
with (noone) show_debug_message("never");
show_debug_message("instance_id beyond the list " + string(instance_id[instance_count]));
// expect: instance_id beyond the list -4
alarm[12] = 5;
show_debug_message("alarm 0 is " + string(alarm[0]));
// expect: alarm 0 is 5
visible = 0.5;
show_debug_message("visible " + string(visible));
// expect: visible 0
visible = 0.51;
show_debug_message("visible " + string(visible));
// expect: visible 1
x[2] = 10;
show_debug_message("x " + string(x));
// expect: x 10
// A room speed of 0 is refused, and the refused write ends the code.
room_speed = 0;
// expect error: Trying to set the room speed to a value <= 0.
// expect error: of Other Event: Room Start
// expect error: at position 1: Cannot assign to the variable
show_debug_message("never shown");
