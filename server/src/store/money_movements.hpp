#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "domain/local_clock.hpp"
#include "domain/money.hpp"
#include "domain/page_request.hpp"

namespace vantoria {

class Database;
class Ledger;
struct Counter;
struct MobileUser;

// The operator's side of a transfer: its admin or the counter's distributor.
enum class OperatorParty { Admin, Distributor };
enum class TransferDirection { ToOperator, FromOperator };

// Point transfers, commission conversion and withdrawals, each recorded as
// ledger entries plus a row for the counter's lists. The posting calls
// must run inside a transaction that the caller commits.
class MoneyMovements {
 public:
  MoneyMovements(Database& db, Ledger& ledger) : db_(db), ledger_(ledger) {}

  void send_to_operator(const Counter& counter, OperatorParty party, Paise amount, const std::string& remarks,
                        const LocalTime& now);
  void receive_from_operator(const Counter& counter, OperatorParty party, Paise amount, const std::string& remarks,
                             const LocalTime& now);
  void credit_mobile_user(const Counter& counter, const MobileUser& user, Paise amount, const std::string& remarks,
                          const LocalTime& now);
  void debit_mobile_user(const Counter& counter, const MobileUser& user, Paise amount, const std::string& remarks,
                         const LocalTime& now);
  // A transfer between the counter and the operator that waits ("pending")
  // for the operator's decision. One to the operator holds the amount at
  // once, as a withdrawal does; one from the operator moves nothing yet.
  std::int64_t open_transfer(const Counter& counter, OperatorParty party, TransferDirection direction, Paise amount,
                             const std::string& remarks, const LocalTime& now);
  // Accepted, the transfer completes ("success"): a held amount stays with
  // the operator, points from the operator reach the counter. Rejected
  // ("rejected"), a held amount returns and nothing else moves.
  void decide_transfer(std::int64_t transfer_id, bool accept, const LocalTime& now);
  void convert_commission(const Counter& counter, Paise amount, const LocalTime& now);
  std::int64_t request_withdrawal(const Counter& counter, Paise amount, const LocalTime& now);
  // Accepting keeps the held amount with the operator; rejecting returns it.
  void decide_withdrawal(std::int64_t withdrawal_id, bool accept, const LocalTime& now);

  // `party_filter` is "All", "Admin", "Distributor" or a mobile user's name.
  nlohmann::json transfer_rows(std::int64_t counter_id, const std::string& party_filter, const DateRange& range,
                               const PageRequest& page, std::int64_t& total);
  nlohmann::json commission_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                                 std::int64_t& total);
  nlohmann::json withdrawal_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                                 std::int64_t& total);
  nlohmann::json business_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                               std::int64_t& total);

 private:
  std::int64_t record_transfer(const Counter& counter, const char* party, const std::string& sender,
                               const std::string& receiver, Paise amount, const std::string& remarks,
                               const LocalTime& now, const char* status = "success");

  Database& db_;
  Ledger& ledger_;
};

}  // namespace vantoria
