#include "http/cors_policy.hpp"

#include <boost/beast/http/field.hpp>

namespace vantoria {

namespace http = boost::beast::http;

CorsPolicy CorsPolicy::any_origin() {
  CorsPolicy policy({});
  policy.any_ = true;
  return policy;
}

void CorsPolicy::decorate(http::response<http::string_body>& response, std::string_view origin) const {
  // The pages read the server's time off the Date of its answers.
  if (any_) {
    response.set(http::field::access_control_allow_origin, "*");
    response.set(http::field::access_control_expose_headers, "Date");
    return;
  }
  if (origin.empty()) return;
  response.set(http::field::access_control_allow_origin, origin);
  response.set(http::field::access_control_expose_headers, "Date");
  response.set(http::field::vary, "Origin");
}

void CorsPolicy::decorate_preflight(http::response<http::string_body>& response) const {
  response.set(http::field::access_control_allow_methods, "GET, POST, OPTIONS");
  response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
  response.set(http::field::access_control_max_age, "600");
}

}  // namespace vantoria
