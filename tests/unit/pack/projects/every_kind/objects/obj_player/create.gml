lives = MAX_LIVES;
show_debug_message("hello");
