// expect: ghost finished its create event
// expect: begin step in room 0
// Room 1 starts between the steps; its instances are still in creation order.
// expect: room start at depth 0
// expect: room start at depth 10
// expect: room start at depth 5
// expect: begin step in room 1
// expect: step in room 1
// expect: begin step in room 1
// expect: step in room 1
// expect: no more lives at depth 10
// expect: no more lives at depth 5
// expect: no more lives at depth 0
