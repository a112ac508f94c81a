// The Engine.IO messages of one session as its Socket.IO decoder reads
// them. The input's first byte is the number of attachments allowed (0 as
// on the counters' namespace, up to 3); then messages separated by 0x1e,
// each "b" first for a binary one. A complete packet, written again with
// its attachments, must read back as the same packet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "live/socket_packet.hpp"

namespace {

bool same(const vantoria::SocketPacket& a, const vantoria::SocketPacket& b) {
  return a.type == b.type && a.name_space == b.name_space && a.ack_id == b.ack_id && a.data == b.data;
}

void check_written_again(const vantoria::SocketPacket& packet) {
  const auto frames = vantoria::socket_packet_frames(packet);
  vantoria::SocketPacketDecoder decoder(frames.size() - 1);
  vantoria::SocketPacketDecoder::Decoded decoded;
  for (const auto& frame : frames) {
    FUZZ_CHECK(!decoded.packet && !decoded.malformed);
    const std::string text = frame->binary ? frame->bytes : frame->bytes.substr(1);  // without the "4"
    decoded = decoder.add({text, frame->binary});
  }
  FUZZ_CHECK(!decoded.malformed);
  FUZZ_CHECK(decoded.packet && same(*decoded.packet, packet));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  vantoria::SocketPacketDecoder decoder(data[0] % 4);
  for (const auto message : vantoria::split_payload(input)) {
    const bool binary = !message.empty() && message.front() == 'b';
    const auto decoded = decoder.add({std::string(binary ? message.substr(1) : message), binary});
    if (decoded.malformed) return 0;  // the session is closed
    if (decoded.packet) check_written_again(*decoded.packet);
  }
  return 0;
}
