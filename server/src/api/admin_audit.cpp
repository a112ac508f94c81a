/*
 * Turns an admin call into an audit entry: who made it, the path, a digest of the request and the
 * outcome. Passwords are dropped from a copy of the request before it is digested, and of a reply
 * only the ids are kept.
 */
#include "api/admin_audit.hpp"

#include <sodium.h>

#include "api/money_action.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

// Matches in any letter case and anywhere in the name, so "newPassword" counts too.
bool names_password(const std::string& field) {
  std::string lower;
  for (const char c : field) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("password") != std::string::npos;
}

std::string hex(const std::string& bytes) {
  // sodium_bin2hex ends its text with a zero byte, hence the extra character: 2 bytes need room
  // for 5, and the pop leaves 4.
  std::string text(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  text.pop_back();
  return text;
}

// Works on a copy, since the call itself must keep its fields. erase() returns the next field, so
// the loop must not advance again after it.
std::string request_digest_without_secrets(const Call& call) {
  auto params = call.params;
  if (params.is_object())
    for (auto field = params.begin(); field != params.end();)
      field = names_password(field.key()) ? params.erase(field) : std::next(field);
  return hex(request_digest(call.path, params));
}

}  // namespace

AuditEntry audit_entry(const Call& call, std::string outcome, std::string detail) {
  AuditEntry entry;
  if (call.admin) {
    // An admin with id 0 is logged by name and role, with the id left unset.
    if (call.admin->id != 0) entry.admin_id = call.admin->id;
    entry.admin = call.admin->username;
    entry.role = admin_role_name(call.admin->role);
  } else if (const auto tried = call.params.find("username"); tried != call.params.end() && tried->is_string()) {
    // Text from an unauthenticated login attempt is cut to 100 bytes.
    entry.admin = tried->get<std::string>().substr(0, 100);
  }
  entry.action = call.path;
  entry.request_digest = request_digest_without_secrets(call);
  entry.outcome = std::move(outcome);
  entry.detail = std::move(detail);
  return entry;
}

std::string reply_ids(const nlohmann::json& data) {
  auto ids = nlohmann::json::object();
  // From {"id": 4, "game_id": 7, "amount": 50} only the two ids remain. Objects and lists are
  // passed over even under an id's name.
  if (data.is_object())
    for (const auto& [field, value] : data.items())
      if ((field == "id" || (field.size() > 3 && field.ends_with("_id"))) && value.is_primitive()) ids[field] = value;
  return ids.empty() ? std::string() : ids.dump();
}

void record_admin_call(Store& store, Call& call, const nlohmann::json& reply_data) {
  store.audit.write(audit_entry(call, "ok", reply_ids(reply_data)), call.now);
  // Set after the write, so a write that throws does not mark the call as audited.
  call.audited = true;
}

}  // namespace vantoria
