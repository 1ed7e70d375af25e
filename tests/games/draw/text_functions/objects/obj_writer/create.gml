// Without a font the default font measures: a few pixels wide, over 10 high.
show_debug_message(string(string_width("AA") > 4) + " " + string(string_height("A") > 10)); // expect: 1 1
draw_set_font(fnt_blocks);
show_debug_message(string(string_width("AA")) + " " + string(string_height("AA")));   // expect: 10 8
show_debug_message(string(string_width("A#AAA")) + " " + string(string_height("A#A"))); // expect: 15 16
show_debug_message(string(string_width("A\#A")));                                      // expect: 13
show_debug_message(string(string_width_ext("A A A", 10, 12)) + " "
    + string(string_height_ext("A A A", 10, 12)));                                     // expect: 8 28
show_debug_message(string(string_width("")) + " " + string(string_height("")));       // expect: 1 8
