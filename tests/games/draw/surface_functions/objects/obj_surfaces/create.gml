s = surface_create(8, 8);
show_debug_message(string(surface_exists(s)) + " " + string(surface_get_width(s)) + " "
    + string(surface_get_height(s)));                                   // expect: 1 8 8
show_debug_message(string(surface_exists(99)) + " " + string(surface_get_width(99)) + " "
    + string(surface_get_texture(99)));                                 // expect: 0 -1 -1
show_debug_message(string(texture_exists(surface_get_texture(s))));     // expect: 1
// Red with a lime top-left quarter.
surface_set_target(s);
draw_clear(c_red);
draw_set_color(c_lime);
draw_rectangle(0, 0, 3, 3, false);
surface_reset_target();
show_debug_message(string(surface_getpixel(s, 1, 1)) + " " + string(surface_getpixel(s, 6, 6)) + " "
    + string(surface_getpixel(s, 20, 1)));                              // expect: 65280 255 0
surface_getpixel(99, 0, 0);        // expect error: Trying to use non-existing surface.
// A copy of the part from (2, 2), then all of s at (2, 2) over it.
t = surface_create(4, 4);
surface_copy_part(t, 0, 0, s, 2, 2, 4, 4);
show_debug_message(string(surface_getpixel(t, 0, 0)) + " " + string(surface_getpixel(t, 3, 3))); // expect: 65280 255
surface_copy(t, 2, 2, s);
show_debug_message(string(surface_getpixel(t, 3, 3)) + " " + string(surface_getpixel(t, 3, 0))); // expect: 65280 255
surface_free(t);
show_debug_message(string(surface_exists(t)));                          // expect: 0
surface_save(s, "surface.png");
surface_save(s, "");               // expect error: Trying to save surface to empty image file name.
screen_save("");                   // expect error: Trying to save screen to empty image file name.
shown = false;
