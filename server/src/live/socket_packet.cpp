/*
 * Translates between Socket.IO packets and the Engine.IO messages that carry them. On the way out,
 * binary values are lifted from the data and replaced by numbered placeholders, giving one text
 * frame followed by a binary frame for each value. On the way in, the decoder checks the text
 * header and JSON, holds the packet until the announced binary messages have come, then puts them
 * back. The decoder keeps this state between calls, so a connection's messages must reach it in
 * the order received.
 */
#include "live/socket_packet.hpp"

#include <charconv>

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

// Longest acknowledgement id kept exact by a JavaScript number.
constexpr std::size_t kMaxAckDigits = 15;
// Packet data is refused when a value sits inside more than this many
// arrays and objects (the event's own array counts): what fills in, writes
// out or copies the data walks it recursively, and a message of a megabyte
// could otherwise nest deep enough to overflow a thread's stack.
constexpr int kMaxDataDepth = 32;
// Event names the Socket.IO server keeps for itself.
constexpr std::string_view kReservedEvents[] = {"connect",       "connect_error", "disconnect",
                                                "disconnecting", "newListener",   "removeListener"};

bool is_binary(Type type) { return type == Type::BinaryEvent || type == Type::BinaryAck; }

bool valid_event(const SocketData& data) {
  if (!data.is_array() || data.empty()) return false;
  const auto& name = data.front();
  if (name.is_number()) return true;
  if (!name.is_string()) return false;
  for (const auto reserved : kReservedEvents)
    if (name.get_ref<const std::string&>() == reserved) return false;
  return true;
}

// Absent data reaches this check as null, so an event or acknowledgement without an array is
// refused, while a connect may come bare.
bool data_fits(Type type, const SocketData& data) {
  switch (type) {
    case Type::Connect: return data.is_null() || data.is_object();
    case Type::Disconnect: return data.is_null();
    case Type::Event:
    case Type::BinaryEvent: return valid_event(data);
    case Type::Ack:
    case Type::BinaryAck: return data.is_array();
    case Type::ConnectError: return data.is_object() || data.is_string();
  }
  return false;
}

bool is_placeholder(const SocketData& value) {
  if (!value.is_object()) return false;
  const auto marker = value.find("_placeholder");
  return marker != value.end() && marker->is_boolean() && marker->get<bool>();
}

// Puts each attachment where its placeholder stands; false when a
// placeholder names none.
bool fill_placeholders(SocketData& value, std::vector<std::string>& attachments) {
  if (is_placeholder(value)) {
    const auto number = value.find("num");
    // Only a non-negative integer below the attachment count passes: with two attachments, 0 and 1
    // do, while 2, -1 and 0.5 are refused.
    if (number == value.end() || !number->is_number_unsigned() || number->get<std::uint64_t>() >= attachments.size())
      return false;
    // Copied, not moved, because two placeholders may name the same attachment.
    const auto& bytes = attachments[number->get<std::size_t>()];
    value = SocketData::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return true;
  }
  if (value.is_structured())
    for (auto& member : value)
      if (!fill_placeholders(member, attachments)) return false;
  return true;
}

// Replaces binary values by placeholders, collecting their bytes in order.
SocketData take_attachments(const SocketData& value, std::vector<std::string>& attachments) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    attachments.emplace_back(bytes.begin(), bytes.end());
    SocketData placeholder;
    placeholder["_placeholder"] = true;
    // The bytes were just appended, so their index is the size less one: the first binary value
    // found gets 0, the next 1, matching the order in which the frames are sent.
    placeholder["num"] = attachments.size() - 1;
    return placeholder;
  }
  if (value.is_array()) {
    auto copy = SocketData::array();
    for (const auto& member : value) copy.push_back(take_attachments(member, attachments));
    return copy;
  }
  if (value.is_object()) {
    auto copy = SocketData::object();
    for (const auto& [key, member] : value.items()) copy[key] = take_attachments(member, attachments);
    return copy;
  }
  return value;
}

// The parts stand in the order parse_header reads them. A binary event with one attachment,
// namespace /a and acknowledgement id 7 becomes 51-/a,7 and then its JSON, all behind the
// Engine.IO message character.
std::string packet_text(Type type, std::size_t attachments, const SocketPacket& packet, const SocketData& data) {
  std::string text(1, static_cast<char>('0' + static_cast<int>(type)));
  if (is_binary(type)) text += std::to_string(attachments) + '-';
  if (packet.name_space != "/") text += packet.name_space + ',';
  if (packet.ack_id) text += std::to_string(*packet.ack_id);
  // Invalid UTF-8 becomes a replacement character; the library's default handler would throw.
  if (!data.is_null()) text += data.dump(-1, ' ', false, SocketData::error_handler_t::replace);
  return engine_packet::kMessage + text;
}

