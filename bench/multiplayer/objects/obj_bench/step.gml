if (role == "host") {
  if (phase == 0 && mplay_player_find() == 2) {
    // Round trips: one guaranteed message out, its echo back, again.
    phase = 1;
    started = current_time;
    mplay_message_send_guaranteed(2, 1, 0);
  } else if (phase == 1) {
    while (mplay_message_receive(0)) {
      count += 1;
      if (count < trips) {
        mplay_message_send_guaranteed(2, 1, count);
      } else {
        show_debug_message("guaranteed round trip: " + string((current_time - started) * 1000 / trips)
          + " us (mean of " + string(trips) + ")");
        phase = 2;
        started = current_time;
      }
    }
  } else if (phase == 2 || phase == 4) {
    // As many messages as the game can send for `span` ms, then the count.
    repeat (batch) {
      if (phase == 2) mplay_message_send_guaranteed(2, 3, sent); else mplay_message_send(2, 6, sent);
      sent += 1;
    }
    if (current_time - started >= span) {
      if (phase == 2) mplay_message_send_guaranteed(2, 4, sent); else mplay_message_send_guaranteed(2, 7, sent);
      phase += 1;
      sent = 0;
    }
  } else if (phase == 3 || phase == 5) {
    if (mplay_message_receive(0)) {
      if (phase == 5) {
        game_end();
      } else {
        phase = 4;
        started = current_time;
      }
    }
  }
} else {
  if (phase == 0) {
    tries += 1;
    if (mplay_session_find() > 0) {
      if (mplay_session_join(0, "join")) phase = 1;
    }
    if (tries > 100) game_end();
  } else {
    while (mplay_message_receive(0)) {
      mid = mplay_message_id();
      if (mid == 1) {
        mplay_message_send_guaranteed(1, 2, mplay_message_value());
      } else if (mid == 3 || mid == 6) {
        if (count == 0) first = current_time;
        count += 1;
      } else if (mid == 4 || mid == 7) {
        kind = "guaranteed";
        if (mid == 7) kind = "unguaranteed";
        elapsed = max(1, current_time - first);
        show_debug_message(kind + ": " + string(count) + " of " + string(mplay_message_value()) + " received in "
          + string(elapsed) + " ms, " + string(round(count * 1000 / elapsed)) + " messages/s");
        count = 0;
        mplay_message_send_guaranteed(1, 5, 0);
        if (mid == 7) game_end();
      }
    }
  }
}
