steps = 0;
alarm[0] = 3;
hspeed = 2;
show_debug_message("speed " + string(speed) + " direction " + string(direction));
// expect: speed 2 direction 0
