show_debug_message(string(view_xview[0]) + " " + string(view_xview[1]) + " " + string(view_yview[0]));
// The views moved when the room's first frame was drawn, as it started.
// expect: 34 5 0
// expect: 34 10 0
// expect: 34 15 0
