#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

// An event of the counters' namespace as a ready Engine.IO message packet:
// `event` is the event's arguments (its name first); the offset under which
// the event was journaled goes last, as a string, for the client to present
// when it reconnects.
// Events keep their fields in the order they were written, which clients
// may rely on.
std::string counter_event_packet(const SocketData& event, std::int64_t offset);

// The `old_result` payload: the result, the draw's name (its round end,
// written the way the terminal shows draw times: "03:15 PM"), the market it
// belongs to, so a terminal showing another market can say whose it is, and
// the draw and day it was declared for, so that a terminal tells each
// declared result once and a result of another day by its date.
SocketData result_announcement(const DrawResult& result, const Draw& draw, const std::string& round_date,
                               const std::string& market_name);

}  // namespace vantoria
