show_debug_message("right held " + string(keyboard_check(vk_right)));
x = no_such_variable;  // expect error: Unknown variable no_such_variable
// expect: right held 1
// expect: right held 1
// expect: right held 1
// expect: right held 1
// expect: right held 1
// expect: right held 1
