#include "live/live_hub.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "live/live_session.hpp"

namespace vantoria {

namespace asio = boost::asio;

void LiveHub::add(std::shared_ptr<LiveSession> session) {
  asio::post(strand_, [this, session = std::move(session)] { sessions_.emplace(session->id(), session); });
}

void LiveHub::remove(std::string id) {
  asio::post(strand_, [this, id = std::move(id)] { sessions_.erase(id); });
}

asio::awaitable<std::shared_ptr<LiveSession>> LiveHub::find(const std::string& id) {
  return asio::co_spawn(
      strand_,
      [this, &id]() -> asio::awaitable<std::shared_ptr<LiveSession>> {
        const auto found = sessions_.find(id);
        co_return found == sessions_.end() ? nullptr : found->second;
      },
      asio::use_awaitable);
}

void LiveHub::announce(Announcement announcement) {
  // One announcement, shared by every session it is posted to.
  auto shared = std::make_shared<const Announcement>(std::move(announcement));
  asio::post(strand_, [this, shared = std::move(shared)] {
    for (const auto& [id, session] : sessions_)
      asio::post(session->strand(), [session, shared] { session->announce(*shared); });
  });
}

}  // namespace vantoria
