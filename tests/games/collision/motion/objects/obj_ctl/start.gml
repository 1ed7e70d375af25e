// Contact: down onto the floor (200..215) in unit steps, to the last free place.
m = instance_create(0, 100, obj_mover);
with (m) move_contact_solid(270, 0);
show_debug_message(string(m.x) + "," + string(m.y)); // expect: 0,184
// Nothing below: at most 1000 unit steps; a limit is rounded half to even.
with (m) { x = 300; y = 0; move_contact_solid(270, -5); }
show_debug_message(string(m.y)); // expect: 1000
with (m) { move_contact_solid(0, 2.5); }
show_debug_message(string(m.x)); // expect: 302
// Already touching: a contact move does nothing.
m.x = 0;
with (m) { y = 190; move_contact_solid(270, 0); }
show_debug_message(string(m.y)); // expect: 190
// Outside: buried 8 deep, 5 steps up leave it inside; no limit gets it out.
with (m) { y = 192; move_outside_solid(90, 5); }
show_debug_message(string(m.y)); // expect: 187
with (m) move_outside_solid(90, -1);
show_debug_message(string(m.y)); // expect: 184
// Already free: an outside move does nothing.
with (m) move_outside_solid(90, 10);
show_debug_message(string(m.y)); // expect: 184
// The all variants meet instances that are not solid.
o = instance_create(0, 0, obj_other);
with (m) { x = -40; y = 0; move_contact_all(0, 100); }
show_debug_message(string(m.x)); // expect: -16
with (m) { x = -4; move_outside_all(180, 0); }
show_debug_message(string(m.x)); // expect: -16
with (o) instance_destroy();
// move_contact: free where it stands, so a contact move down.
with (m) { x = 0; y = 150; move_contact(270); }
show_debug_message(string(m.y)); // expect: 184

// Simple bounce into a corner (right and below blocked): both speeds turn.
with (m) { x = 584; y = 284; hspeed = 4; vspeed = 4; move_bounce_solid(false); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed)); // expect: -4,-4
// Onto the tip of a block: only the diagonal is blocked; both turn.
with (m) { x = 484; y = 384; hspeed = 4; vspeed = 4; move_bounce_solid(false); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed)); // expect: -4,-4
// Against a side: only the horizontal speed turns.
with (m) { x = 384; y = 284; hspeed = 4; vspeed = 4; move_bounce_solid(false); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed)); // expect: -4,4
// Nothing near: nothing changes.
with (m) { x = 300; y = 0; hspeed = 4; vspeed = 4; move_bounce_all(false); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed)); // expect: 4,4
// Advanced, straight at a tall wall: the first free turns are -90 and +90.
with (m) { x = 184; y = 400; speed = 4; direction = 0; move_bounce_solid(true); }
show_debug_message(string(m.direction)); // expect: 180
// Inside a block: put back where the step began first.
with (m) { xprevious = 300; yprevious = 0; x = 0; y = 200; hspeed = 1; vspeed = 0; move_bounce_solid(false); }
show_debug_message(string(m.x) + "," + string(m.y) + " " + string(m.hspeed)); // expect: 300,0 1

// Wrapping in the 640 by 480 room.
with (m) { x = -1; move_wrap(true, false, 0); }
show_debug_message(string(m.x)); // expect: 639
with (m) { x = 641; move_wrap(true, false, 0); }
show_debug_message(string(m.x)); // expect: 1
with (m) { x = -1; y = 490; move_wrap(false, true, 20); }
show_debug_message(string(m.x) + "," + string(m.y)); // expect: -1,490
with (m) { y = 501; move_wrap(false, true, 20); }
show_debug_message(string(m.y)); // expect: -19

// Setting motion.
with (m) { x = 0; y = 0; move_towards_point(3, 4, 10); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed)); // expect: 6,8
with (m) { motion_set(90, 3); motion_add(0, 3); }
show_debug_message(string(m.hspeed) + "," + string(m.vspeed) + " " + string(m.speed) + " " + string(m.direction)); // expect: 3,-3 4.24 45

// Snapping.
with (m) { x = 23; y = 9; show_debug_message(string(place_snapped(16, 16))); move_snap(16, 16); } // expect: 0
with (m) show_debug_message(string(x) + "," + string(y) + " " + string(place_snapped(16, 16))); // expect: 16,16 1
with (m) { random_set_seed(5); move_random(16, 16); show_debug_message(string(place_snapped(16, 16)) + string(place_free(x, y)) + string(x >= 0 && x <= 624 && y >= 0 && y <= 464)); } // expect: 111

// Destroying and changing instances at a point.
a = instance_create(1000, 1000, obj_mover);
b = instance_create(1008, 1000, obj_mover);
position_destroy(1004, 1004); // expect: destroyed 100014
show_debug_message(string(instance_exists(a)) + string(instance_exists(b))); // expect: 01
position_change(1010, 1010, obj_other, false);
show_debug_message(string(instance_number(obj_other)) + string(instance_number(obj_mover))); // expect: 11
position_change(1010, 1010, 9999, false); // expect error: Asking to change into non-existing object: 9999

// Deactivating by region: the walls of the floor and the corner.
instance_deactivate_region(0, 150, 100, 100, true, true);
show_debug_message(string(instance_number(obj_wall))); // expect: 9
instance_activate_region(0, 150, 100, 100, true);
show_debug_message(string(instance_number(obj_wall))); // expect: 10
instance_deactivate_region(0, 0, 640, 480, false, true);
show_debug_message(string(instance_number(obj_wall))); // expect: 10
