#pragma once
#include <optional>
#include <string_view>

namespace vantoria {

// What an admin may do: a clerk declares results, posts messages, decides
// withdrawals and transfers and reads every list and report; money moves,
// settings, counters, markets and draws are the operator's.
enum class AdminRole { Clerk, Operator };

inline std::string_view admin_role_name(AdminRole role) { return role == AdminRole::Operator ? "operator" : "clerk"; }

inline std::optional<AdminRole> parse_admin_role(std::string_view text) {
  if (text == "operator") return AdminRole::Operator;
  if (text == "clerk") return AdminRole::Clerk;
  return std::nullopt;
}

}  // namespace vantoria
