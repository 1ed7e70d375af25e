// The collision event with obj_target serves its child obj_rock. Boxes meet
// from step 4 (ship 16..31, rock 30..45). obj_rock has the lower index, so
// the pair's first side is the rock and its event runs first.
show_debug_message("step " + string(global.step) + ": ship at " + string(x) + " meets rock " + string(other.object_index == obj_rock));
// expect: rock 100002 hit by 100001
// expect: step 4: ship at 16 meets rock 1
// expect: rock 100002 hit by 100001
// expect: step 5: ship at 20 meets rock 1
