#pragma once
#include <chrono>
#include <cstddef>

namespace vantoria {

// Engine.IO parameters of the live channel, announced to every client in
// its handshake.
struct LiveSettings {
  std::chrono::milliseconds ping_interval{25'000};
  std::chrono::milliseconds ping_timeout{20'000};
  // A session that has not asked to join a namespace by then is closed.
  // Terminals join at once; this only sheds sessions that never will.
  std::chrono::milliseconds connect_timeout{10'000};
  // Sessions open at once, in all and from one client address; a handshake
  // beyond either is refused (503) and the client tries again later.
  std::size_t max_sessions = 50'000;
  std::size_t max_sessions_per_address = 256;
  // Largest packet or polling body a client may send. Counters only ever
  // send their name, so this is far below Engine.IO's usual megabyte.
  std::size_t max_payload = 16 * 1024;
  // Packets waiting for one client; a client further behind is dropped
  // (it reconnects by itself) instead of holding memory for everyone.
  std::size_t max_queued_packets = 256;
};

}  // namespace vantoria
