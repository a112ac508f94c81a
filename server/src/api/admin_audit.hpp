#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "api/call.hpp"
#include "store/audit_log.hpp"

namespace vantoria {

class Store;

// The audit log's entry of an admin call: who (the call's admin; for a
// login, the user name it tried), the path, a digest of the path and the
// request object with every password field left out, the outcome.
AuditEntry audit_entry(const Call& call, std::string outcome, std::string detail);

// The ids a reply's data names (`id` and every `..._id`), as short JSON
// text, or empty: what the audit log keeps of a reply.
std::string reply_ids(const nlohmann::json& data);

// Writes the entry of an admin call carried out, inside the transaction of
// the store work that carried it out, so that both commit or neither. The
// responder does this itself for StoreHandlers; an AsyncHandler calls it in
// its own store work, and the responder then writes nothing more for it.
void record_admin_call(Store& store, Call& call, const nlohmann::json& reply_data);

}  // namespace vantoria
