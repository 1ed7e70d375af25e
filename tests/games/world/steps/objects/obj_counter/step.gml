// Motion comes after the step event: x grows by hspeed after it. The alarm,
// set to 3 at creation, fires in the third step, before that step's event.
show_debug_message("step " + string(steps) + " x = " + string(x));
// expect: step 1 x = 5
// expect: step 2 x = 7
// expect: end step sees x = 9
// expect: alarm at step 3
// expect: destroyed
