/*
 * Keeps a running stake per draw, day and number in draw_stakes: placements raise it by upsert,
 * refunds lower it, and a recount rebuilds one day from the tickets not refunded.
 */
#include "store/draw_stakes.hpp"

#include <map>
#include <utility>

#include "store/database.hpp"
#include "store/stored_bets.hpp"

namespace vantoria {

std::optional<DrawStakes::Excess> DrawStakes::add(std::int64_t game_id, const std::string& round_date,
                                                  const BetsMap& bets, Paise limit) {
  for (const auto& [number, stake] : bets) {
    auto total = db_.prepare(
        "INSERT INTO draw_stakes (game_id, round_date, number, stake) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (game_id, round_date, number) DO UPDATE SET stake = draw_stakes.stake + excluded.stake "
        "RETURNING stake");
    total.bind(game_id, round_date, number, stake);
    const auto staked = total.single_integer();
    // The stakes up to and including this one are already written, so a caller that refuses the
    // bet must roll back. Reaching the limit is allowed: with a limit of 1000 and 900 staked, 100
    // more passes and 101 more returns 1001.
    if (staked > limit) return Excess{number, staked};
  }
  return std::nullopt;
}

// As a plain UPDATE it leaves a number that has no row alone, instead of creating a negative
// total.
void DrawStakes::take_back(std::int64_t game_id, const std::string& round_date, const BetsMap& bets) {
  for (const auto& [number, stake] : bets)
    db_.prepare("UPDATE draw_stakes SET stake = stake - ?4 WHERE game_id = ?1 AND round_date = ?2 AND number = ?3")
        .bind(game_id, round_date, number, stake)
        .run();
}

void DrawStakes::recount(const std::string& round_date) {
  forget_all();
  // Summed in memory because each ticket holds its bets as one stored text. One entry per draw and
  // number lets the plain INSERT below fill the emptied table without key clashes.
  std::map<std::pair<std::int64_t, std::string>, Paise> totals;
  {
    auto tickets = db_.prepare(
        "SELECT d.game_id, t.place FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id "
        "WHERE d.round_date = ?1 AND t.refund_kind IS NULL");
    tickets.bind(round_date);
    while (tickets.next_row())
      for (const auto& [number, stake] : bets_from_stored(tickets.text(1)))
        totals[{tickets.integer(0), number}] += stake;
  }
  for (const auto& [key, stake] : totals)
    db_.prepare("INSERT INTO draw_stakes (game_id, round_date, number, stake) VALUES (?1, ?2, ?3, ?4)")
        .bind(key.first, round_date, key.second, stake)
        .run();
}

void DrawStakes::forget_all() { db_.prepare("DELETE FROM draw_stakes").run(); }

}  // namespace vantoria
