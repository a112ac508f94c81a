#include "conformance/echo_protocol.hpp"

#include "live/live_session.hpp"

namespace vantoria {

bool EchoProtocol::receive(EngineMessage message) {
  session_.send(message.binary ? make_binary_frame(std::move(message.data))
                               : make_frame(engine_packet::kMessage + std::move(message.data)));
  return true;
}

}  // namespace vantoria
