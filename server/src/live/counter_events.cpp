#include "live/counter_events.hpp"

#include "domain/draw_schedule.hpp"
#include "live/counter_socket.hpp"
#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

std::string counter_event_packet(std::string_view event, const nlohmann::json& payload) {
  const SocketPacket packet{SocketPacket::Type::Event, std::string(kCounterNamespace), std::nullopt,
                            nlohmann::json::array({event, payload})};
  return engine_packet::kMessage + encode_socket_packet(packet);
}

nlohmann::json result_announcement(const DrawResult& result, const std::string& round_end) {
  return {{"result", to_json(result)}, {"time", format_clock_time(round_end)}};
}

}  // namespace vantoria
