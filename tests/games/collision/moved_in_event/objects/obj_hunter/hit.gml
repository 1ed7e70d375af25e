// An instance that an event moves into reach is met in the same pass, and a
// very wide instance is met wherever it reaches.
show_debug_message("hunter meets " + string(other.id));
if (other.id == 100002) with (100003) { x = 8; y = 8; }
// expect: hunter meets 100002
// expect: hunter meets 100003
// expect: hunter meets 100004
