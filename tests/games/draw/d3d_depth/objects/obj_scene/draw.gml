// Seen from 100 above the floor, +x up the screen and +y to the right.
d3d_set_projection(0, 0, 100, 0, 0, 0, 1, 0, 0);
d3d_set_hidden(true);
draw_set_color(c_red);
d3d_draw_block(-10, -40, 0, 10, -20, 20, -1, 1, 1);
draw_set_color(c_blue);
d3d_draw_floor(-60, -60, 0, 60, 0, 0, -1, 1, 1);
d3d_set_hidden(false);
draw_set_color(c_red);
d3d_draw_block(-10, 20, 0, 10, 40, 20, -1, 1, 1);
draw_set_color(c_blue);
d3d_draw_floor(-60, 0, 0, 60, 60, 0, -1, 1, 1);
