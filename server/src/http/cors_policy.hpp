#pragma once
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantoria {

// Which page origins may call the API from a browser. Requests without an
// Origin header (the terminal's own tools, scripts) are not browser calls
// and pass; a request from an origin not listed is refused outright.
class CorsPolicy {
 public:
  explicit CorsPolicy(const std::vector<std::string>& allowed_origins)
      : allowed_(allowed_origins.begin(), allowed_origins.end()) {}
  // Every origin, answered with "*" (for protocol test servers only).
  static CorsPolicy any_origin();

  bool admits(std::string_view origin) const {
    return any_ || origin.empty() || allowed_.count(std::string(origin)) > 0;
  }

  // Adds the headers that let an admitted origin read the reply.
  void decorate(boost::beast::http::response<boost::beast::http::string_body>& response, std::string_view origin) const;
  // The extra headers of a preflight answer.
  void decorate_preflight(boost::beast::http::response<boost::beast::http::string_body>& response) const;

 private:
  std::set<std::string> allowed_;
  bool any_ = false;
};

}  // namespace vantoria
