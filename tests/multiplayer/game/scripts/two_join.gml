if (phase == 0) {
  if (net_join()) {
    n = mplay_player_find();
    show_debug_message("players " + string(n) + ": " + mplay_player_name(0) + " " + mplay_player_name(1)
      + ", me " + string(mplay_player_id(1)));
    phase = 1;
  }
} else if (phase == 1 && got >= 3) {
  show_debug_message(seen[1]);
  show_debug_message(seen[2]);
  show_debug_message(seen[3]);
  show_debug_message("data 7 = " + string(mplay_data_read(7)) + ", data 9999 = " + mplay_data_read(9999)
    + ", data 5 = " + string(mplay_data_read(5)));
  mplay_data_write(8, 99);
  mplay_message_send_guaranteed(mplay_player_id(0), 10, "thanks");
  mplay_message_send(0, 11, 7);
  phase = 2;
} else if (phase == 2 && got >= 4) {
  show_debug_message(seen[20]);
  mplay_session_end();
  show_debug_message("left, status " + string(mplay_session_status()));
  game_end();
}
