#include "live/engine_packet.hpp"

#include <nlohmann/json.hpp>

namespace vantoria {

Frame make_frame(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

std::string open_packet(const std::string& session_id, bool can_upgrade, const LiveSettings& settings) {
  const nlohmann::json handshake{
      {"sid", session_id},
      {"upgrades", can_upgrade ? nlohmann::json::array({"websocket"}) : nlohmann::json::array()},
      {"pingInterval", settings.ping_interval.count()},
      {"pingTimeout", settings.ping_timeout.count()},
      {"maxPayload", settings.max_payload},
  };
  return engine_packet::kOpen + handshake.dump();
}

std::vector<std::string_view> split_payload(std::string_view body) {
  std::vector<std::string_view> packets;
  for (;;) {
    const auto end = body.find(engine_packet::kSeparator);
    packets.push_back(body.substr(0, end));
    if (end == std::string_view::npos) return packets;
    body.remove_prefix(end + 1);
  }
}

std::string join_payload(const std::vector<Frame>& frames) {
  std::string body;
  for (const auto& frame : frames) {
    if (!body.empty()) body += engine_packet::kSeparator;
    body += *frame;
  }
  return body;
}

}  // namespace vantoria
