d3d_set_projection(0, 0, 0, 1, 0, 0, 0, 0, 1);
d3d_set_fog(true, c_white, 50, 150);
draw_set_color(c_red);
d3d_draw_wall(40, -20, -5, 40, -8, 5, -1, 1, 1);
d3d_draw_wall(100, -10, -5, 100, 10, 5, -1, 1, 1);
d3d_draw_wall(200, 60, -5, 200, 120, 5, -1, 1, 1);
d3d_set_fog(false, 0, 0, 0);
