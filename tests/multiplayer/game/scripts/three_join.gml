if (phase == 0) {
  if (net_join()) phase = 1;
} else if (phase == 1 && got >= 1) {
  show_debug_message(seen[1]);
  mplay_data_write(1, me);
  if (me == "B") {
    mplay_message_send_guaranteed("C", 6, "hi C from B");
    mplay_message_send_guaranteed(1, 51, "written");
  } else {
    mplay_message_send(0, 7, "hi all from C");
    mplay_message_send_guaranteed(1, 52, "written");
  }
  phase = 2;
} else if (phase == 2 && got >= 3) {
  if (me == "B") show_debug_message(seen[7]); else show_debug_message(seen[6]);
  show_debug_message("data 1 agrees with the host: " + string(mplay_data_read(1) == values[8]));
  if (me == "C") {
    mplay_session_end();
    show_debug_message("left, status " + string(mplay_session_status()));
    game_end();
  }
  phase = 3;
} else if (phase == 3 && mplay_session_status() == 3) {
  show_debug_message("session ended, status 3, players " + string(mplay_player_find())
    + ", send " + string(mplay_message_send_guaranteed(0, 1, 1)));
  game_end();
}
