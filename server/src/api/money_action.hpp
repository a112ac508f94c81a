#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "api/endpoint_table.hpp"

namespace vantoria {

// Takes the optional `request_key` out of a money action's request object
// and digests the path with what is left. A key that is not 8 to 64
// letters, digits, '-' or '_' is refused as bad input.
std::optional<RequestKey> take_request_key(nlohmann::json& params, std::string_view path);

// Runs a money action's store work at most once per request key of the
// counter (of the operator, for the back office's), in one transaction with
// the key and its answer. The same request under a known key gets the first
// answer again, another request under it
// is refused (422). Without a key the work just runs.
Reply apply_once(Store& store, Call& call, const StoreHandler& work);

}  // namespace vantoria
