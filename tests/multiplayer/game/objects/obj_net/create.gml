scenario = parameter_string(1);
role = parameter_string(2);
me = parameter_string(4);
phase = 0;
tries = 0;
got = 0;
seen[0] = "";
values[0] = 0;
started = 0;
if (!mplay_init_tcpip("127.0.0.1:" + parameter_string(3))) {
  show_debug_message("no connection");
  game_end();
  exit;
}
show_debug_message("connection " + string(mplay_connect_status()));
if (role == "host") {
  if (mplay_session_create("Arena", 4, me)) show_debug_message("hosting, status " + string(mplay_session_status()));
}
