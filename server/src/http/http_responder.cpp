/*
 * Builds complete replies as values, which the session then dates and writes; the error envelope
 * is one use of the general builder.
 */
#include "http/http_responder.hpp"

#include <nlohmann/json.hpp>

namespace vantoria {

namespace http = boost::beast::http;

HttpResponse http_reply(http::status status, bool keep_alive, std::initializer_list<HeaderLine> headers,
                        std::string body, unsigned version) {
  HttpResponse response{status, version};
  response.set(http::field::server, "vantoria-operator");
  // set replaces a field of the same name, so a header passed in can override Server, and the
  // later of two equal names wins.
  for (const auto& header : headers) response.set(header.name, header.value);
  response.keep_alive(keep_alive);
  response.body() = std::move(body);
  if (status != http::status::no_content) response.prepare_payload();  // a 204 has no body, nor a length
  return response;
}

HttpResponse HttpResponder::error_reply(http::status status, std::string_view message, bool keep_alive) {
  const nlohmann::json envelope{
      {"success", false}, {"message", std::string(message)}, {"data", nlohmann::json::object()}};
  // Invalid UTF-8 in the message is replaced; the default handler would throw out of dump instead.
  return http_reply(status, keep_alive,
                    {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
                    envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vantoria
