show_debug_message("before");   // expect: before
x = no_such_variable;           // expect error: Unknown variable no_such_variable
show_debug_message("after");
