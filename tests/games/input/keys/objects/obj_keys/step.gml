show_debug_message("step: key " + string(keyboard_key) + ", last " + string(keyboard_lastkey)
  + ", char " + string(ord(keyboard_lastchar)) + ", string '" + keyboard_string + "', A "
  + string(keyboard_check(ord("A"))) + string(keyboard_check_pressed(ord("A")))
  + string(keyboard_check_released(ord("A"))) + ", none " + string(keyboard_check(vk_nokey))
  + ", any " + string(keyboard_check(vk_anykey)));
