#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/local_clock.hpp"
#include "domain/page_request.hpp"

namespace vantoria {

class Database;

// One page of a back office list: flat rows and how many there are in all.
struct ListPage {
  nlohmann::json rows = nlohmann::json::array();
  std::int64_t total = 0;
};

// Which tickets to list: one by its number, a counter's (by its user
// name), or those on one draw on one day.
struct TicketFilter {
  std::optional<std::int64_t> ticket_id;
  std::string counter_username;
  std::optional<std::int64_t> game_id;
  std::string round_date;
};

// The back office's lists, read straight from the store. `search` matches
// user names and names, ignoring case, anywhere in them.
class AdminLists {
 public:
  explicit AdminLists(Database& db) : db_(db) {}

  // Rows: id, username, name, balance, commission, last_login, disabled.
  ListPage counters(const std::string& search, const PageRequest& page);
  // Rows: id, name, bet_lock_time, is_fixed, closed_today.
  ListPage markets(const LocalTime& now, const PageRequest& page);
  // The market's draws held on `date` with their status that day.
  ListPage draws(std::int64_t market_id, const std::string& date, const LocalTime& now, const PageRequest& page);
  ListPage results(const std::string& date, std::optional<std::int64_t> market_id, const PageRequest& page);
  ListPage transfers(const std::string& status, const PageRequest& page);
  ListPage withdrawals(const std::string& status, const PageRequest& page);
  ListPage tickets(const TicketFilter& filter, const PageRequest& page);
  // Mobile users (not removed) of one counter (by its user name) or of all.
  ListPage mobile_users(const std::string& counter_username, const std::string& search, const PageRequest& page);

 private:
  nlohmann::json ticket_row(std::int64_t ticket_id);

  Database& db_;
};

}  // namespace vantoria
