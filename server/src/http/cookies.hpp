#pragma once
#include <string>
#include <string_view>

#include "http/http_responder.hpp"

namespace vantoria {

// The value of the cookie `name` in the request's Cookie header, or empty.
std::string cookie_value(const HttpRequest& request, std::string_view name);

}  // namespace vantoria
