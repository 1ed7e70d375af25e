// Arrows: turn 4.5 degrees a step, walk 4 pixels, never into a wall.
if (keyboard_check(vk_left)) dir += 4.5;
if (keyboard_check(vk_right)) dir -= 4.5;
var walk, nx, ny, r;
walk = 0;
if (keyboard_check(vk_up)) walk = 4;
if (keyboard_check(vk_down)) walk = -4;
r = 8 * sign(walk);
if (walk != 0) {
  nx = x + lengthdir_x(walk, dir);
  ny = y + lengthdir_y(walk, dir);
  if (!scr_wall(nx + lengthdir_x(r, dir), y)) x = nx;
  if (!scr_wall(x, ny + lengthdir_y(r, dir))) y = ny;
}
spin += 3;
if (!found && point_distance(x, y, exit_x, exit_y) < cell / 2) {
  found = true;
  show_debug_message("You found the exit.");
}
