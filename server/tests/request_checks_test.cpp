// Bad requests get a 4xx envelope with a message and never upset the server.
#include <gtest/gtest.h>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

using RequestChecks = ServerFixture;

struct BadRequest {
  http::verb method;
  std::string target;
  std::string body;
  // The expected HTTP status: 400 for input that cannot be accepted as written, 404 for an unknown
  // path, market or user, 405 for the wrong method and 409 for a name that is already taken or
  // reserved.
  int status;
};

TEST_F(RequestChecks, BadInputGetsAClearRefusal) {
  const auto counter = add_counter("nashik1", 500);
  // This is a piece of a JSON object without its braces, spliced into the bodies below. The range
  // itself is valid, so in those rows only the page or the length can be the reason for the
  // refusal.
  const std::string range = R"("from_date":"2024-01-01","to_date":"2024-01-02")";
  const BadRequest cases[] = {
      {http::verb::post, "/api/counters/get_balance", "{not json", 400},
      {http::verb::post, "/api/counters/get_balance", "[1,2]", 400},
      {http::verb::post, "/api/counters/get_balance", "\"text\"", 400},
      {http::verb::post, "/api/counters/bidPlaced/", R"({"market_id":"1","game_ids":[1],"amount":{},"place":{"5":10}})",
       400},
      {http::verb::post, "/api/counters/bidPlaced/", R"({"market_id":"1","amount":"10","place":{"5":10}})", 400},
      {http::verb::post, "/api/counters/bidPlaced/",
       R"({"market_id":"1","game_ids":["x"],"amount":"10","place":{"5":10}})", 400},
      {http::verb::post, "/api/counters/bidPlaced/",
       R"({"market_id":"1","game_ids":[1],"amount":"10","place":{"821":10}})", 400},
      {http::verb::post, "/api/counters/bidPlaced/",
       R"({"market_id":"1","game_ids":[1],"amount":"10","place":{"5":-10}})", 400},
      {http::verb::post, "/api/counters/bidPlaced/", R"({"market_id":"1","game_ids":[1],"amount":"10","place":[10]})",
       400},
      {http::verb::post, "/api/counters/bidPlaced/",
       R"({"market_id":{},"game_ids":[1],"amount":"10","place":{"5":10}})", 400},
      {http::verb::post, "/api/counters/claimBet", R"({})", 400},
      {http::verb::post, "/api/counters/claimBet", R"({"ticket_id":[1]})", 400},
      {http::verb::post, "/api/counters/getBetHistory", R"({"page":0,"length":8,)" + range + "}", 400},
      {http::verb::post, "/api/counters/getBetHistory", R"({"page":1,"length":100000,)" + range + "}", 400},
      {http::verb::post, "/api/counters/getBetHistory", R"({"page":"abc","length":8,)" + range + "}", 400},
      {http::verb::post, "/api/counters/getBetHistory",
       R"({"page":1,"length":8,"from_date":"2024-13-01","to_date":"2024-12-01"})", 400},
      {http::verb::post, "/api/counters/getBetHistory",
       R"({"page":1,"length":8,"from_date":"2024-02-01","to_date":"2024-01-01"})", 400},
      {http::verb::post, "/api/counters/getBetHistory",
       R"({"page":1,"length":8,"from_date":"2020-01-01","to_date":"2024-01-01"})", 400},
      {http::verb::post, "/api/counters/getBetHistory", R"({"page":1,"length":8})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint", R"({"transferTo":"admin","amount":"12.345"})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint", R"({"transferTo":"admin","amount":"-5"})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint", R"({"transferTo":null,"amount":"5"})", 400},
      {http::verb::post, "/api/counters/make_withdraw_request", R"({"amount":"5","request_key":"1234567"})", 400},
      {http::verb::post, "/api/counters/make_withdraw_request",
       R"({"amount":"5","request_key":")" + std::string(65, 'k') + R"("})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint",
       R"({"transferTo":"admin","amount":"5","request_key":"key with space"})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint",
       R"({"transferTo":"admin","amount":"5","request_key":"ключ-123456"})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint",
       R"({"transferTo":"admin","amount":"5","request_key":12345678})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint",
       R"({"transferTo":"admin","amount":"5","request_key":"a/b.c:d+e"})", 400},
      {http::verb::post, "/api/counters/make_withdraw_request", R"({"amount":"0"})", 400},
      {http::verb::post, "/api/counters/make_withdraw_request", R"({"amount":1e-9})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint", R"({"transferTo":"admin","amount":1.0000000001})", 400},
      {http::verb::post, "/api/counters/bidPlaced/",
       R"({"market_id":"1","game_ids":[1],"amount":1e-9,"place":{"5":1e-9}})", 400},
      {http::verb::post, "/api/counters/addUser",
       R"({"username":"Admin","name":"A","password":"pw","initialBalance":0})", 409},
      {http::verb::post, "/api/counters/addUser",
       R"({"username":"DISTRIBUTOR","name":"A","password":"pw","initialBalance":0})", 409},
      {http::verb::post, "/api/counters/addUser",
       R"({"username":"ram\u200b","name":"Ram","password":"pw","initialBalance":0})", 400},
      {http::verb::post, "/api/counters/addUser",
       R"({"username":"ram1","name":"Ram\u202ekcab","password":"pw","initialBalance":0})", 400},
      {http::verb::post, "/api/counters/addUser",
       R"({"username":"ram1","name":"Ram\u001b[31m","password":"pw","initialBalance":0})", 400},
      {http::verb::post, "/api/counters/sendTransferPoint",
       R"({"transferTo":"admin","amount":"5","remarks":"cash\u0000"})", 400},
      {http::verb::post, "/api/counters/addUser", R"({"username":"a b","name":"A","password":"pw","initialBalance":0})",
       400},
      {http::verb::post, "/api/counters/manageAction", R"({"actionType":"promote_user"})", 400},
      {http::verb::post, "/api/counters/manageAction",
       R"({"actionType":"adjust_point","mobile_user_id":"1","type":"credit","amount":"5"})", 404},
      {http::verb::post, "/api/counters/no_such_thing", "{}", 404},
      {http::verb::post, "/api/counters/bidPlaced", "{}", 404},
      {http::verb::get, "/api/counters/get_balance?%7B%7D", "", 405},
      {http::verb::get, "/api/counters/getDefautMarket?%7Bbad", "", 400},
      {http::verb::get, "/api/counters/getDefautMarket?%ZZ", "", 400},
      {http::verb::get, "/api/counters/getGameList/abc?%7B%7D", "", 404},
      {http::verb::get, "/api/counters/getGameList/999?%7B%7D", "", 404},
  };
  for (const auto& bad : cases) {
    // The 11 is Beast's way of writing HTTP/1.1. The target is sent as it stands, so broken
    // percent escapes such as %ZZ reach the server.
    http::request<http::string_body> request{bad.method, bad.target, 11};
    // Every request carries a valid token; otherwise a 401 could hide the check that the row is
    // meant to reach.
    request.set(http::field::authorization, "Bearer " + counter.token);
    request.set(http::field::content_type, "application/json");
    request.body() = bad.body;
    const auto reply = http().send(request);
    // A wrong status is noted and the loop goes on, so one run shows every row that differs, with
    // its target and body.
    EXPECT_EQ(reply.status, bad.status) << bad.target << " " << bad.body << " -> " << reply.message();
    // This one has to stop the test, because looking up "success" in a reply that is not a JSON
    // object would throw.
    ASSERT_TRUE(reply.body.is_object()) << bad.target << " " << bad.body;
    EXPECT_FALSE(reply.body.at("success").get<bool>());
    EXPECT_FALSE(reply.message().empty()) << bad.target << " " << bad.body;
  }
  // The amounts to bet, transfer or withdraw are far below 500, so any that slipped through would
  // have changed the balance.
  EXPECT_EQ(balance_of(counter), 500) << "no refused request moved money";
}

TEST_F(RequestChecks, OversizedRequestsAreRefusedAndTheServerCarriesOn) {
  const auto counter = add_counter("nashik1", 500);
  // That is 102,400 bytes of blanks with a valid token, so the size is what gets refused, with
  // 413, before the content matters.
  const auto huge = http().post_text("/api/counters/get_balance", std::string(100 * 1024, ' '), counter.token);
  EXPECT_EQ(huge.status, 413);
  EXPECT_FALSE(huge.message().empty());

  http::request<http::string_body> fat_headers{http::verb::get, "/api/counters/get_current_version", 11};
  // One header of 32,768 bytes. Headers have a limit of their own, answered with 431 and not with
  // the 413 of a large body.
  fat_headers.set("X-Padding", std::string(32 * 1024, 'x'));
  EXPECT_EQ(http().send(fat_headers).status, 431);

  // An ordinary request after the two refusals shows that the server still answers and that
  // nothing was charged.
  EXPECT_EQ(balance_of(counter), 500);
}

TEST_F(RequestChecks, ABodyInAnotherTransferCodingThanChunkedIsRefusedAtOnce) {
  // The request is written by hand on a plain stream, because its header and body deliberately do
  // not fit together as a normal client would send them.
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port()));
  // With gzip as the only transfer coding, nothing marks where the body ends: there is no length
  // and no last chunk. A server that waited for the end would wait until the client closed the
  // connection, so it has to refuse on the headers alone.
  const std::string request =
      "POST /api/counters/login HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip\r\n\r\nnot gzip";
  boost::asio::write(stream, boost::asio::buffer(request));
  stream.expires_after(std::chrono::seconds(10));  // before: no answer until the client hung up
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  // The client keeps its side open while it reads, so the answer cannot have been prompted by a
  // hang-up.
  http::read(stream, buffer, response);
  EXPECT_EQ(response.result_int(), 400);
  // The message must name the coding that is accepted, so that whoever wrote the client can tell
  // what to change.
  EXPECT_NE(response.body().find("chunked"), std::string::npos);
}

TEST_F(RequestChecks, ResultsAreDeclaredOnlyForRealDates) {
  const auto market = add_market("Kalyan", 5);
  const auto draw = add_draw(market, -120, -60);
  // 2024-02-30 has the right shape but names no day, as February 2024 ended on the 29th; 2024-1-05
  // would be a real day but lacks the two-digit month. Both the form and the calendar have to be
  // checked.
  for (const std::string bad : {"yesterday", "2024-02-30", "2024-1-05", "<b>today</b>"}) {
    // Draw and triple are the same as in the accepted request at the end, so the date alone
    // decides between 400 and 200. The refused tries must not leave a result behind that would
    // block that last one.
    const auto reply =
        http().post("/admin/results", {{"game_id", draw}, {"triple", "370"}, {"round_date", bad}}, kAdminToken);
    EXPECT_EQ(reply.status, 400) << bad;
  }
  EXPECT_EQ(http()
                .post("/admin/results", {{"game_id", draw}, {"triple", "370"}, {"round_date", today()}}, kAdminToken)
                .status,
            200);
}

}  // namespace
}  // namespace vantoria::testing
