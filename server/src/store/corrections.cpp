/*
 * Undoes or amends what has happened to a draw or ticket: replaces a declared result, cancels a
 * draw for one day, or voids a single ticket. Each operation takes an exclusive lock on the draws
 * concerned inside a transaction, checks the state under that lock and only then writes.
 * Cancelling and voiding both end in refund(), which returns the money, the stakes and the
 * commission and marks the ticket.
 */
#include "store/corrections.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "domain/calendar.hpp"
#include "domain/draw_schedule.hpp"
#include "domain/refusal.hpp"
#include "store/database.hpp"
#include "store/draw_stakes.hpp"
#include "store/ledger.hpp"
#include "store/markets.hpp"
#include "store/stored_bets.hpp"

namespace vantoria {
namespace {

// Turns the date text into the day number that the draw lock is keyed by, refusing text that is no
// date before anything is locked.
int day_of(const std::string& date) {
  const auto day = parse_date(date);
  if (!day) throw bad_input("Not a date: " + date);
  return *day;
}

}  // namespace

void Corrections::correct_result(std::int64_t game_id, const std::string& round_date, const DrawResult& result,
                                 const LocalTime& now) {
  if (!markets_.draw(game_id)) throw not_found("Draw not found");
  const int day = day_of(round_date);
  Transaction transaction(db_);
  // Everything checked from here on is read under the lock; a check made earlier could be outdated
  // by the time of the update.
  db_.lock_draw_for_transaction(game_id, day, LockMode::Exclusive);
  if (!markets_.result(game_id, round_date)) throw not_found("No result is declared for this draw on " + round_date);
  {
    // MAX returns a single row even when no ticket matches, then holding NULL, hence the test for
    // it. Claimed tickets with wins of 0 and 500 give 500, so a win was paid; if all are 0,
    // tickets were settled as losing. Either one blocks the correction, while unclaimed tickets do
    // not.
    auto settled = db_.prepare(
        "SELECT MAX(t.win_amount) FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id "
        "WHERE d.game_id = ?1 AND d.round_date = ?2 AND t.claimed_date IS NOT NULL");
    settled.bind(game_id, round_date);
    if (settled.next_row() && !settled.is_null(0)) {
      if (settled.integer(0) > 0) throw conflict("A win on this result has been paid");
      throw conflict("A ticket on this result has been settled");
    }
  }
  // The time of declaration is overwritten too, so `declared_at` afterwards tells when the
  // correction was made.
  db_.prepare(
         "UPDATE results SET triple = ?1, single = ?2, jodi = ?3, triple2 = ?4, declared_at = ?5 "
         "WHERE game_id = ?6 AND round_date = ?7")
      .bind(result.triple, result.single, result.jodi, result.triple2, now.date_time, game_id, round_date)
      .run();
  transaction.commit();
}

Refunds Corrections::cancel_draw(std::int64_t game_id, const std::string& round_date, const LocalTime& now) {
  const auto draw = markets_.draw(game_id);
  if (!draw) throw not_found("Draw not found");
  const int day = day_of(round_date);
  Transaction transaction(db_);
  // After the tickets being sold on it, before any that would be.
  db_.lock_draw_for_transaction(game_id, day, LockMode::Exclusive);
  if (markets_.draw_cancelled(game_id, round_date)) throw conflict("This draw is already cancelled for " + round_date);
  if (markets_.result(game_id, round_date))
    throw unacceptable("The result of this draw is declared for " + round_date + ": correct it instead");
  db_.prepare("INSERT INTO cancelled_draws (game_id, round_date, cancelled_at) VALUES (?1, ?2, ?3)")
      .bind(game_id, round_date, now.date_time)
      .run();
  // Collected before the first refund, because refund() updates the very tickets this query
  // selects. Tickets already refunded or claimed are left out, so none is paid back twice.
  std::vector<std::int64_t> ticket_ids;
  {
    auto tickets = db_.prepare(
        "SELECT t.id FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id "
        "WHERE d.game_id = ?1 AND d.round_date = ?2 AND t.refund_kind IS NULL AND t.claimed_date IS NULL ORDER BY "
        "t.id");
    tickets.bind(game_id, round_date);
    while (tickets.next_row()) ticket_ids.push_back(tickets.integer(0));
  }
  const auto market = markets_.market(draw->market_id);
  const auto named = market->name + " draw " + format_clock_time(draw->round_end) + " on " + round_date;
  Refunds refunds;
  // A ticket is refunded in full even if it also covers other draws that still take place. The
  // commit follows the last refund, so the cancellation and its refunds are stored together.
  for (const auto ticket_id : ticket_ids)
    refund(ticket_id, "cancelled", "Ticket " + std::to_string(ticket_id) + " refunded: " + named + " cancelled", now,
           refunds);
  transaction.commit();
  return refunds;
}

Refunds Corrections::void_ticket(std::int64_t ticket_id, const LocalTime& now) {
  struct TicketDraw {
    std::int64_t game_id;
    std::string round_date;
    std::string round_end;
  };
  // Read before the transaction to learn which draws to lock. The order by game id means that
  // voids of tickets sharing several games lock those games in the same order.
  std::vector<TicketDraw> draws;
  {
    auto statement = db_.prepare(
        "SELECT d.game_id, d.round_date, g.round_end FROM ticket_draws d JOIN games g ON g.id = d.game_id "
        "WHERE d.ticket_id = ?1 ORDER BY d.game_id");
    statement.bind(ticket_id);
    while (statement.next_row()) draws.push_back({statement.integer(0), statement.text(1), statement.text(2)});
  }
  if (draws.empty()) throw not_found("Ticket not found");
  Transaction transaction(db_);
  // No result of its draws is declared on another instance meanwhile.
  for (const auto& draw : draws)
    db_.lock_draw_for_transaction(draw.game_id, day_of(draw.round_date), LockMode::Exclusive);
  {
    // Read only after the locks are held, so a refund by a cancellation that held one of them
    // first is seen here.
    auto ticket = db_.prepare("SELECT refund_kind, claimed_date FROM tickets WHERE id = ?1");
    ticket.bind(ticket_id);
    ticket.next_row();
    if (!ticket.is_null(0))
      throw conflict(ticket.text(0) == "void" ? "This ticket is already void" : "This ticket was already refunded");
    if (!ticket.is_null(1)) throw unacceptable("This ticket is already settled");
  }
  // A single declared result among the ticket's draws is enough to refuse, even if the others are
  // still open.
  for (const auto& draw : draws)
    if (markets_.result(draw.game_id, draw.round_date))
      throw unacceptable("The result of the draw ending " + format_clock_time(draw.round_end) + " on " +
                         draw.round_date + " is declared: the ticket can no longer be voided");
  Refunds refunds;
  refund(ticket_id, "void", "Ticket " + std::to_string(ticket_id) + " voided by the operator", now, refunds);
  transaction.commit();
  return refunds;
}

// Does not open a transaction or test whether the ticket was refunded before: callers must have
// done both. It adds to `refunds`, so one object can sum up many tickets.
void Corrections::refund(std::int64_t ticket_id, const char* refund_kind, const std::string& remark,
                         const LocalTime& now, Refunds& refunds) {
  std::int64_t counter_id = 0, player_id = 0;
  Paise amount = 0, commission = 0;
  BetsMap bets;
  {
    // The mobile user who staked, while that user still exists; else the counter.
    auto ticket = db_.prepare(
        "SELECT t.counter_id, m.id, t.amount, t.commission, t.place FROM tickets t "
        "LEFT JOIN mobile_users m ON m.id = t.mobile_user_id AND m.deleted_at IS NULL WHERE t.id = ?1");
    ticket.bind(ticket_id);
    ticket.next_row();
    counter_id = ticket.integer(0);
    // 0 stands for "no mobile user" and sends the money to the counter further down.
    player_id = ticket.is_null(1) ? 0 : ticket.integer(1);
    amount = ticket.integer(2);
    commission = ticket.integer(3);
    bets = bets_from_stored(ticket.text(4));
  }
  std::vector<std::pair<std::int64_t, std::string>> draws;
  {
    auto statement = db_.prepare("SELECT game_id, round_date FROM ticket_draws WHERE ticket_id = ?1");
    statement.bind(ticket_id);
    while (statement.next_row()) draws.emplace_back(statement.integer(0), statement.text(1));
  }
  // The stakes come off each draw of the ticket, not just a cancelled one, since none of its bets
  // count any more.
  for (const auto& [game_id, round_date] : draws) stakes_.take_back(game_id, round_date, bets);
  if (player_id != 0) ledger_.post(Account::MobileUserBalance, player_id, amount, "refund", remark, now);
  else ledger_.post(Account::CounterBalance, counter_id, amount, "refund", remark, now);
  // The reversal never takes more than the commission account holds. With a commission of 50 and a
  // balance of 30, 30 is taken back and the other 20 is not pursued; at a balance of 0 nothing is
  // posted.
  const Paise taken_back = std::min(commission, ledger_.balance(Account::CounterCommission, counter_id));
  if (taken_back > 0) ledger_.post(Account::CounterCommission, counter_id, -taken_back, "reversed", remark, now);
  // This mark is what later cancellations and voids look for to leave the ticket alone.
  db_.prepare("UPDATE tickets SET refund_kind = ?1, refunded_at = ?2 WHERE id = ?3")
      .bind(refund_kind, now.date_time, ticket_id)
      .run();
  ++refunds.tickets;
  refunds.amount += amount;
  // The counter is noted even when the money went to a mobile user, as its commission may have
  // changed.
  refunds.counter_ids.insert(counter_id);
}

}  // namespace vantoria
