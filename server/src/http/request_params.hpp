#pragma once
#include <nlohmann/json.hpp>

#include "http/http_responder.hpp"

namespace vantoria {

// The parameters of an API call: the JSON object in a GET's query string
// (percent-encoded) or in the body of any other request; nothing given is
// an empty object. Throws a Refusal (bad input) for anything else.
nlohmann::json request_params(const HttpRequest& request);

}  // namespace vantoria
