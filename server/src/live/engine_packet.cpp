/*
 * Converts between Engine.IO packets and the bytes that carry them: frames for sending, the open
 * packet with its JSON handshake, and polling bodies joined from packets or split into them.
 * Binary messages stay raw in a frame and become base64 only when join_payload() puts them in a
 * text body; decode_binary_packet() is the way back.
 */
#include "live/engine_packet.hpp"

#include <sodium.h>
#include <nlohmann/json.hpp>

namespace vantoria {

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

std::string encode_base64(const std::string& bytes) {
  // The length macro counts a terminating zero: 3 bytes need 5 characters here, of which 4 are
  // kept.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    kBase64);
  text.pop_back();  // the terminating zero
  return text;
}

}  // namespace

Frame make_frame(std::string text) { return std::make_shared<const EngineFrame>(EngineFrame{std::move(text), false}); }

Frame make_binary_frame(std::string bytes) {
  return std::make_shared<const EngineFrame>(EngineFrame{std::move(bytes), true});
}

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
  // An empty body gives one empty packet, and a trailing separator a last empty one. The views
  // point into the body, which must outlive them.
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
    if (frame->binary) body += engine_packet::kBinaryInPayload + encode_base64(frame->bytes);
    else body += frame->bytes;
  }
  return body;
}

std::optional<std::string> decode_binary_packet(std::string_view base64) {
  // Room for the largest result: 8 characters decode to at most 6 bytes and get 9. The real length
  // trims it afterwards.
  std::string bytes(base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // No characters to ignore and no end pointer are given, so a stray character anywhere makes the
  // decoding fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.data(), base64.size(),
                        nullptr, &length, nullptr, kBase64) != 0)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace vantoria
