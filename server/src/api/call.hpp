#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/local_clock.hpp"
#include "store/accounts.hpp"

namespace vantoria {

// One API request as the handlers see it.
struct Call {
  nlohmann::json params = nlohmann::json::object();  // the request object
  std::string path_argument;                          // what follows a prefix route
  std::string bearer_token;
  LocalTime now;
  std::optional<Counter> counter;  // set once the token is accepted
  std::string client_address;      // where the request came from

  const Counter& me() const { return *counter; }
};

// The reply envelope: success, message, data.
struct Reply {
  bool success = true;
  std::string message;
  nlohmann::json data = nlohmann::json::object();
};

inline Reply ok(std::string message, nlohmann::json data = nlohmann::json::object()) {
  return {true, std::move(message), std::move(data)};
}

}  // namespace vantoria
