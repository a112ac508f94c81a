/*
 * Sells, settles and lists tickets. Placing checks the request, then in one transaction moves the
 * stake, writes the ticket with a ticket_draws row per draw, and adds to the running totals.
 * Claiming reads the ticket first, then reckons the win from the results, marks the ticket and
 * pays in a transaction of its own. Both take shared locks on the draws before they read results,
 * and both leave the transaction uncommitted when they refuse. The listing and the day's total
 * only read what those two have written.
 */
#include "store/tickets.hpp"

#include <sodium.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "store/accounts.hpp"
#include "store/database.hpp"
#include "store/draw_stakes.hpp"
#include "store/ledger.hpp"
#include "store/markets.hpp"
#include "store/operator_settings.hpp"
#include "store/report_totals.hpp"
#include "store/stored_bets.hpp"

namespace vantoria {
namespace {

Paise sum_of(const BetsMap& bets) {
  Paise sum = 0;
  for (const auto& [number, amount] : bets) sum += amount;
  return sum;
}

ClaimOutcome unsettled(std::string message) { return {false, 0, std::move(message), std::nullopt}; }

ClaimOutcome settled(Paise win_amount, std::string message) {
  return {true, win_amount, std::move(message), std::nullopt};
}

// Nothing more to pay: the sentence says what was paid and when (the date
// day first, as the counter reads it), so that the counter can settle the
// matter with whoever brought the ticket.
ClaimOutcome already_paid(EarlierPayment payment) {
  // "2024-03-09 14:05:00" reads "09/03/2024 at 14:05:00"; a date alone has ten characters and gets
  // no time. `at` refers into `payment`, so the message must be complete before `payment` is moved
  // into the outcome.
  const auto& at = payment.paid_at;
  const auto when = at.substr(8, 2) + "/" + at.substr(5, 2) + "/" + at.substr(0, 4) +
                    (at.size() > 10 ? " at " + at.substr(11) : std::string{});
  auto message = payment.amount > 0
                     ? "This ticket was already paid: Rs. " + amount_text(payment.amount) + " on " + when + "."
                     : "This ticket was already settled, with no win, on " + when + ".";
  return {false, 0, std::move(message), std::move(payment)};
}

}  // namespace

// Throws at the first draw that fails a check, so returning means that all of them passed. Call it
// with the draws already locked: the missing result it relies on must still be missing when the
// ticket commits.
void Tickets::check_draws(const Placement& placement, int bet_lock_minutes, const LocalTime& now) {
  if (placement.game_ids.empty()) throw unacceptable("Select at least one draw");
  // play_total is given the number of ids, so a draw named twice would be counted as two draws.
  std::set<std::int64_t> seen;
  for (const auto game_id : placement.game_ids) {
    if (!seen.insert(game_id).second) throw unacceptable("The same draw is selected twice");
    const auto draw = markets_.draw(game_id);
    // An unknown draw and a draw of another market get the same answer. The checks below
    // dereference `draw` and rely on this one coming first.
    if (!draw || draw->market_id != placement.market_id)
      throw unacceptable("Draw " + std::to_string(game_id) + " is not a draw of this market");
    if (!draw_held_on(*draw, now.date))
      throw unacceptable("The draw ending " + format_clock_time(draw->round_end) + " is not held today");
    if (markets_.draw_cancelled(game_id, now.date))
      throw unacceptable("The draw ending " + format_clock_time(draw->round_end) + " is cancelled today");
    if (!draw_accepts_bets(*draw, bet_lock_minutes, now.seconds_of_day))
      throw unacceptable("Betting is closed for the draw ending " + format_clock_time(draw->round_end));
    // Another instance, whose clock runs ahead, may have declared the
    // result already: a bet then would be a bet on a known outcome.
    if (markets_.result(game_id, now.date))
      throw unacceptable("Betting is closed for the draw ending " + format_clock_time(draw->round_end) +
                         ": its result is declared");
  }
}

// Draws numbers at random until one is not in use. The first part runs from 100000 to 999999 and
// the second from 0 to 999999: 123456 and 42 make 123456000042.
std::int64_t Tickets::unused_ticket_id() {
  for (;;) {
    // Twelve digits, never starting with 0, so every barcode has one length.
    const std::int64_t id = (100'000 + std::int64_t{randombytes_uniform(900'000)}) * 1'000'000 +
                            std::int64_t{randombytes_uniform(1'000'000)};
    auto existing = db_.prepare("SELECT 1 FROM tickets WHERE id = ?1");
    existing.bind(id);
    if (!existing.next_row()) return id;
  }
}

