// The multiplayer functions (mplay_): connections, sessions, players,
// messages and shared data, on CMultiplayer (Multiplayer_Main.h).
//
// A player argument is a player id, 0 for all players, or a player's name.
// Functions that could not do what they were asked answer the real 0.
// Faults of the game's code (a wrong number, no connection yet) are
// reported as errors; what the network or the other side caused (a host
// name that is not known, a port in use, a full session) is written to
// standard error only, since no error form should stop play for it.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "platform/Platform_Net.h"
#include "system/Multiplayer_Main.h"

namespace brixel::system {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;
using code::RValue;

// Makes the runtime's CMultiplayer on first use and keeps it in the runtime, so every later call
// sees the same connection, sessions and messages. End, SessionStatus and SessionEnd look at
// runtime.multiplayer directly instead, so they never make one just to find nothing there.
CMultiplayer& Multiplayer(code::CRuntime& runtime) {
  if (!runtime.multiplayer) runtime.multiplayer = std::make_shared<CMultiplayer>();
  return *runtime.multiplayer;
}
// Every handler reaches the shared CMultiplayer through this, so the first mplay_ call of any kind
// is the one that makes it.
CMultiplayer& Multiplayer(RFunctionCall& call) { return Multiplayer(call.runtime); }

// A player or session number; nonsense counts as -1.
int32_t Index(const RFunctionCall& call, int32_t i) {
  // Rounds to the nearest whole number before checking, so 2.4 picks 2 and -0.3 rounds to -0,
  // which passes the value >= 0 test as 0.
  const double value = std::nearbyint(call.Real(i));
  // NaN, infinities, negatives and values from 2147483647 up all become -1, which every caller
  // treats as out of range.
  return std::isfinite(value) && value >= 0 && value < 2147483647.0 ? static_cast<int32_t>(value) : -1;
}

RPlayerSelector Selector(const RFunctionCall& call, int32_t i) {
  RPlayerSelector selector;
  // A string argument selects a player by name, unchanged; a real is read as an id below.
  if (call.Arg(i).IsString()) {
    selector.kind = RPlayerSelector::Kind::kName;
    selector.name = call.Str(i);
    return selector;
  }
  const double value = std::nearbyint(call.Real(i));
  // A real that rounds to 0 (such as 0.4) leaves the selector as constructed, the all-players
  // case.
  if (value == 0) return selector;
  // Reached also by NaN, since NaN never equals 0: it becomes an id selector with id 0, which
  // selects nobody rather than everyone.
  selector.kind = RPlayerSelector::Kind::kId;
  // No player has a negative or enormous id, so those select nobody.
  selector.id = std::isfinite(value) && value > 0 && value < 4294967295.0 ? static_cast<uint32_t>(value) : 0;
  return selector;
}

// Only the field matching the value's kind is filled; the other keeps its default, and FromNet
// reads only the one that is_string names.
RNetValue ToNet(const RValue& value) {
  RNetValue out;
  out.is_string = value.IsString();
  if (out.is_string) {
    out.text = value.Str();
  } else {
    out.real = value.Real();
  }
  return out;
}

RValue FromNet(const RNetValue& value) { return value.is_string ? RValue(value.text) : RValue(value.real); }

// What the network said is in it (a host's refusal reason), so it is escaped.
void Notice(const std::string& text) { std::cerr << EscapeControlCharacters(text) << '\n'; }

// The fault of game code that asks for a session before a connection.
bool HasConnection(RFunctionCall& call, const char* what) {
  // Only a TCP/IP connection counts. Otherwise the fault is reported as an error, and the caller
  // returns at once, leaving its result unset.
  if (Multiplayer(call).Connection() == ConnectionKind::kTcpip) return true;
  call.Error(std::string("There is no connection to ") + what + "; mplay_init_tcpip makes one.");
  return false;
}

bool FitsMessage(RFunctionCall& call, int32_t i) {
  // Only strings are checked; reals always fit. The limit is in bytes, so a string of exactly
  // kMaxNetStringBytes bytes is still sent.
  if (call.Arg(i).IsString() && call.Str(i).size() > kMaxNetStringBytes) {
    call.Error("A string sent to other players may hold at most " + std::to_string(kMaxNetStringBytes) + " bytes.");
    return false;
  }
  return true;
}

// --- Connections ---------------------------------------------------------------

template <ConnectionKind Kind>
void InitUnavailable(RFunctionCall& call) {
  // Indexed by the numeric value of ConnectionKind, so the order of these names must follow the
  // enum. Only the IPX, Modem and Serial instantiations in the table below use it.
  static constexpr const char* kNames[] = {"", "IPX", "", "Modem", "Serial"};
  call.Error(std::string(kNames[static_cast<int32_t>(Kind)]) +
             " connections are not available; mplay_init_tcpip connects over the network.");
}

void InitTcpip(RFunctionCall& call) {
  std::string error;
  // A non-string first argument passes an empty string. A failure leaves the result unset and is
  // only written to standard error.
  if (Multiplayer(call).InitTcpip(call.Arg(0).IsString() ? call.Str(0) : std::string(), error)) {
    call.result = 1.0;
  } else {
    Notice(error);
  }
}

void ConnectStatus(RFunctionCall& call) {
  // The connection kind is answered as its enum number. Calling this makes the shared CMultiplayer
  // if none exists yet.
  call.result = static_cast<double>(Multiplayer(call).Connection());
}

void End(RFunctionCall& call) {
  if (call.runtime.multiplayer) call.runtime.multiplayer->End();
}

void IpAddress(RFunctionCall& call) { call.result = RValue(platform::LocalIpAddress()); }

// --- Sessions ------------------------------------------------------------------

// The host's leaving always ends a session: the host is the only copy of it.
void SessionMode(RFunctionCall& call) {
  // The argument is read as a truth value, 0.5 and above being true. So 1 is refused with an
  // error, and 0 is accepted with a result of 1.
  if (call.Real(0) >= 0.5) {
    call.Error("Sessions cannot move to another player; a session ends when its host leaves.");
    return;
  }
  call.result = 1.0;
}

void SessionCreate(RFunctionCall& call) {
  if (!HasConnection(call, "make a session on")) return;
  std::string error;
  // The most players is rounded and capped at one million. NaN, infinities and values of 0 or less
  // give 0, so 4.6 becomes 5, -3 becomes 0 and 2e9 becomes 1000000.
  const double maximum = std::nearbyint(call.Real(1));
  const int32_t most = std::isfinite(maximum) && maximum > 0 ? static_cast<int32_t>(std::min(maximum, 1e6)) : 0;
  // A real given as the session name or the third argument is turned into text with FormatReal, so
  // a number is still accepted.
  if (Multiplayer(call).CreateSession(call.Arg(0).IsString() ? call.Str(0) : code::FormatReal(call.Real(0)),
                                      most, call.Arg(2).IsString() ? call.Str(2) : code::FormatReal(call.Real(2)),
                                      error)) {
    call.result = 1.0;
  } else {
    Notice(error);
  }
}

void SessionFind(RFunctionCall& call) {
  if (!HasConnection(call, "find sessions on")) return;
  std::string error;
  // The count is answered even when an error text came back; that text is only a notice, written
  // when it is not empty.
  call.result = static_cast<double>(Multiplayer(call).FindSessions(error));
  if (!error.empty()) Notice(error);
}

void SessionName(RFunctionCall& call) {
  // Set first, so that a bad index still leaves a string result beside the error.
  call.result = RValue(std::string());
  const auto& sessions = Multiplayer(call).FoundSessions();
  const int32_t i = Index(call, 0);
  if (i < 0 || i >= static_cast<int32_t>(sessions.size())) {
    call.Error("There is no session with this number; mplay_session_find gives how many were found.");
    return;
  }
  call.result = RValue(sessions[static_cast<size_t>(i)].name);
}

void SessionJoin(RFunctionCall& call) {
  const int32_t i = Index(call, 0);
  // The index is checked against the sessions the last mplay_session_find found. Unlike create and
  // find, no connection check is made here.
  if (i < 0 || i >= static_cast<int32_t>(Multiplayer(call).FoundSessions().size())) {
    call.Error("There is no session " + code::FormatReal(call.Real(0)) + " among those mplay_session_find found.");
    return;
  }
  std::string error;
  // A real player name is formatted as text, as with the session name.
  const std::string player = call.Arg(1).IsString() ? call.Str(1) : code::FormatReal(call.Real(1));
  if (Multiplayer(call).JoinSession(i, player, error)) {
    call.result = 1.0;
  } else {
    Notice(error);
  }
}

void SessionStatus(RFunctionCall& call) {
  // Answers 0 when no CMultiplayer exists, without making one.
  call.result = call.runtime.multiplayer ? static_cast<double>(call.runtime.multiplayer->Status()) : 0.0;
}

void SessionEnd(RFunctionCall& call) {
  if (call.runtime.multiplayer) call.runtime.multiplayer->EndSession();
}

// --- Players -------------------------------------------------------------------

void PlayerFind(RFunctionCall& call) { call.result = static_cast<double>(Multiplayer(call).FindPlayers()); }

// Indexes the player list as the last mplay_player_find left it. On a bad index it reports the
// error and returns null, so its callers answer an empty name or 0.
const RNetPlayer* PlayerAt(RFunctionCall& call) {
  const auto& players = Multiplayer(call).Players();
  const int32_t i = Index(call, 0);
  if (i >= 0 && i < static_cast<int32_t>(players.size())) return &players[static_cast<size_t>(i)];
  call.Error("There is no player with this number; mplay_player_find gives how many there are.");
  return nullptr;
}

void PlayerName(RFunctionCall& call) {
  const RNetPlayer* player = PlayerAt(call);
  call.result = RValue(player ? player->name : std::string());
}

void PlayerId(RFunctionCall& call) {
  const RNetPlayer* player = PlayerAt(call);
  call.result = player ? static_cast<double>(player->id) : 0.0;
}

// --- Messages ------------------------------------------------------------------

template <platform::NetDelivery Delivery>
void MessageSend(RFunctionCall& call) {
  // The size check comes first, so a string that is too long is never sent and the result stays
  // unset.
  if (!FitsMessage(call, 2)) return;
  const double id = std::nearbyint(call.Real(1));
  // The message id is rounded and clamped to the 32-bit range, and NaN becomes 0. For example,
  // 3e10 is sent as 2147483647.
  const int32_t message_id = std::isfinite(id) ? static_cast<int32_t>(std::clamp(id, -2147483648.0, 2147483647.0)) : 0;
  call.result = Multiplayer(call).Send(Selector(call, 0), message_id, ToNet(call.Arg(2)), Delivery) ? 1.0 : 0.0;
}

void MessageReceive(RFunctionCall& call) {
  call.result = Multiplayer(call).Receive(Selector(call, 0)) ? 1.0 : 0.0;
}

// These four read Current() without changing it, so they can be called in any order and any number
// of times for the same message.
void MessageId(RFunctionCall& call) { call.result = static_cast<double>(Multiplayer(call).Current().id); }
void MessageValue(RFunctionCall& call) { call.result = FromNet(Multiplayer(call).Current().value); }
void MessagePlayer(RFunctionCall& call) { call.result = static_cast<double>(Multiplayer(call).Current().player); }
void MessageName(RFunctionCall& call) { call.result = RValue(Multiplayer(call).Current().player_name); }

void MessageCount(RFunctionCall& call) {
  call.result = static_cast<double>(Multiplayer(call).Count(Selector(call, 0)));
}

void MessageClear(RFunctionCall& call) { Multiplayer(call).Clear(Selector(call, 0)); }

// --- Shared data ---------------------------------------------------------------

int32_t DataIndex(RFunctionCall& call) {
  const int32_t i = Index(call, 0);
  // Valid indices run from 0 to kSharedDataCount - 1; anything else, including the -1 that Index
  // gives for nonsense, is an error.
  if (i >= 0 && i < kSharedDataCount) return i;
  call.Error("The shared data index must be from 0 to " + std::to_string(kSharedDataCount - 1) + ".");
  return -1;
}

void DataWrite(RFunctionCall& call) {
  const int32_t i = DataIndex(call);
  // The index is checked before the size, so a call that is wrong in both ways reports only the
  // index.
  if (i < 0 || !FitsMessage(call, 1)) return;
  Multiplayer(call).WriteData(i, ToNet(call.Arg(1)));
}

void DataRead(RFunctionCall& call) {
  const int32_t i = DataIndex(call);
  // On a bad index the result is left unset after the error.
  if (i >= 0) call.result = FromNet(Multiplayer(call).ReadData(i));
}

// Read as a truth value: 0.5 and above asks for guaranteed delivery of shared data.
void DataMode(RFunctionCall& call) { Multiplayer(call).SetDataGuaranteed(call.Real(0) >= 0.5); }

// Maps each script function name to its handler. The two send names share one template and differ
// only in delivery, and the three unavailable connection kinds share InitUnavailable.
constexpr RFunctionHandler kDPlay[] = {
    {"mplay_init_ipx", InitUnavailable<ConnectionKind::kIpx>},
    {"mplay_init_tcpip", InitTcpip},
    {"mplay_init_modem", InitUnavailable<ConnectionKind::kModem>},
    {"mplay_init_serial", InitUnavailable<ConnectionKind::kSerial>},
    {"mplay_connect_status", ConnectStatus},
    {"mplay_end", End},
    {"mplay_session_mode", SessionMode},
    {"mplay_session_create", SessionCreate},
    {"mplay_session_find", SessionFind},
    {"mplay_session_name", SessionName},
    {"mplay_session_join", SessionJoin},
    {"mplay_session_status", SessionStatus},
    {"mplay_session_end", SessionEnd},
    {"mplay_player_find", PlayerFind},
    {"mplay_player_name", PlayerName},
    {"mplay_player_id", PlayerId},
    {"mplay_data_write", DataWrite},
    {"mplay_data_read", DataRead},
    {"mplay_data_mode", DataMode},
    {"mplay_message_send", MessageSend<platform::NetDelivery::kUnreliable>},
    {"mplay_message_send_guaranteed", MessageSend<platform::NetDelivery::kReliable>},
    {"mplay_message_receive", MessageReceive},
    {"mplay_message_id", MessageId},
    {"mplay_message_value", MessageValue},
    {"mplay_message_player", MessagePlayer},
    {"mplay_message_name", MessageName},
    {"mplay_message_count", MessageCount},
    {"mplay_message_clear", MessageClear},
    {"mplay_ipaddress", IpAddress},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {

// Exposes the table, without copying it, to the code namespace where function handlers are
// collected.
std::span<const RFunctionHandler> MultiplayerHandlers() { return system::kDPlay; }

}  // namespace brixel::code
