step += 1;
switch (step) {
  case 1:
    // The close button came first, at the start of the step.
    // expect: close button
    show_debug_message("mapped " + string(keyboard_check(ord("A"))) + string(keyboard_check(vk_left)) + " last " + string(keyboard_lastkey));  // expect: mapped 10 last 65
    mouse_button = 0; mouse_button = 5;  // not buttons: ignored
    show_debug_message("mouse_button " + string(mouse_button));  // expect: mouse_button 1
    keyboard_clear(ord("A")); mouse_clear(mb_left);
    show_debug_message("cleared " + string(keyboard_check(ord("A"))) + string(keyboard_check_pressed(ord("A"))) + string(mouse_check_button(mb_left)) + string(mouse_check_button_pressed(mb_left)));  // expect: cleared 0000
    keyboard_unset_map();
    keyboard_key_press(vk_space);
    show_debug_message("sent " + string(keyboard_check(vk_space)));  // expect: sent 0
    io_handle();
    show_debug_message("handled " + string(keyboard_check_pressed(vk_space)) + " last " + string(keyboard_lastkey));  // expect: handled 1 last 32
    keyboard_key_release(vk_space); io_handle();
    show_debug_message("released " + string(keyboard_check(vk_space)) + string(keyboard_check_released(vk_space)));  // expect: released 01
    break;
  case 2:
    keyboard_wait();
    show_debug_message("waited for " + string(keyboard_lastkey) + ", typed '" + keyboard_string + "'");  // expect: waited for 66, typed 'xy'
    io_clear();
    show_debug_message("io_clear " + string(keyboard_check(vk_anykey)) + " '" + keyboard_string + "'");  // expect: io_clear 0 ''
    break;
  case 3:
    mouse_wait();
    show_debug_message("waited for button " + string(mouse_lastbutton));  // expect: waited for button 2
    break;
  case 4:
    keyboard_wait();
    show_debug_message("no more input: " + string(keyboard_lastkey));  // expect: no more input: 0
    break;
}
