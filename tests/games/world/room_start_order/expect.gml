// The whole standard output of the run, in order.
// expect: creation code 100001
// expect: create 100001
// expect: creation code 100002
// expect: create 100002
// expect: game start 100001
// expect: game start 100002
// expect: room creation code
// expect: room start 100001
// expect: room start 100002
// expect: room end 100001
// expect: room end 100002
// expect: game end 100001
// expect: game end 100002
