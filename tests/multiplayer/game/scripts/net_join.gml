// Looks for the session once a step until it is there, then joins it; true
// once joined. Gives up (and ends the game) after 60 tries.
tries += 1;
if (mplay_session_find() > 0) {
  show_debug_message("found " + mplay_session_name(0));
  show_debug_message("joined " + string(mplay_session_join(0, me)) + ", status " + string(mplay_session_status()));
  return true;
}
if (tries > 60) {
  show_debug_message("no session found");
  game_end();
}
return false;
