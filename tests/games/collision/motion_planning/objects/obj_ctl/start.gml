m = instance_create(0, 40, obj_mover);

// Linear steps: a free step, a step into the wall, and a last step onto a
// place in the wall, which counts as arriving without moving.
with (m) other.r = mp_linear_step(100, 40, 30, false);
show_debug_message(string(r) + " " + string(m.x) + " " + string(m.direction)); // expect: 0 30 0
with (m) { x = 170; other.r = mp_linear_step(300, 40, 20, false); }
show_debug_message(string(r) + " " + string(m.x)); // expect: 0 170
with (m) other.r = mp_linear_step(185, 40, 20, false);
show_debug_message(string(r) + " " + string(m.x)); // expect: 1 170
with (m) other.r = mp_linear_step(170, 40, 20, false);
show_debug_message(string(r) + " " + string(m.x)); // expect: 1 170

// The post is not solid: only checkall and the object form see it.
with (m) { x = 60; y = 200; mp_linear_step(200, 200, 30, false); }
show_debug_message(string(m.x)); // expect: 90
with (m) { x = 60; mp_linear_step(200, 200, 30, true); }
show_debug_message(string(m.x)); // expect: 60
with (m) { mp_linear_step_object(200, 200, 30, obj_post); }
show_debug_message(string(m.x)); // expect: 60
with (m) { mp_linear_step_object(200, 200, 30, obj_wall); }
show_debug_message(string(m.x)); // expect: 90

// Linear paths: the steps and the goal; blocked, the steps up to the wall.
p = path_add();
with (m) { x = 0; y = 120; direction = 45; other.r = mp_linear_path(other.p, 100, 120, 30, false); }
show_debug_message(string(r) + " " + string(path_get_number(p)) + " " + string(path_get_point_x(p, 3)) + " " + string(m.x) + " " + string(m.direction)); // expect: 1 5 90 0 45
with (m) { x = 150; y = 40; other.r = mp_linear_path(other.p, 300, 40, 20, false); }
show_debug_message(string(r) + " " + string(path_get_number(p)) + " " + string(path_get_point_x(p, 1))); // expect: 0 2 170
with (m) other.r = mp_linear_path(123, 300, 40, 20, false);
show_debug_message(string(r)); // expect: 0

// Potential field: a free step straight on, then a path round the wall
// whose every point is free; the mover ends where it started.
with (m) { x = 0; y = 300; direction = 0; other.r = mp_potential_step(100, 300, 5, false); }
show_debug_message(string(r) + " " + string(m.x) + "," + string(m.y)); // expect: 0 5,300
with (m) { x = 150; y = 40; direction = 0; other.r = mp_potential_path(other.p, 300, 40, 4, 4, false); }
n = path_get_number(p);
free = true;
for (i = 0; i < n; i += 1) with (m) if (!place_free(path_get_point_x(other.p, other.i), path_get_point_y(other.p, other.i))) other.free = false;
show_debug_message(string(r) + " " + string(free) + " " + string(path_get_point_x(p, n - 1)) + "," + string(path_get_point_y(p, n - 1)) + " " + string(m.x) + "," + string(m.y)); // expect: 1 1 300,40 150,40
with (m) other.r = mp_potential_path(other.p, 300, 40, 4, 0.5, false);
show_debug_message(string(r)); // expect: 0

// A grid over the room: the wall's box covers columns 12-13, rows 0-5.
g = mp_grid_create(0, 0, 40, 30, 16, 16);
mp_grid_add_instances(g, obj_wall, false);
show_debug_message(string(mp_grid_path(g, p, 150, 40, 300, 40, false)) + " " + string(path_get_number(p))); // expect: 1 19
show_debug_message(string(mp_grid_path(g, p, 150, 40, 300, 40, true)) + " " + string(path_get_number(p))); // expect: 1 13
show_debug_message(string(mp_grid_path(g, p, 150, 40, 200, 40, false)) + " " + string(path_get_number(p))); // expect: 0 13
mp_grid_clear_rectangle(g, 0, 0, 639, 479);
show_debug_message(string(mp_grid_path(g, p, 150, 40, 300, 40, false)) + " " + string(path_get_number(p))); // expect: 1 11

// Precisely, only the cells under the two corner pixels are forbidden.
g2 = mp_grid_create(0, 0, 80, 60, 8, 8);
mp_grid_add_instances(g2, obj_corners, true);
show_debug_message(string(mp_grid_path(g2, p, 300, 300, 332, 324, false)) + string(mp_grid_path(g2, p, 300, 300, 324, 324, false)) + string(mp_grid_path(g2, p, 300, 300, 332, 332, false))); // expect: 100
mp_grid_add_instances(g2, obj_corners, false);
show_debug_message(string(mp_grid_path(g2, p, 300, 300, 332, 324, false))); // expect: 0
mp_grid_destroy(g2);
show_debug_message(string(mp_grid_path(g2, p, 300, 300, 301, 301, false))); // expect: 0
