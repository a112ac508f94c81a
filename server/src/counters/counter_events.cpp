#include "counters/counter_events.hpp"

#include "counters/counter_protocol.hpp"
#include "live/engine_packet.hpp"

namespace vantoria {

std::string counter_event_packet(const SocketData& event, std::int64_t offset) {
  SocketData arguments = event;
  arguments.push_back(std::to_string(offset));
  return socket_packet_message(
      {SocketPacket::Type::Event, std::string(kCounterNamespace), std::nullopt, std::move(arguments)});
}

SocketData result_announcement(const DrawResult& result, const Draw& draw, const std::string& round_date,
                               const std::string& market_name) {
  return {{"result", to_json(result)},   {"time", format_clock_time(draw.round_end)},
          {"market_id", draw.market_id}, {"market_name", market_name},
          {"game_id", draw.game_id},     {"round_date", round_date},
          {"round_end", draw.round_end}};
}

}  // namespace vantoria
