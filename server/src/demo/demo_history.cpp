/*
 * Plays a demo counter's past day by day, oldest first, through the store's own money, ticket and
 * market operations, each given the local time at which it is meant to happen. For each day a
 * queue is filled from fixed day patterns and random rolls, then emptied in time order while
 * running events add follow-ups. Balances are read from the ledger as earlier events left them, so
 * the order matters. Markets and draws must be in the store beforehand, as they are read once at
 * the start.
 */
#include "demo/demo_history.hpp"

#include <array>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <vector>

#include "demo/demo_data.hpp"
#include "domain/calendar.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

// Fixed, so that the same markets, history length and clock give the same rolls.
constexpr std::uint32_t kSeed = 0x5eed'd3e0;

struct DemoPlayer {
  const char* username;
  const char* name;
};

constexpr std::array kMobileUsers{DemoPlayer{"demo_mobile_1", "Ravi Kumar"}, DemoPlayer{"demo_mobile_2", "Sita Devi"},
                                  DemoPlayer{"demo_mobile_3", "Arjun Patil"},
                                  DemoPlayer{"demo_mobile_4", "Meena Joshi"},
                                  DemoPlayer{"demo_mobile_5", "Imran Shaikh"}};

// Money is counted in paise, a hundred to the rupee: rupees(500) is 50'000.
constexpr Paise rupees(std::int64_t amount) { return amount * 100; }
constexpr int time_of_day(int hours, int minutes) { return hours * 3600 + minutes * 60; }

