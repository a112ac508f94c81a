/*
 * Turns PostgreSQL notifications into calls of the delivery callback. A notification carries just
 * an offset; deliver() reads the event itself from live_events. One thread runs the loop and owns
 * the connection once the constructor is done, and any exception there drops the connection, to be
 * remade and caught up after a pause.
 */
#include "live/journal_listener.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <iostream>
#include <system_error>

#include "store/postgres.hpp"

namespace vantoria {

JournalListener::JournalListener(const std::string& location, EventDelivery deliver)
    : location_(location), deliver_(std::move(deliver)) {
  wake_descriptor_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  // Listening starts before the latest offset is read: the other way round, an event committed
  // between the two would go unheard.
  connect();
  auto latest = db_->prepare("SELECT COALESCE(MAX(\"offset\"), 0) FROM live_events");
  last_delivered_ = latest.single_integer();
  // Started last, since run() uses the connection and the offset set above.
  thread_ = std::thread([this] { run(); });
}

JournalListener::~JournalListener() {
  // Set before the wake-up, so that a thread woken in pause() finds it when it tests the loop
  // condition.
  stopping_ = true;
  const std::uint64_t one = 1;
  if (::write(wake_descriptor_, &one, sizeof one) < 0)
    std::cerr << "live events: cannot wake the listener" << std::endl;
  thread_.join();
  ::close(wake_descriptor_);
}

void JournalListener::connect() {
  db_ = std::make_unique<PostgresDatabase>(location_);
  db_->listen(kChannel);
}

void JournalListener::run() {
  while (!stopping_) {
    try {
      if (!db_) {
        connect();
        // Runs after connect() has begun listening, so no event falls between the query and the
        // first notification.
        catch_up();
      }
      pollfd waits[2] = {{db_->socket(), POLLIN, 0}, {wake_descriptor_, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
      // Nothing reads the eventfd, so once written it stays readable and ends this wait and the
      // one in pause() alike.
      if (waits[1].revents != 0) break;
      for (const auto& payload : db_->take_notifications()) {
        std::int64_t offset = 0;
        if (std::from_chars(payload.data(), payload.data() + payload.size(), offset).ec == std::errc()) deliver(offset);
      }
    } catch (const std::exception& error) {
      std::cerr << "live events: " << error.what() << "; listening again in a second" << std::endl;
      // An empty db_ is what tells the next round to reconnect.
      db_.reset();
      pause();
    }
  }
}

void JournalListener::deliver(std::int64_t offset) {
  auto event = db_->prepare("SELECT counter_name, event FROM live_events WHERE \"offset\" = ?1");
  event.bind(offset);
  // Gone only when older than the replay window: nothing to tell then.
  if (!event.next_row()) return;
  JournalledEvent journalled{SocketData::parse(event.text(1)), std::nullopt, offset};
  if (!event.is_null(0)) journalled.counter_name = event.text(0);
  // The mark never moves back: offset 6 delivered after 7 leaves it at 7.
  last_delivered_ = std::max(last_delivered_, offset);
  deliver_(journalled);
}

// What was journaled while the connection was lost, in order.
void JournalListener::catch_up() {
  // Offsets are gathered first, so this query is finished before deliver() runs its own on the
  // same connection.
  std::vector<std::int64_t> missed;
  {
    auto events = db_->prepare("SELECT \"offset\" FROM live_events WHERE \"offset\" > ?1 ORDER BY \"offset\"");
    events.bind(last_delivered_);
    while (events.next_row()) missed.push_back(events.integer(0));
  }
  for (const auto offset : missed) deliver(offset);
}

// A second, or less when stopping.
void JournalListener::pause() {
  pollfd wake{wake_descriptor_, POLLIN, 0};
  ::poll(&wake, 1, 1000);
}

}  // namespace vantoria
