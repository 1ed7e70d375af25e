shown = false;
x = no_such_variable;  // expect error: Unknown variable no_such_variable
