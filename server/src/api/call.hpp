#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/local_clock.hpp"
#include "store/accounts.hpp"
#include "store/admins.hpp"

namespace vantoria {

// A money action's request key, with the digest of the request it marks
// (the path and the request object without the key).
struct RequestKey {
  std::string key;
  std::string request_digest;
};

// One API request as the handlers see it.
// A message for one counter (by its display name), sent live once the work
// of the call that made it is committed.
struct CounterNotice {
  std::string counter_name;
  std::string message;
};

struct Call {
  nlohmann::json params = nlohmann::json::object();  // the request object
  std::string path;                                  // the path called
  std::string path_argument;                         // what follows a prefix route
  std::string bearer_token;
  std::string session_cookie;  // the admin session cookie's token (admin listener only)
  LocalTime now;
  std::optional<Counter> counter;         // set once the token is accepted
  std::string client_address;             // where the request came from
  std::optional<RequestKey> request_key;  // a money action's, taken out of `params`
  std::optional<Admin> admin;             // set once an admin call's session or token is accepted
  bool all_rows = false;                  // a list asked for as CSV: every row, no page
  // Set by the admin login (the new session's token) and logout (empty):
  // the reply sets or clears the admin session cookie.
  std::optional<std::string> admin_session_cookie;
  bool audited = false;  // an AsyncHandler wrote its audit entry (see record_admin_call)
  // Told after the commit; a money action's answer kept for its request key
  // was told the first time and is not told again.
  std::vector<CounterNotice> notices;

  const Counter& me() const { return *counter; }
};

// The reply envelope: success, message, data.
struct Reply {
  bool success = true;
  std::string message;
  nlohmann::json data = nlohmann::json::object();
};

// The reply as the body carries it.
inline nlohmann::json envelope_json(const Reply& reply) {
  return {{"success", reply.success}, {"message", reply.message}, {"data", reply.data}};
}

inline Reply ok(std::string message, nlohmann::json data = nlohmann::json::object()) {
  return {true, std::move(message), std::move(data)};
}

}  // namespace vantoria
