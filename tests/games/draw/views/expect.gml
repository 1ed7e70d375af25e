// What the probe prints as the room starts (its first frame) and in its one
// step.
// expect: draw in view 0
// expect: draw in view 1
// expect: step in view 0
// expect: draw in view 0
// expect: draw in view 1
