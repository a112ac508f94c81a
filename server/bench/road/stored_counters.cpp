#include "road/stored_counters.hpp"

#include <stdexcept>

#include "security/session_tokens.hpp"
#include "store/store.hpp"

std::vector<Counter> sign_in_stored_counters(const std::filesystem::path& database, std::size_t count) {
  vantoria::Store store(database.string());
  const auto expires_at = vantoria::local_now().epoch + 86'400;
  std::vector<Counter> counters;
  for (std::size_t i = 1; i <= count; ++i) {
    const auto username = "road" + std::to_string(i);
    const auto stored = store.accounts.find_counter(username);
    if (!stored) throw std::runtime_error("the history store has no counter " + username);
    Counter counter{stored->id, username, vantoria::new_session_token()};
    store.accounts.open_session(vantoria::token_digest(counter.token), counter.id, expires_at);
    counters.push_back(std::move(counter));
  }
  return counters;
}