constexpr Paise kOpeningBalance = rupees(10'000);
constexpr Paise kWelcomePoints = rupees(500);
constexpr Paise kLowFloat = rupees(4'000);
constexpr Paise kFloatTopUp = rupees(10'000);
constexpr Paise kLowMobileBalance = rupees(300);
constexpr Paise kMobileRecharge = rupees(500);
constexpr Paise kWeeklyRecharge = rupees(200);

struct MarketDraws {
  Market market;
  std::vector<Draw> draws;
  // Same order and length as draws: ends[i] belongs to draws[i].
  std::vector<int> ends;  // round ends in seconds of the day
};

// One day of the counter's life as a queue of events in time order; an
// event may schedule later ones (a ticket its claim, a request its
// decision). Each event runs at its own local time, so the ledger reads
// as the day went.
class DemoHistory {
 public:
  DemoHistory(Store& store, Counter counter, std::vector<MobileUser> users, const LocalTime& now)
      : store_(store),
        counter_(std::move(counter)),
        users_(std::move(users)),
        now_(now),
        today_(*parse_date(now.date)) {
    for (const auto& market : store_.markets.all_markets()) {
      MarketDraws entry{market, store_.markets.draws_of(market.id), {}};
      for (const auto& draw : entry.draws) entry.ends.push_back(*parse_time_of_day(draw.round_end));
      if (!entry.draws.empty()) markets_.push_back(std::move(entry));
    }
  }

  // Days must be played from the oldest to today. Today stops at the present second: at 14:00 a
  // ticket of 13:00 is placed, but its claim due at 15:00 is taken off the queue without running,
  // so the ticket stays unclaimed.
  void play_day(int days_ago) {
    date_ = format_date(today_ - days_ago);
    midnight_ = local_time_on(date_, 0).epoch;
    last_second_ = days_ago == 0 ? now_.seconds_of_day : 86'400;
    schedule_day(days_ago);
    while (!events_.empty()) {
      // Copied and popped before it runs, because running it may push follow-ups and rearrange the
      // queue.
      auto event = events_.top();
      events_.pop();
      if (event.at < last_second_) event.run(moment(event.at));
    }
  }

 private:
  using Action = std::function<void(const LocalTime&)>;
  struct Event {
    int at;
    int order;
    Action run;
    // With std::greater the earliest event is on top; at the same second, the one scheduled first.
    bool operator>(const Event& other) const { return at != other.at ? at > other.at : order > other.order; }
  };

  // Held to the day's last second, so the queue is empty before the next day starts. The claim of
  // a draw ending at 23:59:59 lands on that same second, yet after the result, which was scheduled
  // earlier and has the lower order.
  void at(int second, Action action) { events_.push({std::min(second, 86'399), next_order_++, std::move(action)}); }

  // Counted from midnight, as mktime would give it but without its cost,
  // except on a day the clocks change.
  LocalTime moment(int second) {
    // If the clocks go forward at 2:00, midnight plus eight hours reads 9:00 instead of 8:00, and
    // the slower way is taken.
    auto time = local_time_at(midnight_ + second);
    if (time.seconds_of_day != second || time.date != date_) time = local_time_on(date_, second);
    return time;
  }

  // From 0 to choices - 1, so choices must be at least 1. All rolls share one generator: one roll
  // more or less changes everything after it.
  int roll(int choices) { return std::uniform_int_distribution<int>(0, choices - 1)(random_); }

  Paise balance() { return store_.ledger.balance(Account::CounterBalance, counter_.id); }
  Paise balance_of(const MobileUser& user) { return store_.ledger.balance(Account::MobileUserBalance, user.id); }

  void schedule_day(int days_ago) {
    // The top-up comes before the day's transfers, so that they find a filled float.
    at(time_of_day(8, 0), [this, days_ago](const LocalTime& now) { top_up(days_ago, now); });
    if (days_ago % 3 == 1)
      at(time_of_day(8, 30), [this, days_ago](const LocalTime& now) { operator_transfer(days_ago, now); });
    at(time_of_day(9, 0), [this, days_ago](const LocalTime& now) { mobile_user_transfers(days_ago, now); });
    if (days_ago % 4 == 2)
      at(time_of_day(11, 0), [this, days_ago](const LocalTime& now) { withdrawal(days_ago, now); });
    if (days_ago % 7 == 3) at(time_of_day(21, 30), [this](const LocalTime& now) { convert_commission(now); });
    // 12 to 21 counter tickets between 8:00 and 21:00, then none to two for each mobile user
    // between 7:00 and 22:00.
    for (int i = 12 + roll(10); i > 0; --i)
      at(time_of_day(8, 0) + roll(13 * 3600), [this](const LocalTime& now) { place_ticket(nullptr, now); });
    for (const auto& user : users_)
      for (int i = roll(3); i > 0; --i)
        at(time_of_day(7, 0) + roll(15 * 3600), [this, &user](const LocalTime& now) { place_ticket(&user, now); });
    for (const auto& entry : markets_)
      for (std::size_t i = 0; i < entry.draws.size(); ++i)
        at(entry.ends[i], [this, &draw = entry.draws[i]](const LocalTime& now) { declare_result(draw, now); });
  }

  void top_up(int days_ago, const LocalTime& now) {
    if (balance() >= kLowFloat) return;
    const auto party = days_ago % 2 == 0 ? OperatorParty::Admin : OperatorParty::Distributor;
    store_.money.receive_from_operator(counter_, party, kFloatTopUp, "Float top-up", now);
  }

  // Four kinds in turn: to the admin, from the distributor, to the
  // distributor, from the admin. The latest wait for the operator.
  void operator_transfer(int days_ago, const LocalTime& now) {
    // Runs on days 1, 4, 7, 10 and so on, where days_ago / 3 gives 0, 1, 2, 3: each transfer takes
    // the next kind.
    const int kind = days_ago / 3 % 4;
    const auto party = kind == 0 || kind == 3 ? OperatorParty::Admin : OperatorParty::Distributor;
    const auto direction = kind % 2 == 0 ? TransferDirection::ToOperator : TransferDirection::FromOperator;
    const Paise amount = rupees(500 + 100 * roll(16));
    if (direction == TransferDirection::ToOperator && balance() < amount) return;
    static constexpr std::array kRemarks{"Weekly settlement", "Scheme points", "Settlement", ""};
    const std::string remarks = kRemarks[kind];
    // Days 1 and 4 stay undecided. Days 7, 16, 25 and so on, every third transfer, are opened as
    // requests too, but decided the same evening.
    if (days_ago <= 4 || days_ago % 9 == 7) {
      const auto id = store_.money.open_transfer(counter_, party, direction, amount, remarks, now);
      if (days_ago > 4)
        at(time_of_day(18, 0), [this, id](const LocalTime& later) { store_.money.decide_transfer(id, false, later); });
    } else if (direction == TransferDirection::ToOperator) {
      store_.money.send_to_operator(counter_, party, amount, remarks, now);
    } else {
      store_.money.receive_from_operator(counter_, party, amount, remarks, now);
    }
  }

  // Recharges of users running low and a weekly one in turn, cash-outs now
  // and then.
  void mobile_user_transfers(int days_ago, const LocalTime& now) {
    if (days_ago % 7 == 0 && balance() >= kWeeklyRecharge) {
      // Day 0 serves the first user, day 7 the second, and day 35 the first again.
      const auto& user = users_[days_ago / 7 % users_.size()];
      store_.money.credit_mobile_user(counter_, user, kWeeklyRecharge, "Weekly recharge", now);
    }
    for (std::size_t i = 0; i < users_.size(); ++i) {
      const auto& user = users_[i];
      const auto held = balance_of(user);
      if (held < kLowMobileBalance) {
        if (balance() >= kMobileRecharge)
          store_.money.credit_mobile_user(counter_, user, kMobileRecharge, "Recharge", now);
      } else if ((days_ago + static_cast<int>(i)) % 11 == 5) {
        // Half the balance in whole tens, at most 200 rupees: 347 rupees give 173.50, so 170. The
        // balance is at least 300 here, so the amount is never zero.
        const Paise cash_out = std::min(rupees(200), held / 2 / rupees(10) * rupees(10));
        store_.money.debit_mobile_user(counter_, user, cash_out, "Cash out", now);
      }
    }
  }

  void withdrawal(int days_ago, const LocalTime& now) {
    // Whole hundreds, always leaving a thousand to play with.
    const Paise spare = (balance() - rupees(1'000)) / rupees(100) * rupees(100);
    // With a balance of 1'450 rupees, spare is 400 and caps the rolled 1'000 to 3'000. Below 1'000
    // it is zero or negative, which the next check turns away.
    const Paise amount = std::min(rupees(1'000 + 500 * roll(5)), spare);
    if (amount < rupees(200)) return;
    const auto id = store_.money.request_withdrawal(counter_, amount, now);
    // Only the request of day 2 is left waiting. The older ones alternate: day 6 is refused, day
    // 10 accepted, day 14 refused.
    if (days_ago <= 2) return;
    const bool accept = days_ago % 8 != 6;
    at(time_of_day(17, 0),
       [this, id, accept](const LocalTime& later) { store_.money.decide_withdrawal(id, accept, later); });
  }

  void convert_commission(const LocalTime& now) {
    // Half in whole rupees: 123.45 gives 61. Nothing is converted until the commission reaches 100
    // rupees.
    const Paise half = store_.ledger.balance(Account::CounterCommission, counter_.id) / 2 / rupees(1) * rupees(1);
    if (half >= rupees(50)) store_.money.convert_commission(counter_, half, now);
  }

  // A digit, jodi or pane; a digit in place of a jodi once the market's jodi
  // cut-off has passed.
  std::string bet_number(bool jodi_allowed) {
    const int kind = roll(4);
    std::string digits;
    // Kinds 0 and 1 give one digit, 2 gives two and 3 gives three, so half the bets are single
    // digits, or three quarters once jodi bets are closed.
    for (int i = kind <= 1 || (kind == 2 && !jodi_allowed) ? 1 : kind; i > 0; --i)
      digits += static_cast<char>('0' + roll(10));
    // Only panes are sorted, with 0 last: 052 becomes 250. A jodi keeps the order rolled.
    return digits.size() == 3 ? pane_in_order(digits) : digits;
  }

  // A ticket on the next one to three draws of a market that still take
  // bets, when the player can pay for it. The counter claims most of its
  // tickets; the mobile app settles all of its users' ones.
  void place_ticket(const MobileUser* player, const LocalTime& now) {
    const auto& entry = markets_[roll(static_cast<int>(markets_.size()))];
    std::size_t first = 0;
    while (first < entry.draws.size() &&
           !draw_accepts_bets(entry.draws[first], entry.market.bet_lock_time, now.seconds_of_day))
      ++first;
    // Late in the day no draw may be left to bet on, and then there is no ticket.
    if (first == entry.draws.size()) return;
    // Seven in ten tickets cover one draw, the others two or three, cut to the draws left.
    const std::size_t count = std::min<std::size_t>(roll(10) < 7 ? 1 : 2 + roll(2), entry.draws.size() - first);
    Placement placement{entry.market.id, {}, 0, {}};
    for (std::size_t i = first; i < first + count; ++i) placement.game_ids.push_back(entry.draws[i].game_id);
    static constexpr std::array kCounterStakes{10, 20, 50, 100};
    static constexpr std::array kMobileStakes{5, 10, 20, 10};
    const bool jodi_allowed = !jodi_bets_closed(entry.draws, now.seconds_of_day);
    Paise sum = 0;
    for (int i = 1 + roll(4); i > 0; --i) {
      const Paise stake = rupees(player ? kMobileStakes[roll(4)] : kCounterStakes[roll(4)]);
      // A number rolled twice keeps its first stake, and the second must not count: 20 and then 50
      // on the same digit add 20 to the sum.
      if (placement.bets.emplace(bet_number(jodi_allowed), stake).second) sum += stake;
    }
    placement.amount = play_total(sum, count);
    if ((player ? balance_of(*player) : balance()) < placement.amount) return;
    const auto ticket_id = store_.tickets.place(counter_, placement, now, player);
    if (player || roll(5) != 0) {
      // One to 31 minutes after the last draw ends, when all the ticket's results are declared:
      // for an end at 12:15, from 12:16:00 to 12:45:59.
      const int claim_at = entry.ends[first + count - 1] + 60 + roll(1800);
      at(claim_at, [this, ticket_id](const LocalTime& later) { store_.tickets.claim(counter_.id, ticket_id, later); });
    }
  }

  void declare_result(const Draw& draw, const LocalTime& now) {
    const auto pane = [this] {
      // Rolled here instead of by random_pane, whose digits do not come from the seeded generator.
      return pane_in_order({char('0' + roll(10)), char('0' + roll(10)), char('0' + roll(10))});
    };
    store_.markets.declare_result(draw.game_id, now.date, *make_draw_result(pane(), pane()), now);
  }

  Store& store_;
  const Counter counter_;
  const std::vector<MobileUser> users_;
  // A reference: the caller's time must outlive this object.
  const LocalTime& now_;
  const int today_;
  std::vector<MarketDraws> markets_;
  std::mt19937 random_{kSeed};
  std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
  int next_order_ = 0;
  std::string date_;
  std::time_t midnight_ = 0;
  int last_second_ = 0;
};

}  // namespace

void add_demo_counter_with_history(Store& store, const NewDemoCounter& account, int history_days,
                                   const LocalTime& now) {
  const int today = *parse_date(now.date);
  // No ticket or transfer is scheduled before 7:00, so the account exists before its first one.
  // Without past days the opening must not lie in the future: at 5:00 it is 5:00.
  const int opening_second = history_days > 0 ? time_of_day(7, 0) : std::min(time_of_day(7, 0), now.seconds_of_day);
  const auto opened = local_time_on(format_date(today - history_days), opening_second);
  const auto counter_id =
      store.accounts.create_counter(account.username, account.name, account.password_hash, kOpeningBalance, opened);
  const auto counter = store.accounts.counter(counter_id);
  std::vector<MobileUser> users;
  for (const auto& player : kMobileUsers) {
    const auto id = store.accounts.add_mobile_user(counter_id, player.username, player.name,
                                                   account.mobile_user_password_hash, opened);
    users.push_back(*store.accounts.mobile_user(counter_id, id));
    // Five times 500 rupees, well within the opening balance of 10'000.
    store.money.credit_mobile_user(counter, users.back(), kWelcomePoints, "Welcome points", opened);
  }
  DemoHistory history(store, counter, std::move(users), now);
  // Includes today, so 60 days of history play 61 days, and 0 plays today alone.
  for (int days_ago = history_days; days_ago >= 0; --days_ago) history.play_day(days_ago);
}

}  // namespace vantoria
