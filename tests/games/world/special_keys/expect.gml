// expect: step 1
// expect: step 2
// expect: game end after 2 steps, last key 0
