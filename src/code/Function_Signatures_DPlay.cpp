// The signatures of Function_DPlay: multiplayer connections, sessions,
// players, shared data and messages; see Function_Signatures.h.
#include "code/Function_Signatures_Internal.h"

namespace brixel::code::signatures {

namespace {

// The player argument of both message sends and of receive, count and clear. It is kValue because
// it accepts either a numeric id or a player's name as text, and 0 selects every player when
// sending, or a message from anyone when receiving.
constexpr ArgumentText kPlayerSelect{kValue, "a player id, 0 for every player (anyone, when receiving), or a player's "
"name"};
// The value argument of mplay_data_write and of both message sends. Its 64 KiB limit is the one
// kSentTooLong reports.
constexpr ArgumentText kSent{kValue, "a number or a text of at most 65536 bytes"};
// Written with its double quotes inside the string, because FunctionDetails::errors lists each
// message in double quotes. mplay_data_write does not use this constant: it spells out the same
// text after the index message, joined with "; ".
constexpr const char* kSentTooLong = "\"A string sent to other players may hold at most 65536 bytes.\"";
// Only mplay_data_read uses this constant. The range 0 to 9999 matches the 10000 shared values
// that mplay_data_write describes.
constexpr const char* kDataIndex = "\"The shared data index must be from 0 to 9999.\"";

// Entries run in registry order. Each gives the name, the exact argument count, the argument
// names, then FunctionDetails in field order: subject, summary, related, arguments, returns,
// errors. The argument array takes three levels of braces: std::array, its inner C array, and each
// ArgumentText. A lone named constant, as in {{kPlayerSelect}}, fills the first slot and leaves
// the rest at kNumber with a null meaning. The count, the names and the described arguments must
// agree; mplay_init_serial has 5 of each. The IPX, modem and serial entries stay registered but
// return "0" and report that they are not available.
constexpr BuiltinSignature kDPlayFunctions[] = {
    // Connections
    {"mplay_init_ipx", 0, "",
     {kMultiplayer, "Not available: only network (TCP/IP) connections are.", "mplay_init_tcpip", {}, "0",
      "\"IPX connections are not available; mplay_init_tcpip connects over the network.\""}},
    {"mplay_init_tcpip", 1, "addr",
     {kMultiplayer, "Makes a network connection, the first step before sessions.",
      "mplay_session_create, mplay_session_find, mplay_end",
      {{{kText,
         "\"\" this machine's networks, \"host\", \"host:port\" or \":port\" (port 29500 when none is given)"}}},
      "1 when connected; 0 for a bad port or an unknown host (the reason goes to standard error)", ""}},
    {"mplay_init_modem", 2, "initstr, phonenr",
     {kMultiplayer, "Not available: only network (TCP/IP) connections are.", "mplay_init_tcpip",
      {{{kText, "not used"}, {kText, "not used"}}}, "0",
      "\"Modem connections are not available; mplay_init_tcpip connects over the network.\""}},
    {"mplay_init_serial", 5, "portno, baudrate, stopbits, parity, flow",
     {kMultiplayer, "Not available: only network (TCP/IP) connections are.", "mplay_init_tcpip",
      {{{kNumber, "not used"}, {kNumber, "not used"}, {kNumber, "not used"}, {kNumber, "not used"},
        {kNumber, "not used"}}},
      "0", "\"Serial connections are not available; mplay_init_tcpip connects over the network.\""}},
    {"mplay_connect_status", 0, "",
     {kMultiplayer, "The kind of connection made.", "mplay_init_tcpip", {}, "0 none, 2 network (TCP/IP)", ""}},
    {"mplay_end", 0, "",
     {kMultiplayer, "Ends the session and the connection.", "mplay_session_end", {}, kNothing, ""}},
    // Sessions
    {"mplay_session_mode", 1, "move",
     {kMultiplayer, "Sessions cannot move to another host: only 0 is accepted.", "mplay_session_create",
      {{{kYesNo, "0 (the session ends when its host leaves)"}}}, "1 for 0; 0 otherwise",
      "\"Sessions cannot move to another player; a session ends when its host leaves.\""}},
    {"mplay_session_create", 3, "sesname, playnumb, playername",
     {kMultiplayer, "Hosts a new session on the connection; this player becomes player 1.",
      "mplay_session_find, mplay_session_status",
      {{{kValue, "the session's name"}, {kNumber, "the most players; 0 the limit of 64"},
        {kValue, "this player's name"}}},
      "1 when the session is open; 0 when not (a port in use: the reason goes to standard error)",
      "\"There is no connection to make a session on; mplay_init_tcpip makes one.\""}},
    {"mplay_session_find", 0, "",
     {kMultiplayer, "Looks for sessions (waits up to half a second).", "mplay_session_name, mplay_session_join", {},
      "the number of sessions found", "\"There is no connection to find sessions on; mplay_init_tcpip makes one.\""}},
    {"mplay_session_name", 1, "numb",
     {kMultiplayer, "The name of a session found.", "mplay_session_find",
      {{{kNumber, "the session, 0 ... mplay_session_find() - 1"}}}, "its name",
      "\"There is no session with this number; mplay_session_find gives how many were found.\""}},
    {"mplay_session_join", 2, "numb, playername",
     {kMultiplayer, "Joins a session found (waits up to 3 seconds for the host).", "mplay_session_find",
      {{{kNumber, "the session, 0 ... mplay_session_find() - 1"}, {kValue, "this player's name"}}},
      "1 when joined; 0 when refused or unanswered (the reason goes to standard error)",
      "\"There is no session N among those mplay_session_find found.\""}},
    {"mplay_session_status", 0, "",
     {kMultiplayer, "How this player stands in a session.", "mplay_session_end", {},
      "0 no session, 1 hosting, 2 joined, 3 the session ended (its host left)", ""}},
    {"mplay_session_end", 0, "",
     {kMultiplayer, "Leaves the session; the host ends it for everyone.", "mplay_end", {}, kNothing, ""}},
    // Players
    {"mplay_player_find", 0, "",
     {kMultiplayer, "Takes a copy of the session's player list (this player included).",
      "mplay_player_name, mplay_player_id", {}, "the number of players", ""}},
    {"mplay_player_name", 1, "numb",
     {kMultiplayer, "The name of a player of the list.", "mplay_player_find",
      {{{kNumber, "the player, 0 ... mplay_player_find() - 1"}}}, "the name",
      "\"There is no player with this number; mplay_player_find gives how many there are.\""}},
    {"mplay_player_id", 1, "numb",
     {kMultiplayer, "The id of a player of the list (the host is 1, the others count up as they join).",
      "mplay_player_find", {{{kNumber, "the player, 0 ... mplay_player_find() - 1"}}}, "the id",
      "\"There is no player with this number; mplay_player_find gives how many there are.\""}},
    // Shared data
    {"mplay_data_write", 2, "ind, value",
     {kMultiplayer, "Changes one of the 10000 values every player of the session shares.",
      "mplay_data_read, mplay_data_mode", {{{kNumber, "the index, 0-9999"}, kSent}}, kNothing,
      "\"The shared data index must be from 0 to 9999.\"; \"A string sent to other players may hold at most 65536 "
      "bytes.\""}},
    {"mplay_data_read", 1, "ind",
     {kMultiplayer, "Reads one of the shared values (this player's copy).", "mplay_data_write",
      {{{kNumber, "the index, 0-9999"}}}, "the value; 0 when never written", kDataIndex}},
    {"mplay_data_mode", 1, "guaranteed",
     {kMultiplayer, "Sets whether shared-data writes are sure to arrive.", "mplay_data_write",
      {{{kYesNo, "1 guaranteed and in order (at first), 0 cheaper but may be lost"}}}, kNothing, ""}},
    // Messages
    {"mplay_message_send", 3, "player, id, val",
     {kMultiplayer, "Sends a message that may be lost (and is dropped when a newer one arrived first).",
      "mplay_message_send_guaranteed, mplay_message_receive",
      {{kPlayerSelect, {kNumber, "the message's id, a whole number of your choice"}, kSent}},
      "1 when sent; 0 without a session or such a player", kSentTooLong}},
    {"mplay_message_send_guaranteed", 3, "player, id, val",
     {kMultiplayer, "Sends a message that arrives once and in order.", "mplay_message_send",
      {{kPlayerSelect, {kNumber, "the message's id, a whole number of your choice"}, kSent}},
      "1 when sent; 0 without a session or such a player", kSentTooLong}},
    {"mplay_message_receive", 1, "player",
     {kMultiplayer,
      "Takes the oldest waiting message from a player and makes it the current one, read by mplay_message_id, "
      "_value, _player and _name.",
      "mplay_message_value, mplay_message_count", {{kPlayerSelect}},
      "1 when there was one; 0 when none waits (the current message is then cleared)", ""}},
    {"mplay_message_id", 0, "",
     {kMultiplayer, "The id of the current message.", "mplay_message_receive", {}, "the id", ""}},
    {"mplay_message_value", 0, "",
     {kMultiplayer, "The value of the current message.", "mplay_message_receive", {}, "the number or text sent",
      ""}},
    {"mplay_message_player", 0, "",
     {kMultiplayer, "The id of the player who sent the current message.", "mplay_message_name", {}, "the id", ""}},
    {"mplay_message_name", 0, "",
     {kMultiplayer, "The name of the player who sent the current message.", "mplay_message_player", {}, "the name",
      ""}},
    {"mplay_message_count", 1, "player",
     {kMultiplayer, "How many messages from a player are waiting.", "mplay_message_receive", {{kPlayerSelect}},
      "the count", ""}},
    {"mplay_message_clear", 1, "player",
     {kMultiplayer, "Drops the waiting messages from a player.", "mplay_message_count", {{kPlayerSelect}}, kNothing,
      ""}},
    // Own address
    {"mplay_ipaddress", 0, "",
     {kMultiplayer, "This machine's network address.", "mplay_init_tcpip", {},
      "the address of its first network that is up, such as \"192.168.1.20\"; \"127.0.0.1\" without one", ""}},
};

}  // namespace

// Returns a span over the table, whose size comes from its initialiser, so adding an entry needs
// no count changed elsewhere. BuiltinFamilies registers it seventh, under "Function_DPlay".
std::span<const BuiltinSignature> DPlaySignatures() { return kDPlayFunctions; }

}  // namespace brixel::code::signatures
