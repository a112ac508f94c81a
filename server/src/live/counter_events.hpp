#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "domain/draw_result.hpp"

namespace vantoria {

// An event of the counters' namespace as a ready Engine.IO message packet:
// `event` is the event's arguments (its name first); the offset under which
// the event was journaled goes last, as a string, for the client to present
// when it reconnects.
std::string counter_event_packet(const nlohmann::json& event, std::int64_t offset);

// The `old_result` payload: the result and the draw's name, its round end
// ("HH:mm:ss"), written the way the terminal shows draw times ("03:15 PM").
nlohmann::json result_announcement(const DrawResult& result, const std::string& round_end);

}  // namespace vantoria
