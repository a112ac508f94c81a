/*
 * Shapes the JSON that counters receive and wraps events into packets for their namespace.
 */
#include "live/counter_events.hpp"

#include "domain/draw_schedule.hpp"
#include "live/counter_protocol.hpp"
#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

std::string counter_event_packet(const nlohmann::json& event, std::int64_t offset) {
  SocketData arguments = event;
  // The event must be an array: ["old_result", {...}] with offset 42 becomes ["old_result", {...},
  // "42"]. The push changes a copy, so the caller's event stays without an offset.
  arguments.push_back(std::to_string(offset));
  return socket_packet_message(
      {SocketPacket::Type::Event, std::string(kCounterNamespace), std::nullopt, std::move(arguments)});
}

nlohmann::json result_announcement(const DrawResult& result, const std::string& round_end) {
  return {{"result", to_json(result)}, {"time", format_clock_time(round_end)}};
}

}  // namespace vantoria
