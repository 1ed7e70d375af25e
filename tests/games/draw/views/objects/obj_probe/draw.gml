show_debug_message("draw in view " + string(view_current));
