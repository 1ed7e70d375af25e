// Fallers move 8 a step; at step 4 they would reach 32 (box 32..47 meets the
// floor at 40), so both are put back to 24 before their events run. A turns
// to move right by 2 in its event, is moved on by that at once and, being
// free there, stays; B is moved on by 8, collides again and is put back, in
// every step that follows. Both inherit the collision event
// from their parent obj_faller. Pairs and step events go by object index:
// obj_keeper (B) before obj_stopper (A).
// expect: B ends step at 100, 8
// expect: A ends step at 0, 8
// expect: B ends step at 100, 16
// expect: A ends step at 0, 16
// expect: B ends step at 100, 24
// expect: A ends step at 0, 24
// expect: B in event at 24
// expect: A in event at 24
// expect: B ends step at 100, 24
// expect: A ends step at 2, 24
// expect: B in event at 24
// expect: B ends step at 100, 24
// expect: A ends step at 4, 24
// expect: B in event at 24
// expect: B ends step at 100, 24
// expect: A ends step at 6, 24
