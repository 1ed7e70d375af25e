surface_set_target(s);
draw_clear(c_black);
d3d_set_projection(0, 0, 100, 0, 0, 0, 1, 0, 0);
draw_set_color(c_red);
d3d_draw_block(-10, -40, 0, 10, -20, 20, -1, 1, 1);
draw_set_color(c_blue);
d3d_draw_floor(-60, -60, 0, 60, 60, 0, -1, 1, 1);
surface_reset_target();
draw_surface(s, 0, 0);
