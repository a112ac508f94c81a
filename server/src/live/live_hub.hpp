#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "domain/draw_result.hpp"
#include "live/engine_packet.hpp"

namespace vantoria {

class LiveSession;
class SessionJournal;

// Every open live session, by id, on a strand of its own. Announcements
// are journaled (so that a session that comes back gets what it missed),
// encoded once here and posted to each session's strand; nothing waits on
// a client's socket.
class LiveHub {
 public:
  LiveHub(boost::asio::io_context& io, SessionJournal& journal)
      : strand_(boost::asio::make_strand(io)), journal_(journal) {}

  SessionJournal& journal() { return journal_; }

  // Safe from any thread.
  void add(std::shared_ptr<LiveSession> session);
  void remove(std::string id);
  boost::asio::awaitable<std::shared_ptr<LiveSession>> find(const std::string& id);

  // `old_result` to every counter.
  void announce_result(const DrawResult& result, const std::string& round_end);
  // `brodcast_counter` to every counter, or to those registered under
  // `counter_name`.
  void announce_message(const std::string& message, std::optional<std::string> counter_name);

 private:
  void announce(nlohmann::json event, std::optional<std::string> counter_name);
  void broadcast(Frame frame, std::optional<std::string> counter_name, std::int64_t offset);

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  SessionJournal& journal_;
  std::unordered_map<std::string, std::shared_ptr<LiveSession>> sessions_;
};

}  // namespace vantoria
