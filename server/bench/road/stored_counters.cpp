#include "road/stored_counters.hpp"

#include <stdexcept>

#include "security/session_tokens.hpp"
#include "store/accounts.hpp"
#include "store/database.hpp"
#include "store/ledger.hpp"
#include "store/sqlite.hpp"

std::vector<Counter> sign_in_stored_counters(const std::filesystem::path& database, std::size_t count) {
  // The store's own classes over a bare connection: the file stays as it
  // was written, for the server to open (and upgrade, if it would).
  vantoria::SqliteDatabase db(database.string());
  vantoria::Ledger ledger(db);
  vantoria::Accounts accounts(db, ledger);
  const auto expires_at = vantoria::local_now().epoch + 86'400;
  std::vector<Counter> counters;
  for (std::size_t i = 1; i <= count; ++i) {
    const auto username = "road" + std::to_string(i);
    const auto stored = accounts.find_counter(username);
    if (!stored) throw std::runtime_error("the history store has no counter " + username);
    Counter counter{stored->id, username, vantoria::new_session_token()};
    accounts.open_session(vantoria::token_digest(counter.token), counter.id, expires_at);
    counters.push_back(std::move(counter));
  }
  return counters;
}
