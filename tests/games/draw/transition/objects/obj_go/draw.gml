show_debug_message("room0 drawn");
// The first frame is drawn as the room starts, the second in step 1; step 2
// goes to the other room before anything is drawn.
// expect: room0 drawn
// expect: room0 drawn
