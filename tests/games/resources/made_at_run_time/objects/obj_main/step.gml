// The time line runs after the begin step, its moments in step order; the
// objects' step events in object order, so clearing the new object's event
// here in step 2 means it ran once.
// expect: obj step 0
// expect: moment 1
// expect: moment 1 again
// expect: gone after 1
// expect: cleared
// expect: added to itself
// expect: moment 2 at 3
// expect: late
// expect: parent create
// expect: room __newroom1 200 made
t += 1;
// An event that adds to itself while it runs goes on as it was; the new
// action runs from its next time on.
if t == 1 object_event_add(obj_main, ev_step, ev_step_normal, "if t == 2 show_debug_message('added to itself')");
if t == 2 {
  object_event_clear(obj, ev_step, ev_step_normal);
  with (obj) instance_destroy();
  if instance_number(obj) == 0 show_debug_message("cleared");
}
if t == 3 {
  room_goto(room_new);
}
