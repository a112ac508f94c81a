#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantoria::floor {

// The floor of a broadcast: registered counters' sockets, nothing else, and
// on each announcement one send() of the announcement's whole WebSocket
// frame to each of them, in a loop.
class SendLoop {
 public:
  SendLoop() = default;
  SendLoop(const SendLoop&) = delete;
  SendLoop& operator=(const SendLoop&) = delete;
  ~SendLoop();

  // Takes over a registered counter's socket (a non-blocking descriptor).
  void hold(int socket);
  // Writes the next announcement to every socket; the count of sockets that
  // did not take the whole frame at once.
  std::size_t announce();
  std::size_t size() const { return sockets_.size(); }

 private:
  std::vector<int> sockets_;
  std::int64_t offset_ = 0;  // as the server's journal numbers announcements
};

// The frame the server sends for the bench's result announcement under
// `offset`: the same encoder, the same arguments (the bench market's result
// "370"; the draw's time differs by its digits only).
std::string announcement_frame(std::int64_t offset);

}  // namespace vantoria::floor
