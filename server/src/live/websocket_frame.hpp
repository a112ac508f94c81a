#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace vantoria {

// The header of a whole, unmasked WebSocket message frame as a server sends
// it, byte for byte as Beast writes a message that fits in one frame (no
// compression): FIN and the opcode (text or binary), then the payload length
// in its shortest form.
class WebSocketFrameHeader {
 public:
  WebSocketFrameHeader(std::size_t payload_size, bool binary);
  std::string_view bytes() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, 10> bytes_;
  std::size_t size_ = 0;
};

// Beast writes a message in one frame as long as it fits its write buffer
// (4 KiB unless set otherwise); a longer one may go out in fragments.
inline constexpr std::size_t kLargestSingleFrame = 4096;

}  // namespace vantoria
