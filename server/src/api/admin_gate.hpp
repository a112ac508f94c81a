#pragma once
#include <cstdint>
#include <string_view>

#include "api/endpoint_table.hpp"

namespace vantoria {

class Store;

// Lets an admin call through, on the database thread: the admin of the
// call's session cookie (unless the admin token named it already; none:
// 401), the session's anti-forgery token in `csrf_header` on every call
// but a GET (else 403), and a role at least the endpoint's (else 403).
void admit_admin(Store& store, Call& call, const Endpoint& endpoint, std::string_view csrf_header,
                 std::int64_t session_lifetime_seconds);

}  // namespace vantoria
