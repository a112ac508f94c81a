// The load balancers' health check at /health, over loopback.
#include <gtest/gtest.h>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

using HealthCheck = ServerFixture;

TEST_F(HealthCheck, AHealthyServerAnswers200WithoutLoginOrOrigin) {
  // A balancer sends no token; a check from a page of another origin is
  // answered too, since the answer tells nothing.
  for (const std::string origin : {"", "https://elsewhere.example"}) {
    http::request<http::string_body> request{http::verb::get, "/health", 11};
    if (!origin.empty()) request.set(http::field::origin, origin);
    const auto reply = http().send(request);
    EXPECT_EQ(reply.status, 200) << origin;
    EXPECT_EQ(reply.headers[http::field::content_type], "text/plain; charset=utf-8");
    EXPECT_EQ(reply.text, "ok\n");
  }
  const auto post = http().send(http::request<http::string_body>{http::verb::post, "/health", 11});
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.headers[http::field::allow], "GET");
}

}  // namespace
}  // namespace vantoria::testing
