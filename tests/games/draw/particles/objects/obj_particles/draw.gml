draw_set_color(c_blue);
draw_rectangle(44, 8, 52, 24, false);
