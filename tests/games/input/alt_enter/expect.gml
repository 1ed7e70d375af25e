// expect: step 1 last key 0
// expect: step 2 last key 0
// expect: step 3 last key 13
