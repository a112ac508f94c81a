/*
 * Waits on a thread of its own for PostgreSQL notifications or a wake-up through an eventfd, and
 * calls the given function when notifications came. An exception drops the connection, and after a
 * second's pause it is made again. The destructor sets the stop flag before it writes to the
 * eventfd, then joins the thread.
 */
#include "counters/journal_listener.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

#include "store/postgres.hpp"

namespace vantoria {

JournalListener::JournalListener(const std::string& location, std::function<void()> heard)
    : location_(location), heard_(std::move(heard)) {
  wake_descriptor_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  connect();
  thread_ = std::thread([this] { run(); });
}

JournalListener::~JournalListener() {
  stopping_ = true;
  const std::uint64_t one = 1;
  // Nobody reads the eventfd, so it stays readable: one write ends the poll in run as well as the
  // one in pause.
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
        // Called without a notification, since those sent while disconnected never arrive.
        heard_();
      }
      pollfd waits[2] = {{db_->socket(), POLLIN, 0}, {wake_descriptor_, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
      if (waits[1].revents != 0) break;
      if (!db_->take_notifications().empty()) heard_();
    } catch (const std::exception& error) {
      std::cerr << "live events: " << error.what() << "; listening again in a second" << std::endl;
      db_.reset();
      pause();
    }
  }
}

// A second, or less when stopping.
void JournalListener::pause() {
  pollfd wake{wake_descriptor_, POLLIN, 0};
  ::poll(&wake, 1, 1000);
}

}  // namespace vantoria
