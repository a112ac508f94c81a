#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "domain/payout.hpp"

namespace vantoria {

class Database;

// A ticket's bets map as `tickets.place` keeps it: bet numbers to stakes in
// rupees, as the terminal sent them.
nlohmann::json stored_bets_json(const BetsMap& bets);
BetsMap bets_from_stored(const std::string& text);

// Every ticket's bets on one draw and day, summed per bet number.
BetsMap stakes_on_draw(Database& db, std::int64_t game_id, const std::string& round_date);

}  // namespace vantoria
