// What the probe prints in its one step.
// expect: step in view 0
// expect: draw in view 0
// expect: draw in view 1
