/*
 * Limits how many sessions are being opened at once: run() starts the first batch through a
 * handler posted to its own io_context, and each joined() starts one more until size_ have been
 * started. A session counts towards size_ from its start, not from its joining.
 */
#include "session_group.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace vantoria::load {

SessionGroup::SessionGroup(const boost::asio::ip::tcp::endpoint& server, std::size_t sessions, std::size_t connecting,
                           RoundTally& tally, Events events)
    : server_(server), size_(sessions), connecting_(connecting), share_(tally, sessions), events_(std::move(events)) {
  sessions_.reserve(sessions);
}

void SessionGroup::run() {
  boost::asio::post(io_, [this] {
    for (std::size_t i = 0; i < std::min(connecting_, size_); ++i) open_next();
  });
  io_.run();  // every session always waits on its socket: until stop()
}

void SessionGroup::joined() {
  events_.joined();
  if (sessions_.size() < size_) open_next();
}

void SessionGroup::open_next() {
  sessions_.push_back(std::make_shared<CounterSession>(io_, server_, *this));
  sessions_.back()->start();
}

}  // namespace vantoria::load
