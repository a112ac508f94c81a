#include "live/counter_events.hpp"

#include <cstdio>

#include "live/counter_socket.hpp"
#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {
namespace {

std::string clock_time(const std::string& time_of_day) {
  const int hour = std::stoi(time_of_day.substr(0, 2));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%s %s", hour % 12 == 0 ? 12 : hour % 12, time_of_day.substr(3, 2).c_str(),
                hour < 12 ? "AM" : "PM");
  return text;
}

}  // namespace

std::string counter_event_packet(std::string_view event, const nlohmann::json& payload) {
  const SocketPacket packet{SocketPacket::Type::Event, std::string(kCounterNamespace), std::nullopt,
                            nlohmann::json::array({event, payload})};
  return engine_packet::kMessage + encode_socket_packet(packet);
}

nlohmann::json result_announcement(const DrawResult& result, const std::string& round_start) {
  return {{"result", to_json(result)}, {"time", clock_time(round_start)}};
}

}  // namespace vantoria
