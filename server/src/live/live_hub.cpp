#include "live/live_hub.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "live/counter_events.hpp"
#include "live/live_session.hpp"
#include "live/session_journal.hpp"

namespace vantoria {

namespace asio = boost::asio;

namespace {

// One announcement, shared by every session it is posted to.
struct Delivery {
  Frame frame;
  std::optional<std::string> counter_name;
  std::int64_t offset;
};

}  // namespace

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

void LiveHub::announce_result(const DrawResult& result, const std::string& round_end) {
  announce(nlohmann::json::array({"old_result", result_announcement(result, round_end)}), std::nullopt);
}

void LiveHub::announce_message(const std::string& message, std::optional<std::string> counter_name) {
  announce(nlohmann::json::array({"brodcast_counter", {{"message", message}}}), std::move(counter_name));
}

void LiveHub::announce(nlohmann::json event, std::optional<std::string> counter_name) {
  journal_.record(event, counter_name, [this, event, counter_name](std::int64_t offset) {
    broadcast(make_frame(counter_event_packet(event, offset)), counter_name, offset);
  });
}

void LiveHub::broadcast(Frame frame, std::optional<std::string> counter_name, std::int64_t offset) {
  auto delivery = std::make_shared<const Delivery>(Delivery{std::move(frame), std::move(counter_name), offset});
  asio::post(strand_, [this, delivery = std::move(delivery)] {
    for (const auto& [id, session] : sessions_)
      asio::post(session->strand(),
                 [session, delivery] { session->deliver(delivery->frame, delivery->counter_name, delivery->offset); });
  });
}

}  // namespace vantoria
