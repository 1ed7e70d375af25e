// Colours from channels: not cut to bytes.
show_debug_message(string(make_color(1, 2, 3)));            // expect: 197121
show_debug_message(string(make_color_rgb(300, 0, 0)));      // expect: 300
show_debug_message(string(make_color_rgb(255, 127.5, 0.5))); // expect: 33023
// Channels of c_orange (0x40A0FF).
show_debug_message(string(color_get_red(c_orange)) + " " + string(color_get_green(c_orange)) + " "
    + string(color_get_blue(c_orange)));                    // expect: 255 160 64
// Hue, saturation and value, all 0 to 255.
show_debug_message(string(make_color_hsv(0, 255, 255)));    // expect: 255
show_debug_message(string(make_color_hsv(85, 255, 255)));   // expect: 65280
show_debug_message(string(make_color_hsv(255, 255, 255)));  // expect: 255
show_debug_message(string(make_color_hsv(0, 0, 128)));      // expect: 8421504
show_debug_message(string(make_color_hsv(20, 100, 200)));   // expect: 7970504
show_debug_message(string(make_color_hsv(276, 100, 456)));  // expect: 7970504
c = make_color_rgb(200, 158, 121);
show_debug_message(string(color_get_hue(c)) + " " + string(color_get_saturation(c)) + " "
    + string(color_get_value(c)));                          // expect: 19 100 200
show_debug_message(string(color_get_hue(c_blue)));          // expect: 170
show_debug_message(string(color_get_hue(make_color_rgb(255, 0, 1)))); // expect: 254
show_debug_message(string(color_get_hue(c_gray)) + " " + string(color_get_saturation(c_gray))); // expect: 0 0
show_debug_message(string(color_get_value(c_black)) + " " + string(color_get_saturation(c_black))); // expect: 0 0
// Mixing rounds each channel half to even.
show_debug_message(string(merge_color(c_black, c_white, 0.5))); // expect: 8421504
show_debug_message(string(merge_color(c_red, c_blue, 0.25)));   // expect: 4194495
show_debug_message(string(merge_color(c_red, c_blue, 2)));      // expect: 16646145
// The drawing colour and alpha.
show_debug_message(string(draw_get_color()) + " " + string(draw_get_alpha())); // expect: 0 1
draw_set_color(c_orange);
draw_set_alpha(0.25);
show_debug_message(string(draw_get_color()) + " " + string(draw_get_alpha())); // expect: 4235519 0.25
draw_set_alpha(2);
show_debug_message(string(draw_get_alpha()));               // expect: 1
draw_set_alpha(-1);
show_debug_message(string(draw_get_alpha()));               // expect: 0
