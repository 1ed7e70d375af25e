if (phase == 0 && mplay_player_find() == 3) {
  show_debug_message("players " + mplay_player_name(0) + " " + mplay_player_name(1) + " " + mplay_player_name(2));
  mplay_message_send_guaranteed(0, 1, "start");
  phase = 1;
} else if (phase == 1 && got >= 3) {
  show_debug_message(seen[51]);
  show_debug_message(seen[52]);
  show_debug_message(seen[7]);
  // Both joiners wrote value 1 at once; the host's order decides.
  v = mplay_data_read(1);
  show_debug_message("data 1 from B or C: " + string(v == "B" || v == "C"));
  mplay_message_send_guaranteed(0, 8, v);
  phase = 2;
} else if (phase == 2 && mplay_player_find() == 2) {
  show_debug_message("C left, players " + mplay_player_name(0) + " " + mplay_player_name(1));
  game_end();
}
