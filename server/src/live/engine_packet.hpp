#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_settings.hpp"

namespace vantoria {

// Engine.IO v4 packets: text ones are a type character, then the data;
// a binary message travels as a binary WebSocket frame of its raw bytes,
// or in a polling body as "b" and its bytes in base64.
namespace engine_packet {
inline constexpr char kOpen = '0';
inline constexpr char kClose = '1';
inline constexpr char kPing = '2';
inline constexpr char kPong = '3';
inline constexpr char kMessage = '4';
inline constexpr char kUpgrade = '5';
inline constexpr char kNoop = '6';
inline constexpr char kBinaryInPayload = 'b';
// Separates the packets of one HTTP long-polling body.
inline constexpr char kSeparator = '\x1e';
}  // namespace engine_packet

// A packet ready to send: a whole text packet, or the raw bytes of a
// binary message.
struct EngineFrame {
  std::string bytes;
  bool binary = false;
};

// Broadcasts share one copy among all sessions.
using Frame = std::shared_ptr<const EngineFrame>;

Frame make_frame(std::string text);
Frame make_binary_frame(std::string bytes);

// A message as the client sent it: its data (without the type character
// when it is text), and whether it is binary.
struct EngineMessage {
  std::string data;
  bool binary = false;
};

// The open packet of a new session.
std::string open_packet(const std::string& session_id, bool can_upgrade, const LiveSettings& settings);

// The packets of a polling body, and a polling body made of packets.
std::vector<std::string_view> split_payload(std::string_view body);
std::string join_payload(const std::vector<Frame>& frames);

// The bytes of a polling body's binary packet (after its "b"); nothing
// when they are not base64.
std::optional<std::string> decode_binary_packet(std::string_view base64);

}  // namespace vantoria
