/*
 * Turns bets maps into stored JSON and back, and sums the stored bets of a draw's tickets.
 */
#include "store/stored_bets.hpp"

#include "store/database.hpp"

namespace vantoria {

nlohmann::json stored_bets_json(const BetsMap& bets) {
  auto object = nlohmann::json::object();
  for (const auto& [number, amount] : bets) object[number] = amount_json(amount);
  return object;
}

BetsMap bets_from_stored(const std::string& text) {
  BetsMap bets;
  const auto stored = nlohmann::json::parse(text);
  // An amount that parse_amount gives no value for counts as 0, and the other bets are still read.
  for (const auto& [number, amount] : stored.items()) bets[number] = parse_amount(amount).value_or(0);
  return bets;
}

BetsMap stakes_on_draw(Database& db, std::int64_t game_id, const std::string& round_date) {
  auto tickets = db.prepare(
      "SELECT t.place FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id "
      "WHERE d.round_date = ?1 AND d.game_id = ?2");
  tickets.bind(round_date, game_id);
  // Stakes of 500 and 300 on one number add up to 800.
  BetsMap stakes;
  while (tickets.next_row())
    for (const auto& [number, stake] : bets_from_stored(tickets.text(0))) stakes[number] += stake;
  return stakes;
}

}  // namespace vantoria
