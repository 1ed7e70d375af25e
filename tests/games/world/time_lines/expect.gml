// expect: tick at step 1, event_type 100000, event_number 0
// expect: tock at step 11
// The position passes 10 in step 11 and goes back to 0, so the next tick is
// in step 12, the next tock in step 22.
// expect: tick at step 12, event_type 100000, event_number 0
// expect: tock at step 22
