show_debug_message("broken at " + string(argument4));
x = no_such_variable;
