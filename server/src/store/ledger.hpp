#pragma once
#include <cstdint>
#include <string_view>

#include "domain/local_clock.hpp"
#include "domain/money.hpp"

namespace vantoria {

class Database;

enum class Account { CounterBalance, CounterCommission, MobileUserBalance };

// The one ledger behind every balance: an account's column always equals the
// sum of its ledger entries, because both change only together, here.
class Ledger {
 public:
  explicit Ledger(Database& db) : db_(db) {}

  // Adds `delta` (negative to take money out) to an account and records it.
  // Call inside a transaction. Refuses to take an account below zero.
  void post(Account account, std::int64_t owner_id, Paise delta, std::string_view kind, std::string_view remark,
            const LocalTime& now);

  Paise balance(Account account, std::int64_t owner_id);
  Paise sum_of_entries(Account account, std::int64_t owner_id);

 private:
  Database& db_;
};

}  // namespace vantoria
