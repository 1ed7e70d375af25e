if (!shown) { show_debug_message("went on"); shown = true; }  // expect: went on
