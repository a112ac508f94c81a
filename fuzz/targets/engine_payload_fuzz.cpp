// A long-polling body as a live session reads it: packets split at the
// record separator, binary ones ("b" and base64) decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "live/engine_packet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto packets = vantoria::split_payload(body);
  FUZZ_CHECK(!packets.empty());

  // A session closes on an empty packet or a binary one that is not
  // base64; a body without them is well formed.
  std::vector<vantoria::Frame> frames;
  bool well_formed = true;
  for (const auto packet : packets) {
    FUZZ_CHECK(packet.find(vantoria::engine_packet::kSeparator) == std::string_view::npos);
    if (packet.empty()) {
      well_formed = false;
    } else if (packet.front() == vantoria::engine_packet::kBinaryInPayload) {
      const auto bytes = vantoria::decode_binary_packet(packet.substr(1));
      if (bytes) frames.push_back(vantoria::make_binary_frame(*bytes));
      else well_formed = false;
    } else {
      frames.push_back(vantoria::make_frame(std::string(packet)));
    }
  }
  // A well-formed body, written again, reads the same.
  if (well_formed) {
    const auto joined = vantoria::join_payload(frames);
    const auto again = vantoria::split_payload(joined);
    FUZZ_CHECK(again.size() == packets.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
      if (frames[i]->binary) FUZZ_CHECK(vantoria::decode_binary_packet(again[i].substr(1)) == frames[i]->bytes);
      else FUZZ_CHECK(again[i] == frames[i]->bytes);
    }
  }
  return 0;
}
