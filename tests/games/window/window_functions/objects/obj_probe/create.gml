// The window opens at the room's size, centred on the screen.
show_debug_message(string(window_get_x()) + " " + string(window_get_y()) + " " + string(window_get_width()) + " "
    + string(window_get_height()));                                 // expect: 800 420 320 240
window_set_position(10, 20);
window_set_size(400, 300);
show_debug_message(string(window_get_x()) + " " + string(window_get_y()) + " " + string(window_get_width()) + " "
    + string(window_get_height()));                                 // expect: 10 20 400 300
window_center();
show_debug_message(string(window_get_x()) + " " + string(window_get_y())); // expect: 760 390
window_set_rectangle(1, 2, 3, 4);
show_debug_message(string(window_get_x()) + " " + string(window_get_y()) + " " + string(window_get_width()) + " "
    + string(window_get_height()));                                 // expect: 1 2 3 4
// A size below 1 is refused, and the window keeps its size.
window_set_size(0, 5);
// expect error: Window size must be at least 1 by 1.
show_debug_message(string(window_get_width()) + " " + string(window_get_height())); // expect: 3 4

// The default window is the region times its scale, centred.
window_default();
show_debug_message(string(window_get_x()) + " " + string(window_get_y()) + " " + string(window_get_width()) + " "
    + string(window_get_height()));                                 // expect: 800 420 320 240
show_debug_message(string(window_get_region_width()) + " " + string(window_get_region_height()) + " "
    + string(window_get_region_scale()));                           // expect: 320 240 1
// A larger scale grows the window; adapting sets it exactly.
window_set_region_scale(2, false);
show_debug_message(string(window_get_width()) + " " + string(window_get_height())); // expect: 640 480
window_set_region_size(100, 50, true);
show_debug_message(string(window_get_region_width()) + " " + string(window_get_region_height()) + " "
    + string(window_get_width()) + " " + string(window_get_height())); // expect: 100 50 200 100
window_set_region_size(0, -3, false);
show_debug_message(string(window_get_region_width()) + " " + string(window_get_region_height())); // expect: 100 50
window_default();
show_debug_message(string(window_get_x()) + " " + string(window_get_y()) + " " + string(window_get_width()) + " "
    + string(window_get_height()));                                 // expect: 860 490 200 100
window_set_region_scale(1, true);

// Flags: as the settings started them, then switched.
show_debug_message(string(window_get_visible()) + string(window_get_fullscreen()) + string(window_get_showborder())
    + string(window_get_showicons()) + string(window_get_stayontop()) + string(window_get_sizeable())); // expect: 101100
window_set_visible(false);
window_set_fullscreen(true);
window_set_showborder(false);
window_set_showicons(false);
window_set_stayontop(true);
window_set_sizeable(true);
show_debug_message(string(window_get_visible()) + string(window_get_fullscreen()) + string(window_get_showborder())
    + string(window_get_showicons()) + string(window_get_stayontop()) + string(window_get_sizeable())); // expect: 010011
window_set_visible(true);
window_set_fullscreen(false);

// The pointer: hidden by the settings, then a shape by its number.
show_debug_message(string(window_get_cursor()));                   // expect: -1
window_set_cursor(cr_handpoint);
show_debug_message(string(window_get_cursor()));                   // expect: -21
// The colour around the picture.
show_debug_message(string(window_get_color()));                    // expect: 3153936
window_set_color(c_red);
show_debug_message(string(window_get_color()));                    // expect: 255

// The caption holds until the next frame writes the room's.
window_set_caption("Set by code " + string(7));
show_debug_message(window_get_caption());                          // expect: Set by code 7

// The program's title shows only while the caption is empty; the caption
// itself is what the game set. Headless there is no desktop window id.
set_application_title("Probe program");
window_set_caption("");
show_debug_message("[" + window_get_caption() + "]");              // expect: []
window_set_caption("Set by code " + string(7));
show_debug_message(string(window_handle()));                       // expect: 0
// Raising the priority needs a right the tests lack; either way nothing fails.
set_program_priority(2);
set_program_priority(0);
show_debug_message("priority set");                                // expect: priority set
