#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "domain/draw_result.hpp"

namespace vantoria {

// An event of the counters' namespace as a ready Engine.IO message packet.
std::string counter_event_packet(std::string_view event, const nlohmann::json& payload);

// The `old_result` payload: the result and the draw's name, its round end
// ("HH:mm:ss"), written the way the terminal shows draw times ("03:15 PM").
nlohmann::json result_announcement(const DrawResult& result, const std::string& round_end);

}  // namespace vantoria
