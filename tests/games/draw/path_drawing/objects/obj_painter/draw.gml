// A grid of 4 x 2 cells of 8 pixels at (32, 32): free cells green, the
// forbidden one red.
mp_grid_draw(global.g);
// The path where it lies, and moved so that it starts at (30, 24).
draw_set_color(c_white);
draw_path(pth_hook, 0, 0, true);
draw_path(pth_hook, 30, 24, false);
draw_path(99, 0, 0, true); // expect error: Trying to draw non-existing path.
