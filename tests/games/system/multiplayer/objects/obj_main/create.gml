show_debug_message("ipx " + string(mplay_init_ipx()) + ", modem " + string(mplay_init_modem(0, ""))
  + ", serial " + string(mplay_init_serial(1, 9600, 0, 0, 0)) + ", status " + string(mplay_connect_status()));
// expect: ipx 0, modem 0, serial 0, status 0
// expect error: IPX connections are not available; mplay_init_tcpip connects over the network.
// expect error: Modem connections are not available
// expect error: Serial connections are not available
show_debug_message("create " + string(mplay_session_create("Arena", 2, "A")));
// expect: create 0
// expect error: There is no connection to make a session on; mplay_init_tcpip makes one.
show_debug_message("bad port " + string(mplay_init_tcpip("127.0.0.1:70000")) + " " + string(mplay_init_tcpip("127.0.0.1:x")));
// expect: bad port 0 0
// expect error: The port in the address "127.0.0.1:70000" must be a number from 1 to 65535.
show_debug_message("tcpip " + string(mplay_init_tcpip("127.0.0.1:9")) + ", status " + string(mplay_connect_status()));
// expect: tcpip 1, status 2
show_debug_message("found " + string(mplay_session_find()) + ", name '" + mplay_session_name(0) + "'");
// expect: found 0, name ''
// expect error: There is no session with this number; mplay_session_find gives how many were found.
show_debug_message("join " + string(mplay_session_join(0, "B")) + ", status " + string(mplay_session_status()));
// expect: join 0, status 0
// expect error: There is no session 0 among those mplay_session_find found.
show_debug_message("mode " + string(mplay_session_mode(true)) + " " + string(mplay_session_mode(false)));
// expect: mode 0 1
// expect error: Sessions cannot move to another player; a session ends when its host leaves.
show_debug_message("players " + string(mplay_player_find()) + ", '" + mplay_player_name(0) + "' " + string(mplay_player_id(0)));
// expect: players 0, '' 0
// expect error: There is no player with this number; mplay_player_find gives how many there are.
show_debug_message("send " + string(mplay_message_send(0, 1, "x")) + " " + string(mplay_message_send_guaranteed("B", 1, 2)));
// expect: send 0 0
show_debug_message("receive " + string(mplay_message_receive(0)) + ", id " + string(mplay_message_id())
  + ", from " + string(mplay_message_player()) + " '" + mplay_message_name() + "', value " + string(mplay_message_value())
  + ", count " + string(mplay_message_count(0)));
// expect: receive 0, id 0, from 0 '', value 0, count 0
mplay_data_write(10000, 1);
// expect error: The shared data index must be from 0 to 9999.
mplay_data_write(5, "kept here");
show_debug_message("data " + string(mplay_data_read(5)) + ", " + string(mplay_data_read(9999)) + ", " + string(mplay_data_read(-1)));
// expect: data kept here, 0, 0
long = "x";
repeat (17) long += long;
show_debug_message("long " + string(mplay_message_send_guaranteed(0, 1, long)));
// expect: long 0
// expect error: A string sent to other players may hold at most 65536 bytes.
show_debug_message("address " + string(string_length(mplay_ipaddress()) >= 7));
// expect: address 1
mplay_end();
show_debug_message("ended, status " + string(mplay_connect_status()));
// expect: ended, status 0
