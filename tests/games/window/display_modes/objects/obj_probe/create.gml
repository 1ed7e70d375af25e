show_debug_message(string(display_get_width()) + " " + string(display_get_height()) + " "
    + string(display_get_colordepth()) + " " + string(display_get_frequency())); // expect: 640 480 16 60
// Testing a mode changes nothing.
show_debug_message(string(display_test_all(800, 600, 60, 32)) + string(display_test_all(801, 600, 60, 32))
    + string(display_test_all(800, 600, 75, 32)) + string(display_test_all(800, 600, 60, 24))); // expect: 1000
show_debug_message(string(display_get_width()));                   // expect: 640
// A mode change costs the surfaces, as a lost device does.
s = surface_create(8, 8);
display_set_size(1024, 768);
show_debug_message(string(display_get_width()) + " " + string(display_get_height()) + " "
    + string(display_get_colordepth()) + " " + string(surface_exists(s))); // expect: 1024 768 16 0
display_set_colordepth(32);
show_debug_message(string(display_get_colordepth()));              // expect: 32
// A mode the display does not offer changes nothing and keeps the surfaces.
s = surface_create(8, 8);
display_set_all(1000, 700, 60, 32);
display_set_frequency(85);
show_debug_message(string(display_get_width()) + " " + string(display_get_frequency()) + " "
    + string(surface_exists(s)));                                   // expect: 1024 60 1
display_set_all(320, 240, 60, 16);
show_debug_message(string(display_get_width()) + " " + string(display_get_height()) + " "
    + string(display_get_colordepth()));                           // expect: 320 240 16
// Back to the desktop's mode.
display_reset();
show_debug_message(string(display_get_width()) + " " + string(display_get_height()) + " "
    + string(display_get_colordepth()) + " " + string(display_get_frequency())); // expect: 1920 1080 32 60
