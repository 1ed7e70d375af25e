if (!variable_local_exists("n")) n = 0;
n += 1;
show_debug_message("playing " + string(n));
if (n == 20) event_user(0);
