// Objects are obj_main 0, obj_parent 1; the new ones follow.
t = 0;
obj = object_add();
show_debug_message(object_get_name(obj) + " " + string(object_exists(obj)) + " " + string(object_get_sprite(obj)));
// expect: __newobject2 1 -1
object_event_add(obj, ev_create, 0, "show_debug_message('made ' + object_get_name(object_index))");
object_event_add(obj, ev_step, ev_step_normal, "show_debug_message('obj step ' + string(n)); n += 1");
object_event_add(obj, ev_create, 0, "n = 0");
object_event_add(obj, ev_destroy, 0, "show_debug_message('gone after ' + string(n))");
object_set_depth(obj, -5);
show_debug_message(string(object_get_depth(obj)));
// expect: -5
inst = instance_create(0, 0, obj);
// expect: made __newobject2
show_debug_message(string(inst.depth));
// expect: -5
// A bad piece of code is reported and adds nothing.
object_event_add(obj, ev_step, ev_step_normal, "n += ");
// expect error: COMPILATION ERROR in code action

// A parent passes its events on to an object made at run time.
child = object_add();
object_set_parent(child, obj_parent);
show_debug_message(string(object_is_ancestor(child, obj_parent)) + string(object_is_ancestor(obj_parent, child)));
// expect: 10
object_set_parent(obj_parent, child);
// expect error: An object cannot be its own ancestor.
instance_create(0, 0, child);
// expect: parent create

// A time line of code, moments added out of order.
tl = timeline_add();
timeline_moment_add(tl, 2, "show_debug_message('moment 2 at ' + string(timeline_position))");
timeline_moment_add(tl, 1, "show_debug_message('moment 1')");
timeline_moment_add(tl, 1, "show_debug_message('moment 1 again')");
// A moment that adds to its own time line while it runs.
global.late = "show_debug_message('late')";
timeline_moment_add(tl, 1, "timeline_moment_add(timeline_index, 2, global.late)");
timeline_moment_add(tl, 3, "show_debug_message('never')");
timeline_moment_clear(tl, 3);
timeline_index = tl;
timeline_running = true;

// A room made from nothing, with one instance placed in it.
room_new = room_add();
room_set_width(room_new, 200);
room_set_caption(room_new, "made");
room_instance_add(room_new, 10, 20, obj_parent);
room_set_code(room_new, "show_debug_message('room ' + room_get_name(room) + ' ' + string(room_width) + ' ' + room_caption)");
room_set_width(room_new, 0);
// expect error: Room width must be positive.
show_debug_message(object_get_name(99));
// expect: <undefined>
object_get_depth(99);
// expect error: Trying to use non-existing object.
