/*
 * Builds random tickets from one seeded generator, which picks the bets first, then the draws. The
 * amount and the expected win are computed last, because both depend on those picks.
 */
#include "road/ticket_maker.hpp"

#include <algorithm>
#include <numeric>

#include "road/every_bet_number.hpp"

TicketMaker::TicketMaker(std::uint64_t seed) : random_(seed), numbers_(every_bet_number()) {}

Ticket TicketMaker::make(const RoadMarket& market, std::size_t first_open) {
  Ticket ticket;
  const auto bet_count = std::uniform_int_distribution<std::size_t>(10, 100)(random_);
  // The first bet_count numbers of a partial shuffle are as many different ones.
  for (std::size_t i = 0; i < bet_count; ++i) {
    std::swap(numbers_[i], numbers_[std::uniform_int_distribution<std::size_t>(i, numbers_.size() - 1)(random_)]);
    // Stakes are whole rupees held in paise: a roll of 7 becomes 700.
    ticket.bets[numbers_[i]] = 100 * std::uniform_int_distribution<vantoria::Paise>(1, 50)(random_);
  }
  // At least one draw must still be open, so `first_open` must be below the number of draws: the
  // count is unsigned, and the pick below needs a range starting at 1.
  std::vector<std::size_t> positions(market.draws.size() - first_open);
  std::iota(positions.begin(), positions.end(), first_open);
  std::shuffle(positions.begin(), positions.end(), random_);
  positions.resize(std::uniform_int_distribution<std::size_t>(1, std::min<std::size_t>(3, positions.size()))(random_));
  ticket.draws = positions;

  vantoria::Paise sum = 0;
  for (const auto& [number, stake] : ticket.bets) sum += stake;
  ticket.amount = vantoria::play_total(sum, ticket.draws.size());
  for (const auto position : ticket.draws)
    ticket.expected_win += vantoria::winnings_for_draw(ticket.bets, market.draws[position].result);
  return ticket;
}
