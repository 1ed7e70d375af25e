d3d_set_projection(0, 0, 0, 1, 0, 0, 0, 0, 1);
d3d_set_culling(true);
draw_set_color(c_red);
d3d_draw_block(100, -60, -10, 110, -10, 10, -1, 1, 1);
draw_set_color(c_blue);
d3d_draw_block(100, 10, -10, 110, 60, 10, -1, 1, 1);
draw_set_color(c_lime);
d3d_draw_cylinder(100, -5, 15, 110, 5, 40, -1, 1, 1, true, 12);
d3d_set_culling(false);
