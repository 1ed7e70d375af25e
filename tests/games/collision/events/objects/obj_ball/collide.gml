// Two instances of one object: one test per pair, both events, each step.
if (global.step == 1) show_debug_message("ball " + string(id) + " meets ball " + string(other.id));
// expect: ball 100003 meets ball 100004
// expect: ball 100004 meets ball 100003
