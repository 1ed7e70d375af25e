step = 0;
keyboard_set_map(vk_left, ord("A"));
keyboard_set_map(vk_left, 300);  // out of range: ignored
show_debug_message("map " + string(keyboard_get_map(vk_left)) + " " + string(keyboard_get_map(300)) + " " + string(keyboard_get_map(vk_up)));  // expect: map 65 300 38
show_debug_message("joystick " + string(joystick_exists(1)) + " '" + joystick_name(2) + "' " + string(joystick_axes(1)) + " " + string(joystick_buttons(2)) + " " + string(joystick_has_pov(1)) + " " + string(joystick_check_button(1, 1)) + " " + string(joystick_xpos(1)) + " " + string(joystick_pov(1)) + " " + string(joystick_direction(2)));  // expect: joystick 0 '' 0 0 0 0 0 -1 101
keyboard_set_numlock(true);
show_debug_message("numlock " + string(keyboard_get_numlock()) + ", direct " + string(keyboard_check_direct(vk_left)));  // expect: numlock 1, direct 0
