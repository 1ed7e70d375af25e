first = instance_create(0, 0, obj_a);
// expect: a created 100002
with (first) { tag = "copied"; copy = instance_copy(true); }
// expect: a created 100003
show_debug_message("copy " + string(first.copy) + " has tag " + first.copy.tag);
// expect: copy 100003 has tag copied
with (first) instance_change(obj_b, true);
// expect: a destroyed 100002
// expect: b created 100002
show_debug_message("b instances " + string(instance_number(obj_b)) + ", a instances " + string(instance_number(obj_a)));
// The changed instance keeps its id; the old one is marked until the step ends.
// expect: b instances 1, a instances 1
instance_deactivate_object(obj_a);
show_debug_message("after deactivating a: " + string(instance_number(obj_a)) + ", exists " + string(instance_exists(100003)));
// expect: after deactivating a: 0, exists 0
instance_activate_all();
show_debug_message("after activating: " + string(instance_number(obj_a)));
// expect: after activating: 1
nothing = instance_create(0, 0, 99);
// expect error: Creating instance for non-existing object: 99
show_debug_message("created nothing: " + string(nothing));
// expect: created nothing: -4
