if (phase == 0 && mplay_player_find() == 2) {
  show_debug_message("players " + mplay_player_name(0) + ":" + string(mplay_player_id(0)) + " "
    + mplay_player_name(1) + ":" + string(mplay_player_id(1)));
  mplay_data_write(7, 42);
  mplay_data_write(9999, "shared");
  mplay_message_send_guaranteed(0, 1, "hello all");
  mplay_message_send_guaranteed("B", 2, 3.5);
  mplay_message_send(mplay_player_id(1), 3, "quick");
  phase = 1;
} else if (phase == 1 && got >= 2) {
  show_debug_message(seen[10]);
  show_debug_message(seen[11]);
  show_debug_message("data 8 = " + string(mplay_data_read(8)));
  mplay_message_send_guaranteed("B", 20, "leave now");
  phase = 2;
} else if (phase == 2 && mplay_player_find() == 1) {
  show_debug_message("B left, players " + string(mplay_player_find()) + ", status " + string(mplay_session_status()));
  game_end();
}
