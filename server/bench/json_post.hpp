// The request the benchmarks send most: a JSON body POSTed on a keep-alive
// connection, with a bearer token.
#pragma once
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

inline boost::beast::http::request<boost::beast::http::string_body> json_post(std::string_view path,
                                                                              const nlohmann::json& body,
                                                                              std::string_view token) {
  namespace http = boost::beast::http;
  http::request<http::string_body> request{http::verb::post, path, 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  request.set(http::field::authorization, "Bearer " + std::string(token));
  request.keep_alive(true);
  request.body() = body.dump();
  request.prepare_payload();
  return request;
}
