/*
 * Reads and writes the single settings row with id 1, and finds the commission rate that applies
 * to a counter. current() loads the row into a struct, save() writes the whole struct back, and
 * commission_rate_bp_of() takes the loaded settings for its fallback.
 */
#include "store/operator_settings.hpp"

#include "store/database.hpp"

namespace vantoria {
namespace {

// NULL means no limit is set, which differs from a stored limit of 0.
std::optional<Paise> optional_paise(const Statement& row, int column) {
  if (row.is_null(column)) return std::nullopt;
  return row.integer(column);
}

}  // namespace

OperatorSettings OperatorSettingsStore::current() {
  auto row = db_.prepare(
      "SELECT payout_digit, payout_jodi, payout_single_pane, payout_double_pane, payout_triple_pane, "
      "commission_rate_bp, max_stake_per_ticket, max_stake_per_number_per_draw FROM operator_settings WHERE id = 1");
  if (!row.next_row()) throw DatabaseError("the operator's settings are missing");
  OperatorSettings settings;
  // Columns 0 to 4 are copied by position, so the SELECT list must keep the order of the bet
  // kinds; a swapped pair would exchange two payout rates unnoticed.
  for (std::size_t i = 0; i < kBetKinds.size(); ++i)
    settings.payout_rates.hundredths[i] = row.integer(static_cast<int>(i));
  settings.commission_rate_bp = row.integer(5);
  settings.max_stake_per_ticket = optional_paise(row, 6);
  settings.max_stake_per_number_per_draw = optional_paise(row, 7);
  return settings;
}

void OperatorSettingsStore::save(const OperatorSettings& settings) {
  const auto& rates = settings.payout_rates;
  db_.prepare(
         "UPDATE operator_settings SET payout_digit = ?1, payout_jodi = ?2, payout_single_pane = ?3, "
         "payout_double_pane = ?4, payout_triple_pane = ?5, commission_rate_bp = ?6, max_stake_per_ticket = ?7, "
         "max_stake_per_number_per_draw = ?8 WHERE id = 1")
      .bind(rates.of(BetKind::Digit), rates.of(BetKind::Jodi), rates.of(BetKind::SinglePane),
            rates.of(BetKind::DoublePane), rates.of(BetKind::TriplePane), settings.commission_rate_bp,
            settings.max_stake_per_ticket, settings.max_stake_per_number_per_draw)
      .run();
}

std::int64_t OperatorSettingsStore::commission_rate_bp_of(std::int64_t counter_id, const OperatorSettings& settings) {
  auto own = db_.prepare("SELECT commission_rate_bp FROM counters WHERE id = ?1");
  own.bind(counter_id);
  // An unknown counter also gets the operator's rate. A stored 0 is a rate of its own and is
  // returned as 0.
  if (!own.next_row() || own.is_null(0)) return settings.commission_rate_bp;
  return own.integer(0);
}

}  // namespace vantoria
