/*
 * Plays one counter: until play ends, it picks a random action, sends the request, waits for the
 * answer and picks again. Sold tickets go from place() into waiting_, and take_claimable() hands
 * them to claim() once enough draws are declared. Requests pass through timed(), which records
 * their latency, and refusals are counted instead of ending the run. The figures land in
 * play_.tally, outside the terminal itself.
 */
#include "road/terminal.hpp"

#include <algorithm>
#include <cmath>

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// tickets_ is seeded by a draw from random_, so random_ has to be initialised first. waiting_ is
// indexed by a count of declared draws, from 0 to all of them, hence the + 1.
Terminal::Terminal(const Counter& counter, const asio::any_io_executor& executor, const asio::ip::tcp::endpoint& server,
                   Play& play, std::uint64_t seed)
    : counter_(counter),
      connection_(executor, server, counter.token),
      play_(play),
      random_(seed),
      tickets_(random_()),
      waiting_(play.market.draws.size() + 1) {}

asio::awaitable<void> Terminal::run() {
  std::uniform_real_distribution<double> roll(0.0, 1.0);
  const auto draw_list = "/api/counters/getGameList/" + std::to_string(play_.market.id);
  const nlohmann::json balance{{"user_id", std::to_string(counter_.id)}};
  const nlohmann::json ticket_list{{"page", 1},
                                   {"length", 10},
                                   {"user_id", std::to_string(counter_.id)},
                                   {"username", counter_.username},
                                   {"from_date", play_.market.today},
                                   {"to_date", play_.market.today}};
  // The time is checked only between actions, so a request begun just before the end is still
  // awaited and tallied.
  while (Clock::now() < play_.until) {
    // The thresholds are cumulative: 40% sell, 25% claim, 20% ask for the balance, 10% for the bet
    // history and 5% for the draw list.
    const double r = roll(random_);
    if (r < 0.40) {
      co_await place();
    } else if (r < 0.65) {
      // Nothing to claim yet: the counter sells a ticket instead.
      if (const auto ticket = take_claimable()) co_await claim(*ticket);
      else co_await place();
    } else if (r < 0.85) {
      co_await ask("get_balance", connection_.post("/api/counters/get_balance", balance));
    } else if (r < 0.95) {
      co_await ask("getBetHistory", connection_.post("/api/counters/getBetHistory", ticket_list));
    } else {
      co_await ask("getGameList", connection_.get(draw_list));
    }
  }
}

asio::awaitable<Answer> Terminal::timed(std::string_view kind, asio::awaitable<Answer> request) {
  // An asio awaitable does not start until it is awaited, so the clock is read before the request
  // goes out. Refused answers are timed as well.
  const auto sent = Clock::now();
  auto answer = co_await std::move(request);
  const auto answered = Clock::now();
  const double milliseconds = std::chrono::duration<double, std::milli>(answered - sent).count();
  auto& tally = play_.tally;
  tally.latencies.add(kind, milliseconds);
  // Counted from the start of play to the answer, so a request belongs to the minute in which it
  // was answered.
  const double at = std::chrono::duration<double>(answered - play_.started).count();
  if (kind == "bidPlaced") tally.by_minute.placed(at, milliseconds);
  if (kind == "claimBet") tally.by_minute.claimed(at, milliseconds);
  co_return answer;
}

void Terminal::note_refusal(std::string_view kind, const Answer& answer) {
  ++play_.tally.refusals[std::string(kind) + ": " + std::to_string(answer.status) + " " + answer.message()];
}

std::optional<Terminal::Placed> Terminal::take_claimable() {
  // Tickets that need the fewest declared draws go first, and the oldest first among those. A
  // ticket leaves the queue here and is not put back if its claim is refused.
  for (std::size_t needed = 1; needed <= play_.declared && needed < waiting_.size(); ++needed) {
    if (waiting_[needed].empty()) continue;
    const auto ticket = waiting_[needed].front();
    waiting_[needed].pop_front();
    return ticket;
  }
  return std::nullopt;
}

asio::awaitable<void> Terminal::place() {
  const auto ticket = tickets_.make(play_.market, play_.first_open(Clock::now()));
  auto game_ids = nlohmann::json::array();
  std::size_t needed = 0;
  for (const auto position : ticket.draws) {
    game_ids.push_back(play_.market.draws[position].game_id);
    // Draws are declared in order, so a ticket is settled once its furthest draw is: positions 1
    // and 3 give 4, meaning four declared draws.
    needed = std::max(needed, position + 1);
  }
  auto place = nlohmann::json::object();
  for (const auto& [number, stake] : ticket.bets) place[number] = vantoria::amount_json(stake);
  const nlohmann::json placement{{"username", counter_.username},
                                 {"market_id", std::to_string(play_.market.id)},
                                 {"game_ids", game_ids},
                                 {"amount", vantoria::amount_json(ticket.amount)},
                                 {"place", place}};
  const auto answer = co_await timed("bidPlaced", connection_.post("/api/counters/bidPlaced/", placement));
  // An answer can succeed as a request and still not report a sold ticket, so the status in its
  // data must say so too.
  if (!answer.succeeded() || answer.data().value("status", "") != "success") {
    note_refusal("bidPlaced", answer);
    co_return;
  }
  waiting_[needed].push_back({answer.data().at("ticket_id"), ticket.expected_win});
  auto& tally = play_.tally;
  ++tally.tickets;
  // The division drops the fraction: if slices were 10 seconds long, a ticket sold at 25 seconds
  // would count in slice 2. Slices skipped in between are filled in by the resize.
  const auto slice = static_cast<std::size_t>((Clock::now() - play_.started) / std::chrono::seconds(kSliceSeconds));
  if (tally.tickets_by_slice.size() <= slice) tally.tickets_by_slice.resize(slice + 1);
  ++tally.tickets_by_slice[slice];
  tally.bets += ticket.bets.size();
  tally.staked += ticket.amount;
}

asio::awaitable<void> Terminal::claim(Placed ticket) {
  const nlohmann::json scan{{"user_id", std::to_string(counter_.id)}, {"ticket_id", std::to_string(ticket.ticket_id)}};
  const auto answer = co_await timed("claimBet", connection_.post("/api/counters/claimBet", scan));
  if (!answer.succeeded()) {
    note_refusal("claimBet", answer);
    co_return;
  }
  // Rounded to whole hundredths, because a double can fall just short: 0.29 * 100 is slightly
  // below 29 and would be cut to 28. The comparison with expected_win needs the exact integer.
  const auto won = std::llround(answer.data().at("win_amount").get<double>() * 100);
  auto& tally = play_.tally;
  ++tally.claims;
  if (won > 0) ++tally.winning_claims;
  tally.paid += won;
  if (won != ticket.expected_win) ++tally.wins_off_the_table;
}

asio::awaitable<void> Terminal::ask(std::string_view kind, asio::awaitable<Answer> request) {
  const auto answer = co_await timed(kind, std::move(request));
  if (!answer.succeeded()) note_refusal(kind, answer);
}
