// Three tiles over 10..14 x 10..14 at depths 0, 1000000 and -10.
a = tile_add(bg_tile, 0, 0, 4, 4, 10, 10, 0);
b = tile_add(bg_tile, 0, 0, 4, 4, 10, 10, 1000000);
c = tile_add(bg_tile, 0, 0, 4, 4, 10, 10, -10);
show_debug_message(string(b - a) + " " + string(c - b));                   // expect: 1 1
show_debug_message(string(tile_exists(a)) + " " + string(tile_exists(12345))); // expect: 1 0
// tile_find leaves out the right edge; in front means a depth below 0.
show_debug_message(string(tile_find(14, 12, false)));                        // expect: -1
show_debug_message(string(tile_find(12, 12, false) == a) + " " + string(tile_find(12, 12, true) == c)); // expect: 1 1
// tile_delete_at takes the edge, and depth 0 on either side.
tile_delete_at(14, 12, false);
show_debug_message(string(tile_exists(a)) + " " + string(tile_exists(b)) + " " + string(tile_exists(c))); // expect: 0 0 1
d = tile_add(bg_tile, 0, 0, 4, 4, 10, 10, 0);
tile_delete_at(12, 14, true);
show_debug_message(string(tile_exists(c)) + " " + string(tile_exists(d))); // expect: 0 0
show_debug_message(string(tile_get_x(a)));  // expect: 0
// expect error: Tile does not exist.
e = tile_add(bg_tile, 1, 2, 3, 4, 5, 6, 7);
show_debug_message(string(tile_get_left(e)) + " " + string(tile_get_top(e)) + " " + string(tile_get_width(e)) + " "
    + string(tile_get_height(e)) + " " + string(tile_get_x(e)) + " " + string(tile_get_y(e)) + " "
    + string(tile_get_depth(e)) + " " + string(tile_get_blend(e)) + " " + string(tile_get_alpha(e))); // expect: 1 2 3 4 5 6 7 16777215 1
tile_set_scale(e, 2, 0.5);
tile_layer_shift(7, 1, 1);
tile_layer_depth(7, 8);
tile_layer_hide(8);
show_debug_message(string(tile_get_xscale(e)) + " " + string(tile_get_yscale(e)) + " " + string(tile_get_x(e)) + " "
    + string(tile_get_depth(e)) + " " + string(tile_get_visible(e)));       // expect: 2 0.50 6 8 0
show_debug_message(string(tile_layer_find(8, 6, 7) == e) + " " + string(tile_layer_find(8, 9, 7))); // expect: 1 -1
tile_layer_delete(8);
show_debug_message(string(tile_exists(e)));                                  // expect: 0
show_debug_message(string(tile_add(99, 0, 0, 4, 4, 0, 0, 0)));               // expect: -1
// expect error: Background does not exist.
global.last = e;
room_goto_next();
