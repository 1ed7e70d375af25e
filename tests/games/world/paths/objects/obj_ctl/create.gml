global.t = 0;
// A missing path, or one of length 0, leaves the instance without a path.
path_start(99, 4, 0, true);
show_debug_message(string(path_index)); // expect: -1
p = path_add();
path_add_point(p, 5, 5, 100);
path_start(p, 4, 0, true);
show_debug_message(string(path_index)); // expect: -1
// An absolute path puts the instance on its start; speed and direction
// follow the movement while hspeed and vspeed stay 0.
x = 500; y = 500;
path_start(pth_square, 8, 1, true);
show_debug_message(string(x) + "," + string(y)); // expect: 39.50,0.50
path_end();
show_debug_message(string(path_index)); // expect: -1
// A negative speed starts at the end.
path_start(pth_line, -8, 0, false);
show_debug_message(string(path_position) + " " + string(path_index)); // expect: 1 0
path_end();