// Reads a leading number of at most `max_digits` digits.
std::optional<std::uint64_t> leading_number(std::string_view& text, std::size_t max_digits) {
  const auto digits = std::min(text.find_first_not_of("0123456789"), text.size());
  // The digit limits in use, 9 and 15, fit in 64 bits, so the conversion below cannot overflow. On
  // refusal the text is left unconsumed.
  if (digits == 0 || digits > max_digits) return std::nullopt;
  std::uint64_t number = 0;
  std::from_chars(text.data(), text.data() + digits, number);
  text.remove_prefix(digits);
  return number;
}

struct Header {
  SocketPacket packet;
  std::size_t attachments = 0;
};

std::optional<Header> parse_header(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '6') return std::nullopt;
  Header header;
  auto& packet = header.packet;
  packet.type = static_cast<Type>(text.front() - '0');
  text.remove_prefix(1);
  if (is_binary(packet.type)) {
    const auto count = leading_number(text, 9);
    if (!count || text.empty() || text.front() != '-') return std::nullopt;
    text.remove_prefix(1);
    header.attachments = *count;
  }
  if (!text.empty() && text.front() == '/') {
    const auto comma = text.find(',');
    // Without a comma the namespace takes all that is left: 0/a has no data, while 0/a,{} leaves
    // {} to parse.
    packet.name_space = std::string(text.substr(0, comma));
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  // No accepted data begins with a digit, so digits here can only be an acknowledgement id:
  // 212["e"] is an event with id 12.
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    packet.ack_id = leading_number(text, kMaxAckDigits);
    if (!packet.ack_id) return std::nullopt;
  }
  if (!text.empty()) {
    bool too_deep = false;
    // Returning false from the callback merely drops the value and parsing goes on, so the flag
    // must remember it. With exceptions off, malformed JSON yields a discarded value.
    packet.data = SocketData::parse(
        text,
        [&too_deep](int depth, SocketData::parse_event_t, SocketData&) {
          too_deep = too_deep || depth > kMaxDataDepth;  // depth: the containers around the value
          return !too_deep;
        },
        false);
    if (too_deep || packet.data.is_discarded()) return std::nullopt;
  }
  if (!data_fits(packet.type, packet.data)) return std::nullopt;
  return header;
}

}  // namespace

std::vector<Frame> socket_packet_frames(const SocketPacket& packet) {
  std::vector<std::string> attachments;
  const auto data = take_attachments(packet.data, attachments);
  auto type = packet.type;
  // Only the binary types write an attachment count, without which the receiver would not wait for
  // the frames that follow.
  if (!attachments.empty()) type = type == Type::Ack ? Type::BinaryAck : Type::BinaryEvent;
  std::vector<Frame> frames{make_frame(packet_text(type, attachments.size(), packet, data))};
  for (auto& bytes : attachments) frames.push_back(make_binary_frame(std::move(bytes)));
  return frames;
}

std::string socket_packet_message(const SocketPacket& packet) {
  return packet_text(packet.type, 0, packet, packet.data);
}

// An empty result means more attachments are awaited. For a header 52-, the text and the first
// binary message each return empty, and the second binary message returns the packet.
SocketPacketDecoder::Decoded SocketPacketDecoder::add(EngineMessage message) {
  if (pending_) {
    if (!message.binary) return {std::nullopt, true};
    attachments_.push_back(std::move(message.data));
    if (attachments_.size() < expected_attachments_) return {};
    return complete();
  }
  if (message.binary) return {std::nullopt, true};  // an attachment of no packet
  auto header = parse_header(message.data);
  // The announced count is checked before anything is stored, so it bounds how many attachments
  // are gathered.
  if (!header || header->attachments > max_attachments_) return {std::nullopt, true};
  pending_ = std::move(header->packet);
  expected_attachments_ = header->attachments;
  if (expected_attachments_ > 0) return {};
  return complete();
}

// The packet with its attachments in place, as an event or acknowledgement.
SocketPacketDecoder::Decoded SocketPacketDecoder::complete() {
  auto packet = std::move(*pending_);
  // A moved-from optional still holds a value; without the reset, the next text message would be
  // refused as a missing attachment.
  pending_.reset();
  if (is_binary(packet.type)) {
    const bool filled = fill_placeholders(packet.data, attachments_);
    // Cleared even when filling failed, since placeholder numbers start again at 0 with each
    // packet.
    attachments_.clear();
    if (!filled) return {std::nullopt, true};
    packet.type = packet.type == Type::BinaryEvent ? Type::Event : Type::Ack;
  }
  return {std::move(packet)};
}

}  // namespace vantoria