// Returns the new ticket's number; a placement that breaks a rule throws. The order matters:
// locks, then checks, then writes, then the limit per number, then the commit.
std::int64_t Tickets::place(const Counter& counter, const Placement& placement, const LocalTime& now,
                            const MobileUser* player) {
  const auto market = markets_.market(placement.market_id);
  if (!market) throw unacceptable("Market not found");
  if (placement.bets.empty()) throw unacceptable("There are no bets to place");
  if (markets_.day_closed(market->id, now.date)) throw unacceptable("The market " + market->name + " is closed today");
  Transaction transaction(db_);
  // Until the ticket commits, no other server instance declares its draws.
  const int today = *parse_date(now.date);
  // All the locks are taken before check_draws reads a result; a lock taken after that read would
  // leave a gap in which the result could be declared.
  for (const auto game_id : placement.game_ids) db_.lock_draw_for_transaction(game_id, today, LockMode::Shared);
  check_draws(placement, market->bet_lock_time, now);
  const bool has_jodi = std::any_of(placement.bets.begin(), placement.bets.end(),
                                    [](const auto& bet) { return classify_bet_number(bet.first) == BetKind::Jodi; });
  // A single jodi among the bets puts the whole placement under this cutoff, which is worked out
  // from the market's draws, not from the chosen ones.
  if (has_jodi && jodi_bets_closed(markets_.draws_of(placement.market_id), now.seconds_of_day))
    throw unacceptable("Jodi bets are closed for this market today.");
  // The terminal's amount is not taken as it comes: it must equal the total reckoned here from the
  // bets and the number of draws.
  const Paise expected = play_total(sum_of(placement.bets), placement.game_ids.size());
  if (placement.amount != expected)
    throw unacceptable("The amount " + amount_text(placement.amount) + " does not match the bets (" +
                       amount_text(expected) + ")");
  // Read under the draws' locks: a change of the limits waits for the
  // placements in flight (see the settings' endpoint).
  const auto settings = settings_.current();
  // The amount covers all the ticket's draws together. An amount equal to the limit passes, and an
  // unset limit refuses nothing.
  if (settings.max_stake_per_ticket && placement.amount > *settings.max_stake_per_ticket)
    throw unacceptable("The ticket's amount Rs. " + amount_text(placement.amount) + " is above the limit of Rs. " +
                       amount_text(*settings.max_stake_per_ticket) + " a ticket");

  // Each read is done with before the commit: a statement still open then
  // keeps SQLite from ever moving its write-ahead log into the database.
  const Paise commission = placement.amount * settings_.commission_rate_bp_of(counter.id, settings) / 10'000;
  const auto ticket_id = unused_ticket_id();
  // The ledger entries name the ticket, which is why its number is chosen before its row is
  // written.
  const auto reference = "Ticket " + std::to_string(ticket_id);
  if (player) ledger_.post(Account::MobileUserBalance, player->id, -placement.amount, "bet", reference, now);
  else ledger_.post(Account::CounterBalance, counter.id, -placement.amount, "bet", reference, now);
  // A commission that comes to 0, from a small stake or a zero rate, leaves no ledger entry.
  if (commission > 0) ledger_.post(Account::CounterCommission, counter.id, commission, "earned", reference, now);
  // The commission is kept with the ticket, so a later change of rate does not alter it. history
  // finds tickets by the username stored here, and total_claimed_on tells the counter's own
  // tickets by the null mobile_user_id.
  db_.prepare(
         "INSERT INTO tickets (id, counter_id, username, market_id, amount, commission, place, bid_date, "
         "bid_date_time, mobile_user_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
      .bind(ticket_id, counter.id, player ? player->username : counter.username, placement.market_id, placement.amount,
            commission, stored_bets_json(placement.bets).dump(), now.date, now.iso8601,
            player ? std::optional(player->id) : std::nullopt)
      .run();
  // Each row carries the day of sale, since claim looks up a result by draw and date together.
  for (const auto game_id : placement.game_ids)
    db_.prepare("INSERT INTO ticket_draws (ticket_id, game_id, round_date) VALUES (?1, ?2, ?3)")
        .bind(ticket_id, game_id, now.date)
        .run();
  totals_.add_sale(now.date, counter.id, placement.market_id, placement.amount, commission, placement.game_ids);
  // This refusal comes after the ledger entries and the ticket are written, so it must stay ahead
  // of the commit: the throw leaves all of them uncommitted. Without a limit, stakes_.add is not
  // called.
  if (const auto limit = settings.max_stake_per_number_per_draw)
    for (const auto game_id : placement.game_ids)
      if (const auto excess = stakes_.add(game_id, now.date, placement.bets, *limit))
        throw unacceptable("The stakes on " + excess->number + " in the draw ending " +
                           format_clock_time(markets_.draw(game_id)->round_end) + " would come to Rs. " +
                           amount_text(excess->total) + ", above the limit of Rs. " + amount_text(*limit) +
                           " a number per draw");
  transaction.commit();
  return ticket_id;
}

// The ticket is looked up by its number and its counter together, so a ticket of another counter
// is answered as not found.
ClaimOutcome Tickets::claim(std::int64_t counter_id, std::int64_t ticket_id, const LocalTime& now) {
  // The ticket is read in a scope of its own, done with before the commit
  // (see place). The mobile user who staked, while that user still exists.
  struct Stake {
    BetsMap bets;
    // Set for a ticket settled without a win too, with an amount of 0.
    std::optional<EarlierPayment> paid;
    std::int64_t player_id = 0;  // 0: the counter's own
    bool refunded = false;       // voided, or its draw cancelled
    std::int64_t market_id = 0;
  };
  const auto stake = [&]() -> std::optional<Stake> {
    // The deleted_at test belongs to the join: in the WHERE clause it would drop the tickets of
    // removed users, and their claims would find nothing. As it stands, such a ticket has a null
    // m.id, like the counter's own, and the win goes to the counter.
    auto ticket = db_.prepare(
        "SELECT t.place, m.id, t.win_amount, COALESCE(t.claimed_at, t.claimed_date), t.refund_kind, t.market_id "
        "FROM tickets t "
        "LEFT JOIN mobile_users m ON m.id = t.mobile_user_id AND m.deleted_at IS NULL "
        "WHERE t.id = ?1 AND t.counter_id = ?2");
    ticket.bind(ticket_id, counter_id);
    if (!ticket.next_row()) return std::nullopt;
    Stake stake{bets_from_stored(ticket.text(0)), std::nullopt, ticket.is_null(1) ? 0 : ticket.integer(1),
                !ticket.is_null(4), ticket.integer(5)};
    if (!ticket.is_null(3)) stake.paid = EarlierPayment{ticket.integer(2), ticket.text(3)};
    return stake;
  }();
  if (!stake) return unsettled("Ticket not found");
  // Payment is looked at before refund, so a ticket that carries both is answered with what it
  // paid.
  if (stake->paid) return already_paid(*stake->paid);
  if (stake->refunded) return unsettled("This ticket was cancelled and its stake refunded");
  const auto& bets = stake->bets;
  const std::int64_t player_id = stake->player_id;

  // Read once, so that all the ticket's draws are paid at the same rates.
  const auto rates = settings_.current().payout_rates;
  Paise win_amount = 0;
  std::vector<std::pair<std::int64_t, std::string>> draws;
  {
    auto statement = db_.prepare("SELECT game_id, round_date FROM ticket_draws WHERE ticket_id = ?1 ORDER BY game_id");
    statement.bind(ticket_id);
    while (statement.next_row()) draws.emplace_back(statement.integer(0), statement.text(1));
  }
  Transaction transaction(db_);
  // The win is reckoned on the results read under the draws' locks: no
  // correction of them commits on another instance until the claim has.
  for (const auto& [game_id, round_date] : draws)
    db_.lock_draw_for_transaction(game_id, *parse_date(round_date), LockMode::Shared);
  // One draw without a complete result holds back the whole ticket, even when another has won
  // already. The early return leaves the transaction uncommitted, with nothing written. Otherwise
  // the wins add up: 90000 paise on one draw and 0 on the next pay 90000.
  for (const auto& [game_id, round_date] : draws) {
    const auto result = markets_.result(game_id, round_date);
    if (!result || !result->complete()) return unsettled("The results of this ticket's draws are not declared yet");
    win_amount += winnings_for_draw(bets, *result, rates);
  }

  // The ticket was read before this transaction began, so another claim may have settled it since.
  // The test on claimed_date then matches no row, and the ticket is not paid twice. A ticket
  // without a win is marked as well, with 0.
  db_.prepare(
         "UPDATE tickets SET win_amount = ?1, claimed_date = ?2, claimed_at = ?3 "
         "WHERE id = ?4 AND claimed_date IS NULL")
      .bind(win_amount, now.date, now.date_time, ticket_id)
      .run();
  // Must directly follow the update: changes() speaks of the latest write, and the ledger entries
  // below are writes too.
  if (db_.changes() != 1) return unsettled("This ticket has already been claimed");
  if (win_amount > 0) {
    const auto reference = "Ticket " + std::to_string(ticket_id);
    if (player_id != 0) ledger_.post(Account::MobileUserBalance, player_id, win_amount, "win", reference, now);
    else ledger_.post(Account::CounterBalance, counter_id, win_amount, "win", reference, now);
  }
  // Called for a win of 0 too, and with the day of the claim, not of the sale. `draws` is moved
  // away here, so nothing after this may use it.
  totals_.add_win(now.date, counter_id, stake->market_id, win_amount, std::move(draws));
  transaction.commit();
  if (win_amount == 0) return settled(0, "No win on this ticket");
  return settled(win_amount, "You win Rs. " + amount_text(win_amount));
}

// Lists the draws by rising game_id, and history takes the last one for its row. A draw without a
// result yet has a null `result`.
nlohmann::json Tickets::draws_of_ticket(std::int64_t ticket_id) {
  auto statement = db_.prepare(
      "SELECT d.game_id, d.round_date, g.round_start, g.round_end FROM ticket_draws d "
      "JOIN games g ON g.id = d.game_id WHERE d.ticket_id = ?1 ORDER BY d.game_id");
  statement.bind(ticket_id);
  auto draws = nlohmann::json::array();
  while (statement.next_row()) {
    const auto result = markets_.result(statement.integer(0), statement.text(1));
    draws.push_back({{"game_id", statement.integer(0)},
                     {"round_date", statement.text(1)},
                     {"round_start", statement.text(2)},
                     {"round_end", statement.text(3)},
                     {"result", result ? to_json(*result) : nlohmann::json(nullptr)}});
  }
  return draws;
}

// Returns one page of rows, while `total` receives the number of tickets on all pages.
nlohmann::json Tickets::history(std::int64_t counter_id, const std::string& player,
                                std::optional<std::int64_t> market_id, const DateRange& range, const PageRequest& page,
                                std::int64_t& total) {
  // Shared by the count and the page, so both speak of the same tickets. A null market matches
  // every market; the CAST gives that parameter a type, which IS NULL alone does not tell
  // PostgreSQL.
  const std::string filter =
      "FROM tickets WHERE counter_id = ?1 AND username = ?2 AND (CAST(?3 AS BIGINT) IS NULL OR market_id = ?3) "
      "AND bid_date BETWEEN ?4 AND ?5 ";
  auto count = db_.prepare("SELECT COUNT(*) " + filter);
  count.bind(counter_id, player, market_id, range.from, range.to);
  // COUNT yields a row even when no ticket matches, so the answer of next_row needs no check.
  count.next_row();
  total = count.integer(0);

  // Newest first; a ticket's date is its time's own day, so ordering by the
  // date first changes nothing but lets the index give the order.
  auto statement =
      db_.prepare("SELECT id, username, market_id, amount, place, bid_date_time, win_amount, claimed_date " + filter +
                  "ORDER BY bid_date DESC, bid_date_time DESC, id DESC LIMIT ?6 OFFSET ?7");
  statement.bind(counter_id, player, market_id, range.from, range.to, page.length, page.offset());
  auto rows = nlohmann::json::array();
  while (statement.next_row()) {
    // Runs while the outer query is still being read. That works because its SQL text differs:
    // SqliteDatabase keeps one cursor per text, and preparing the same text again would hand out
    // the cursor in use.
    auto draws = draws_of_ticket(statement.integer(0));
    // The row shows the ticket's last draw, the one its receipt is named by.
    const auto last_draw = draws.empty() ? nlohmann::json::object() : draws.back();
    // `last_draw` is a copy, so moving `draws` into the row leaves it intact. A ticket without
    // draws shows an empty round_end and a null result.
    rows.push_back({{"ticket_id", statement.integer(0)},
                    {"username", statement.text(1)},
                    {"market_id", statement.integer(2)},
                    {"amount", amount_json(statement.integer(3))},
                    {"place", nlohmann::json::parse(statement.text(4))},
                    {"bid_date_time", statement.text(5)},
                    {"win_amount", amount_json(statement.integer(6))},
                    {"claimed", !statement.is_null(7)},
                    {"round_end", last_draw.value("round_end", "")},
                    {"result", last_draw.value("result", nlohmann::json(nullptr))},
                    {"draws", std::move(draws)}});
  }
  return rows;
}

Paise Tickets::total_claimed_on(std::int64_t counter_id, const std::string& date) {
  // Counts by the day of the claim: a ticket sold on the 1st and claimed on the 2nd belongs to the
  // 2nd. SUM over no rows is null, which COALESCE turns into 0.
  auto statement = db_.prepare(
      "SELECT COALESCE(SUM(win_amount), 0) FROM tickets WHERE counter_id = ?1 AND claimed_date = ?2 "
      "AND mobile_user_id IS NULL");
  statement.bind(counter_id, date);
  statement.next_row();
  return statement.integer(0);
}

}  // namespace vantoria
