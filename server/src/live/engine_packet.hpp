#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_settings.hpp"

namespace vantoria {

// Engine.IO v4 packets are text: a type character, then the data.
namespace engine_packet {
inline constexpr char kOpen = '0';
inline constexpr char kClose = '1';
inline constexpr char kPing = '2';
inline constexpr char kPong = '3';
inline constexpr char kMessage = '4';
inline constexpr char kUpgrade = '5';
inline constexpr char kNoop = '6';
// Separates the packets of one HTTP long-polling body.
inline constexpr char kSeparator = '\x1e';
}  // namespace engine_packet

// A packet ready to send; broadcasts share one copy among all sessions.
using Frame = std::shared_ptr<const std::string>;

Frame make_frame(std::string text);

// The open packet of a new session.
std::string open_packet(const std::string& session_id, bool can_upgrade, const LiveSettings& settings);

// The packets of a polling body, and a polling body made of packets.
std::vector<std::string_view> split_payload(std::string_view body);
std::string join_payload(const std::vector<Frame>& frames);

}  // namespace vantoria
