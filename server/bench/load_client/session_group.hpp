#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "counter_session.hpp"
#include "round_tally.hpp"

namespace vantoria::load {

// The sessions of one I/O thread, on an io_context of their own: opened a
// few at a time (a new one each time one has joined), their announcements
// tallied in the thread's share of the round tally.
class SessionGroup : public SessionListener {
 public:
  struct Events {
    std::function<void()> joined;                // any thread
    std::function<void(std::string_view)> lost;  // any thread
  };

  SessionGroup(const boost::asio::ip::tcp::endpoint& server, std::size_t sessions, std::size_t connecting,
               RoundTally& tally, Events events);

  // Runs the thread's sessions until stop().
  void run();
  // Safe from any thread.
  void stop() { io_.stop(); }

  void joined() override;
  void announced(std::size_t round, Clock::time_point at) override { share_.arrived(round, at); }
  void lost(std::string_view why) override { events_.lost(why); }

 private:
  void open_next();

  boost::asio::io_context io_{1};
  const boost::asio::ip::tcp::endpoint server_;
  const std::size_t size_;
  const std::size_t connecting_;
  RoundTally::Share share_;
  const Events events_;
  std::vector<std::shared_ptr<CounterSession>> sessions_;
};

}  // namespace vantoria::load
