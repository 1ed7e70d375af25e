show_debug_message("transition " + string(argument0) + " " + string(argument1) + " " + string(argument2) + "x"
                   + string(argument3) + " at " + string(argument4) + " by " + string(id));
