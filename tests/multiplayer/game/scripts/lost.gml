// One side is killed by the test: the other notices within a few seconds.
if (role == "host") {
  if (phase == 0 && mplay_player_find() == 2) {
    show_debug_message("players 2");
    started = current_time;
    phase = 1;
  } else if (phase == 1 && mplay_player_find() == 1) {
    show_debug_message("lost within 6 s: " + string(current_time - started < 6000));
    game_end();
  }
} else if (phase == 0) {
  if (net_join()) {
    started = current_time;
    phase = 1;
  }
} else if (phase == 1 && mplay_session_status() == 3) {
  show_debug_message("host lost within 6 s: " + string(current_time - started < 6000) + ", players "
    + string(mplay_player_find()) + ", send " + string(mplay_message_send(0, 1, 1)));
  game_end();
}
