// Version query, login, bearer tokens and browser origins, over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "http/http_date.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

using SessionApi = ServerFixture;

TEST_F(SessionApi, VersionQueryNeedsNoTokenAndAnswersText) {
  admin("/admin/version", {{"version", "1.0.2"}, {"is_strickt_update", true}});
  // Built by hand so that it carries no Authorization header at all; 11 stands for HTTP/1.1.
  http::request<http::string_body> bare{http::verb::get, "/api/counters/get_current_version", 11};
  const auto reply = http().send(bare);
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body.at("success").get<bool>());
  const auto& current = reply.data().at("current_version").at(0);
  EXPECT_EQ(current.at("version"), "1.0.2");
  // The version was set with a JSON true, so the server has to turn it into text for this answer.
  EXPECT_EQ(current.at("is_strickt_update"), "true") << "the terminal compares it as text";
}

TEST_F(SessionApi, LoginGivesATokenAndTheAccountFields) {
  admin("/admin/counters", {{"username", "mumbai1"}, {"name", "Mumbai One"}, {"password", kCounterPassword}});
  const auto reply = http().post("/api/counters/login", {{"username", "mumbai1"}, {"password", kCounterPassword}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body.at("success").get<bool>());
  EXPECT_FALSE(reply.message().empty());
  const auto& data = reply.data();
  EXPECT_EQ(data.at("token").get<std::string>().size(), 64u);
  EXPECT_EQ(data.at("user").at("username"), "mumbai1");
  EXPECT_EQ(data.at("user").at("name"), "Mumbai One");
  EXPECT_TRUE(data.at("user").at("id").is_number_integer());

  // The same credentials again, while the first session is still open.
  const auto other = http().post("/api/counters/login", {{"username", "mumbai1"}, {"password", kCounterPassword}});
  EXPECT_NE(other.data().at("token"), data.at("token")) << "every login gets its own random token";
}

TEST_F(SessionApi, WrongCredentialsAreRefusedWithAMessage) {
  admin("/admin/counters", {{"username", "mumbai1"}, {"name", "Mumbai One"}, {"password", kCounterPassword}});
  // A wrong password, an unknown name and an empty password, each of which must fail in the same
  // manner.
  for (const auto& [username, password] :
       {std::pair{"mumbai1", "wrong"}, std::pair{"nobody", kCounterPassword}, std::pair{"mumbai1", ""}}) {
    const auto reply = http().post("/api/counters/login", {{"username", username}, {"password", password}});
    // Any 4xx status will do here; a 5xx would mean that the server failed instead of refusing.
    EXPECT_GE(reply.status, 400) << username << "/" << password;
    EXPECT_LT(reply.status, 500);
    EXPECT_FALSE(reply.message().empty());
    // at() throws when the member is absent, so a refusal must still carry "data", only without a
    // token in it.
    EXPECT_FALSE(reply.body.at("data").contains("token"));
  }
}

TEST_F(SessionApi, EveryCounterEndpointRefusesAMissingOrUnknownToken) {
  // A new counter endpoint that needs a login has to be added here by hand to be covered. The
  // method counts as well, as the loop picks get or post by it.
  const std::pair<http::verb, const char*> endpoints[] = {
      {http::verb::get, "/api/counters/getDefautMarket"},
      {http::verb::get, "/api/counters/getMarkets"},
      {http::verb::get, "/api/counters/getMarketsAll"},
      {http::verb::get, "/api/counters/getGameList/1"},
      {http::verb::get, "/api/counters/get_mobiles_users"},
      {http::verb::post, "/api/counters/get_balance"},
      {http::verb::post, "/api/counters/get_total_claim"},
      {http::verb::post, "/api/counters/getLast4Result"},
      {http::verb::get, "/api/counters/get_message_box"},
      {http::verb::post, "/api/counters/bidPlaced/"},
      {http::verb::post, "/api/counters/claimBet"},
      {http::verb::post, "/api/counters/getBetHistory"},
      {http::verb::post, "/api/counters/getResultHistory"},
      {http::verb::post, "/api/counters/getPointTransfer"},
      {http::verb::post, "/api/counters/sendTransferPoint"},
      {http::verb::post, "/api/counters/getMyBusiness"},
      {http::verb::post, "/api/counters/getCommissionHistory"},
      {http::verb::post, "/api/counters/convert_commssion_to_play_point"},
      {http::verb::post, "/api/counters/getWithdrawals"},
      {http::verb::post, "/api/counters/make_withdraw_request"},
      {http::verb::post, "/api/counters/getMobileUsers"},
      {http::verb::post, "/api/counters/manageAction"},
      {http::verb::post, "/api/counters/addUser"},
      {http::verb::post, "/api/counters/changeCounterPassword"},
  };
  for (const auto& [method, path] : endpoints) {
    // The empty text stands for no token. The other has the 64 characters of a real one but was
    // not issued by any login, so its form alone must not let it through.
    for (const std::string token : {"", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}) {
      // The bodies are empty, so the 401 must come before any complaint about missing fields.
      const auto reply = method == http::verb::get ? http().get(path, nlohmann::json::object(), token)
                                                   : http().post(path, nlohmann::json::object(), token);
      EXPECT_EQ(reply.status, 401) << path;
      EXPECT_FALSE(reply.message().empty()) << path;
    }
  }
}

TEST_F(SessionApi, AdminInterfaceNeedsItsOwnToken) {
  const auto counter = add_counter("pune1", 100);
  // The counter's token is valid for its own endpoints, which shows that a login there opens
  // nothing here.
  for (const auto& token : {std::string(), counter.token, std::string("test-admin-tokenX")}) {
    const auto reply = http().post("/admin/markets", {{"name", "Sneaky"}, {"bet_lock_time", 1}}, token);
    EXPECT_EQ(reply.status, 401);
  }
}

TEST_F(SessionApi, ExpiredTokensAreRefused) {
  stop_server();
  // The restart sets a short session lifetime. The counter is added only afterwards, so that its
  // login gets it.
  start_server(2);
  const auto counter = add_counter("pune1", 100);
  EXPECT_EQ(http().post("/api/counters/get_balance", nlohmann::json::object(), counter.token).status, 200);
  // Each use moves the end of a session, so the wait has to outlast the lifetime counted from the
  // request just above, not from the login.
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  const auto reply = http().post("/api/counters/get_balance", nlohmann::json::object(), counter.token);
  EXPECT_EQ(reply.status, 401);
  EXPECT_FALSE(reply.message().empty());
}

TEST_F(SessionApi, PasswordChangeNeedsTheOldPasswordAndTakesEffect) {
  const auto counter = add_counter("pune1", 100);
  // The attempts differ only in the old password, so a different outcome can come from nothing
  // else.
  const auto change = [&](const std::string& old_password) {
    return http().post("/api/counters/changeCounterPassword",
                       {{"counter_name", "pune1"},
                        {"counter_id", std::to_string(counter.id)},
                        {"oldPassword", old_password},
                        {"newPassword", "fresh one"}},
                       counter.token);
  };
  const auto wrong = change("not it");
  // 403 and not 401: the token is good, and only the old password is wrong.
  EXPECT_EQ(wrong.status, 403);
  EXPECT_FALSE(wrong.message().empty());

  // The wrong attempt comes first, so this also shows that it left the password as it was.
  const auto right = change(kCounterPassword);
  EXPECT_EQ(right.status, 200);
  EXPECT_TRUE(right.body.at("success").get<bool>());
  // Both passwords are tried, since a server that merely added the new one would pass the second
  // check alone.
  EXPECT_EQ(http().post("/api/counters/login", {{"username", "pune1"}, {"password", kCounterPassword}}).status, 401);
  EXPECT_EQ(http().post("/api/counters/login", {{"username", "pune1"}, {"password", "fresh one"}}).status, 200);
}

TEST_F(SessionApi, APasswordChangeLogsOutEveryOtherSessionOfTheCounter) {
  const auto counter = add_counter("pune1", 100);
  // A second session of the same counter, as if it were logged in on another terminal.
  const auto elsewhere = login("pune1", kCounterPassword);
  const auto other_counter = add_counter("pune2", 100);
  // The counter's name and id are left out here, so the token alone has to tell whose password
  // changes.
  const auto changed = http().post("/api/counters/changeCounterPassword",
                                   {{"oldPassword", kCounterPassword}, {"newPassword", "fresh one"}}, counter.token);
  ASSERT_EQ(changed.status, 200);
  EXPECT_EQ(http().post("/api/counters/get_balance", nlohmann::json::object(), elsewhere.token).status, 401);
  EXPECT_EQ(http().post("/api/counters/get_balance", nlohmann::json::object(), counter.token).status, 200)
      << "the terminal that changed it stays logged in";
  EXPECT_EQ(http().post("/api/counters/get_balance", nlohmann::json::object(), other_counter.token).status, 200);
}

TEST_F(SessionApi, BrowserOriginsAreAnsweredOnlyWhenAllowed) {
  // A browser sends such an OPTIONS request before a cross-origin call and without the token, so
  // it must be answered without a login.
  http::request<http::string_body> preflight{http::verb::options, "/api/counters/get_balance", 11};
  preflight.set(http::field::origin, kTerminalOrigin);
  preflight.set(http::field::access_control_request_method, "POST");
  preflight.set(http::field::access_control_request_headers, "authorization,content-type");
  const auto allowed = http().send(preflight);
  EXPECT_EQ(allowed.status, 204);
  EXPECT_EQ(allowed.headers[http::field::access_control_allow_origin], kTerminalOrigin);
  // The search minds upper and lower case, so it expects the server's own spelling, not an echo of
  // the lower-case names sent above.
  EXPECT_NE(allowed.headers[http::field::access_control_allow_headers].find("Authorization"), std::string::npos);
  EXPECT_NE(allowed.headers[http::field::access_control_allow_headers].find("Content-Type"), std::string::npos);
  EXPECT_NE(allowed.headers[http::field::access_control_allow_methods].find("POST"), std::string::npos);

  http::request<http::string_body> version{http::verb::get, "/api/counters/get_current_version", 11};
  version.set(http::field::origin, kTerminalOrigin);
  const auto answered = http().send(version);
  EXPECT_EQ(answered.headers[http::field::access_control_allow_origin], kTerminalOrigin);
  // The page may read the server's time off the answer.
  EXPECT_EQ(answered.headers[http::field::access_control_expose_headers], "Date");

  // Each request is copied, so setting another origin leaves the originals alone. Both kinds are
  // tried: the preflight and the plain call.
  for (auto request : {preflight, version}) {
    request.set(http::field::origin, "https://elsewhere.example");
    const auto refused = http().send(request);
    EXPECT_EQ(refused.status, 403);
    // Without this header the browser also keeps the answer from the page.
    EXPECT_EQ(refused.headers.count(http::field::access_control_allow_origin), 0u);
    EXPECT_FALSE(refused.message().empty());
  }
}

// Every answer, a refusal too, says the server's time, to the second.
TEST_F(SessionApi, EveryAnswerCarriesTheServersTime) {
  http::request<http::string_body> version{http::verb::get, "/api/counters/get_current_version", 11};
  // A path that does not exist, to get a refusal to look at.
  http::request<http::string_body> unknown{http::verb::get, "/api/counters/no_such_thing", 11};
  for (const auto& request : {version, unknown}) {
    // The second may turn while the request is under way, so the date may match the time before or
    // after it. This holds as long as the exchange takes less than a second.
    const auto before = std::chrono::system_clock::now();
    const auto answer = http().send(request);
    const auto after = std::chrono::system_clock::now();
    const std::string date(answer.headers[http::field::date]);
    EXPECT_TRUE(date == http_date(before) || date == http_date(after)) << date;
  }
  // The loop compares http_date with its own output, where a wrong format would go unseen; this
  // pins the text. The number is 20804 whole days after 1 January 1970, a Thursday, and 20804 is a
  // multiple of 7, so it is a Thursday at midnight again.
  EXPECT_EQ(http_date(std::chrono::system_clock::from_time_t(1797465600)), "Thu, 17 Dec 2026 00:00:00 GMT");
}

}  // namespace
}  // namespace vantoria::testing
