/*
 * Turns a request into one JSON object, whichever part of the request carried it, so that callers
 * need not look at the method.
 */
#include "http/request_params.hpp"

#include "domain/refusal.hpp"
#include "http/request_target.hpp"

namespace vantoria {

nlohmann::json request_params(const HttpRequest& request) {
  std::string text;
  if (request.method() == boost::beast::http::verb::get) {
    const auto decoded = percent_decode(split_target(request.target()).query);
    if (!decoded) throw bad_input("The query string is not correctly percent-encoded");
    text = *decoded;
  } else {
    text = request.body();
  }
  // Blank text counts as no parameters: a GET without a query, or with just %20, gives {}.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nlohmann::json::object();
  // With exceptions off, a syntax error comes back as a discarded value. Valid JSON such as [1]
  // passes that test and is refused by the next.
  auto object = nlohmann::json::parse(text, nullptr, false);
  if (object.is_discarded()) throw bad_input("The request is not valid JSON");
  if (!object.is_object()) throw bad_input("The request must be a JSON object");
  return object;
}

}  // namespace vantoria
