n += 1;
if (keyboard_check_pressed(vk_f12)) show_debug_message("F12 reached the game");
if (mouse_check_button_pressed(mb_left)) show_debug_message("the click reached the game");
// Loop steps 5 to 8 are held: ten loop steps run the game's step six times.
show_debug_message("step " + string(n));
// expect: step 1
// expect: step 2
// expect: step 3
// expect: step 4
// expect: step 5
// expect: step 6
