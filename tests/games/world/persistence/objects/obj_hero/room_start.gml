visits += 1;
show_debug_message("hero " + string(id) + " in room " + string(room) + ", visit " + string(visits) + ", rocks " + string(instance_number(obj_rock)));
if (visits == 1) room_goto_next();
if (visits == 2) room_goto_previous();
if (visits == 3) game_end();
// expect: hero created 100001
// expect: rock created
// expect: room a creation code
// expect: hero 100001 in room 0, visit 1, rocks 1
// expect: hero 100001 in room 1, visit 2, rocks 0
// expect: hero 100001 in room 0, visit 3, rocks 1
