/*
 * Keeps the descriptors handed to it until its destructor closes them, and offers each
 * announcement's frame to them in turn.
 */
#include "send_loop.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include "counters/counter_events.hpp"
#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "live/websocket_frame.hpp"

namespace vantoria::floor {

std::string announcement_frame(std::int64_t offset) {
  const Draw draw{0, 1, "15:00:00", "15:15:00", "", ""};
  const auto event =
      SocketData::array({"old_result", result_announcement(*make_draw_result("370", {}), draw, "2026-01-01", "Bench")});
  const auto packet = counter_event_packet(event, offset);
  // Header and payload form one string so that a single send() can carry both.
  return std::string(WebSocketFrameHeader(packet.size(), false).bytes()) + packet;
}

SendLoop::~SendLoop() {
  for (const int socket : sockets_) ::close(socket);
}

void SendLoop::hold(int socket) { sockets_.push_back(socket); }

std::size_t SendLoop::announce() {
  // Built once for all sockets; the first announcement has offset 1.
  const auto frame = announcement_frame(++offset_);
  std::size_t short_writes = 0;
  for (const int socket : sockets_) {
    // A full socket must not stall the loop, nor a closed one raise SIGPIPE; the -1 either returns
    // counts as short.
    const auto sent = ::send(socket, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(frame.size())) ++short_writes;
  }
  return short_writes;
}

}  // namespace vantoria::floor
