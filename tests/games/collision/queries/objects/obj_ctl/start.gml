// Placement: self is ignored; the wall's box is 100..115 both ways.
show_debug_message(string(place_free(0, 0)) + string(place_free(90, 90)) + string(place_free(84, 84)) + string(place_free(85, 100))); // expect: 1010
// The triangle is not solid: free, yet not empty.
show_debug_message(string(place_free(190, 90)) + string(place_empty(190, 90)) + string(place_empty(205, 84))); // expect: 101
// Boxes meet at (208, 92) but the triangle's pixels there are clear.
show_debug_message(string(place_meeting(208, 92, obj_tri)) + string(place_meeting(200, 100, obj_tri))); // expect: 01
show_debug_message(string(instance_place(90, 90, obj_wall)) + " " + string(instance_place(90, 90, all)) + " " + string(instance_place(300, 300, all))); // expect: 100001 100001 -4
show_debug_message(string(x) + "," + string(y)); // expect: 0,0
// Points.
show_debug_message(string(instance_position(100, 100, obj_wall)) + " " + string(position_meeting(116, 100, obj_wall)) + string(position_empty(300, 300)) + string(position_empty(5, 5))); // expect: 100001 010
show_debug_message(string(collision_point(0, 0, obj_ctl, true, true)) + " " + string(collision_point(0, 0, obj_ctl, true, false))); // expect: -4 100007
show_debug_message(string(collision_point(215, 100, obj_tri, false, false)) + " " + string(collision_point(215, 100, obj_tri, true, false))); // expect: 100002 -4
// The bar at (300, 100) turned 90 degrees covers columns 300..301, rows 93..100.
with (obj_bar) image_angle = 90;
show_debug_message(string(position_meeting(300, 93, obj_bar)) + string(position_meeting(301, 100, obj_bar)) + string(position_meeting(302, 95, obj_bar)) + string(position_meeting(300, 101, obj_bar))); // expect: 1100
// Shapes against the triangle, box test then precise.
show_debug_message(string(collision_rectangle(208, 92, 223, 107, obj_tri, false, false)) + " " + string(collision_rectangle(223, 107, 208, 92, obj_tri, true, false))); // expect: 100002 -4
show_debug_message(string(collision_circle(213, 100, 2, obj_tri, false, false)) + " " + string(collision_circle(213, 100, 2, obj_tri, true, false)) + " " + string(collision_circle(220, 120, 8, obj_tri, true, false)) + " " + string(collision_circle(220, 120, 6, obj_tri, false, false))); // expect: 100002 -4 100002 -4
show_debug_message(string(collision_ellipse(190, 110, 204, 118, obj_tri, true, false)) + " " + string(collision_ellipse(210, 96, 222, 104, obj_tri, true, false))); // expect: 100002 -4
show_debug_message(string(collision_line(200, 116, 216, 100, obj_tri, true, false)) + " " + string(collision_line(205, 99, 216, 110, obj_tri, false, false)) + " " + string(collision_line(205, 99, 216, 110, obj_tri, true, false))); // expect: 100002 100002 -4
// Distances from the box 0..15.
show_debug_message(string(distance_to_point(20, 5)) + " " + string(distance_to_point(5, 5)) + " " + string(distance_to_object(obj_wall)) + " " + string(distance_to_object(obj_ctl))); // expect: 5 0 120.21 1000000
// Finding instances: i1 and i2 are equally near the origin; the first wins.
show_debug_message(string(instance_nearest(0, 0, obj_item)) + " " + string(instance_furthest(0, 0, obj_item)) + " " + string(instance_nearest(0, 0, all)) + " " + string(instance_nearest(0, 0, obj_wall))); // expect: 100004 100006 100007 100001
show_debug_message(string(instance_find(obj_item, 1)) + " " + string(instance_find(obj_item, 3)) + " " + string(instance_find(all, 0)) + " " + string(instance_number(obj_item))); // expect: 100005 -4 100001 3
// Beyond 100000 pixels nothing is near.
show_debug_message(string(instance_nearest(0, 200000, all))); // expect: -4
