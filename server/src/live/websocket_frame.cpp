#include "live/websocket_frame.hpp"

#include <cstdint>

namespace vantoria {

WebSocketFrameHeader::WebSocketFrameHeader(std::size_t payload_size, bool binary) {
  constexpr unsigned char kFinal = 0x80;
  constexpr unsigned char kText = 0x1;
  constexpr unsigned char kBinary = 0x2;
  const std::uint64_t size = payload_size;
  bytes_[size_++] = static_cast<char>(kFinal | (binary ? kBinary : kText));
  int length_bytes = 0;
  if (size < 126) {
    bytes_[size_++] = static_cast<char>(size);
  } else if (size <= 0xffff) {
    bytes_[size_++] = static_cast<char>(126);
    length_bytes = 2;
  } else {
    bytes_[size_++] = static_cast<char>(127);
    length_bytes = 8;
  }
  for (int shift = 8 * (length_bytes - 1); shift >= 0; shift -= 8) bytes_[size_++] = static_cast<char>(size >> shift);
}

}  // namespace vantoria
