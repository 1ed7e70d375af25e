show_debug_message("step in room " + string(room));
// In the second step of room 1 the list has been sorted by depth once:
// "No More Lives" goes to every instance in that order.
if (room == 1) {
  seen += 1;
  if (seen == 2) {
    lives = 1;
    lives = 0;
  }
}
