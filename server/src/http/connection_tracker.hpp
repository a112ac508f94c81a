#pragma once
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantoria {

class ConnectionTracker;

// One accepted connection's place, held as long as the connection lives
// (by its HTTP session, then by the live session that takes it over).
class ConnectionSlot {
 public:
  ~ConnectionSlot();
  // Between requests a connection is idle: it may be shed for a new one.
  void idle(bool idle);
  // How to close the connection when it is shed (called on any thread).
  void on_shed(std::function<void()> shed);

 private:
  friend class ConnectionTracker;
  ConnectionSlot(std::shared_ptr<ConnectionTracker> tracker, std::string address)
      : tracker_(std::move(tracker)), address_(std::move(address)) {}

  // Connections may outlive the listener (until the I/O context is gone).
  const std::shared_ptr<ConnectionTracker> tracker_;
  const std::string address_;
  std::list<ConnectionSlot*>::iterator idle_position_;
  bool is_idle_ = false;
  std::function<void()> shed_;
};

// Keeps the open connections under caps: in all (below the descriptor
// limit, so that accepting never fails for want of descriptors) and per
// client address. At the total cap a new connection takes the place of
// the connection idle the longest, so that normal clients are answered
// while idle ones are shed. Thread-safe; made with make_shared.
class ConnectionTracker : public std::enable_shared_from_this<ConnectionTracker> {
 public:
  ConnectionTracker(std::size_t max_total, std::size_t max_per_address)
      : max_total_(max_total), max_per_address_(max_per_address) {}

  // The largest total the process's descriptor limit allows, leaving room
  // for the files and threads of the server itself.
  static std::size_t descriptor_room();

  // A place for a new connection from `address`, or nothing when the
  // address has its fill or no connection could be shed.
  std::shared_ptr<ConnectionSlot> admit(const boost::asio::ip::address& address);

 private:
  friend class ConnectionSlot;
  void release(ConnectionSlot& slot);
  void set_idle(ConnectionSlot& slot, bool idle);
  void set_shed(ConnectionSlot& slot, std::function<void()> shed);

  const std::size_t max_total_;
  const std::size_t max_per_address_;
  std::mutex mutex_;
  std::size_t total_ = 0;
  std::unordered_map<std::string, std::size_t> by_address_;
  std::list<ConnectionSlot*> idle_;  // longest idle first
};

}  // namespace vantoria
