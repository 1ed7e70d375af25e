// Eye 16 above the floor, looking along dir; a point light goes with it.
d3d_set_projection(x, y, 16, x + lengthdir_x(1, dir), y + lengthdir_y(1, dir), 16, 0, 0, 1);
d3d_light_define_point(0, x, y, 20, 160, c_white);
d3d_light_enable(0, true);
draw_set_color(c_white);
d3d_draw_floor(0, 0, 0, maze_width, maze_height, 0, background_get_texture(bg_floor), maze_width / cell,
               maze_height / cell);
// The ceiling faces down: its corners go the other way round.
d3d_draw_floor(0, maze_height, cell, maze_width, 0, cell, background_get_texture(bg_ceiling), maze_width / cell,
               maze_height / cell);
d3d_model_draw(walls, 0, 0, 0, background_get_texture(bg_wall));
// The exit spins and bobs where it stands.
d3d_transform_set_rotation_z(spin);
d3d_transform_add_translation(exit_x, exit_y, 12 + 3 * sin(spin / 20));
draw_set_color(c_lime);
d3d_draw_ellipsoid(-6, -6, -6, 6, 6, 6, -1, 1, 1, 16);
d3d_transform_set_identity();
// The words on top, flat over the view, without fog or light.
d3d_set_fog(false, 0, 0, 0);
d3d_set_lighting(false);
d3d_set_hidden(false);
d3d_set_projection_ortho(0, 0, room_width, room_height, 0);
draw_set_color(c_yellow);
if (found) draw_text(8, 8, "You found the exit!");
else draw_text(8, 8, "Find the green exit");
d3d_set_hidden(true);
d3d_set_lighting(true);
d3d_set_fog(true, c_black, 40, 200);
