// One counter's terminal under load: one request at a time on its own
// connection, the next as soon as the last is answered, until play ends.
// It places tickets, claims those whose draws are all declared, and asks
// for its balance, its ticket list and the market's draw list in between.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "road/counters.hpp"
#include "road/json_connection.hpp"
#include "road/play.hpp"
#include "road/ticket_maker.hpp"

class Terminal {
 public:
  Terminal(const Counter& counter, const boost::asio::any_io_executor& executor,
           const boost::asio::ip::tcp::endpoint& server, Play& play, std::uint64_t seed);
  boost::asio::awaitable<void> run();

 private:
  struct Placed {
    std::int64_t ticket_id = 0;
    vantoria::Paise expected_win = 0;
  };

  boost::asio::awaitable<Answer> timed(std::string_view kind, boost::asio::awaitable<Answer> request);
  void note_refusal(std::string_view kind, const Answer& answer);
  // A ticket whose draws are all declared, taken off its list; those on the
  // earliest declared draws first.
  std::optional<Placed> take_claimable();
  boost::asio::awaitable<void> place();
  boost::asio::awaitable<void> claim(Placed ticket);
  boost::asio::awaitable<void> ask(std::string_view kind, boost::asio::awaitable<Answer> request);

  Counter counter_;
  JsonConnection connection_;
  Play& play_;
  std::mt19937_64 random_;
  TicketMaker tickets_;
  // Placed tickets by how many of the market's draws must be declared
  // before they settle (one past the last draw they are on).
  std::vector<std::deque<Placed>> waiting_;
};
