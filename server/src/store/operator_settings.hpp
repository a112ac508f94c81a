#pragma once
#include <cstdint>
#include <optional>

#include "domain/money.hpp"
#include "domain/payout.hpp"

namespace vantoria {

class Database;

// The terms the operator sets for play. The defaults are what the server
// always did, so a store upgraded to them behaves as before.
struct OperatorSettings {
  PayoutRates payout_rates;
  // Commission of counters without a rate of their own, in basis points
  // of the stake (500: 5 %).
  std::int64_t commission_rate_bp = 500;
  std::optional<Paise> max_stake_per_ticket;           // a ticket's whole amount
  std::optional<Paise> max_stake_per_number_per_draw;  // over every ticket of a draw on a day

  bool operator==(const OperatorSettings&) const = default;
};

// The one row of the operator's settings. Read once per placement or claim
// (one row by its key), so that every server instance sharing the store
// applies a change from its next transaction on.
class OperatorSettingsStore {
 public:
  explicit OperatorSettingsStore(Database& db) : db_(db) {}

  OperatorSettings current();
  // Call inside a transaction.
  void save(const OperatorSettings& settings);
  // The rate a counter earns: its own when it has one, else the operator's.
  std::int64_t commission_rate_bp_of(std::int64_t counter_id, const OperatorSettings& settings);

 private:
  Database& db_;
};

}  // namespace vantoria
