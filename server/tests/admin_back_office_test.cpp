// The back office on its own listener: admins log in with cookie sessions
// guarded against forgery, roles limit what they may do, every action is in
// the audit log with its effect (or refused), and lists come as CSV.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

// Shared by SetUp, which creates the accounts, and the tests, which log in to them.
constexpr const char* kOperatorPassword = "operator pass 1";
constexpr const char* kClerkPassword = "clerk pass 1";

struct AdminSession {
  // Only the name=value pair, ready to be sent back in a Cookie header.
  std::string cookie;  // "vantoria_admin=..."
  // Sent back by call() in the X-CSRF-Token header.
  std::string csrf;
  nlohmann::json login_data;
  std::string set_cookie;  // the login reply's Set-Cookie line
};

// Runs the server with a second listener for the back office and talks to it through desk(), while
// http() stays on the counters' port. SetUp uses the admin token to create an operator, a clerk
// and a counter holding 100 points. Tests then log in through session_of and act through call(),
// which adds the session's cookie and anti-forgery header. What happened is checked from two
// sides: audit_rows reads the log with the token, and counter_balance logs in as the counter.
class AdminBackOffice : public ServerFixture {
 protected:
  void configure(ServerSettings& settings) override {
    // Port 0 lets the system pick a free port, so parallel runs do not collide; SetUp asks the
    // running server which one it got.
    settings.admin_listen = boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
  }

  void SetUp() override {
    ServerFixture::SetUp();
    // Has to follow the base SetUp, as the port is known only once the server listens.
    desk_ = std::make_unique<HttpClient>("127.0.0.1", server().admin_endpoint()->port());
    // These calls use the fixed token because no admin account exists yet to log in with.
    for (const auto& [username, password, role] :
         {std::tuple{"asha", kOperatorPassword, "operator"}, std::tuple{"ravi", kClerkPassword, "clerk"}}) {
      const auto reply = desk().post(
          "/admin/admins", {{"username", username}, {"name", username}, {"password", password}, {"role", role}},
          kAdminToken);
      // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an account
      // missing.
      ASSERT_EQ(reply.status, 200) << reply.message();
    }
    // Created through desk(), since the counters' port answers 404 to admin paths in this setup.
    counter_id_ = desk()
                      .post("/admin/counters",
                            {{"username", "pune1"}, {"name", "Pune"}, {"password", kCounterPassword}, {"balance", 100}},
                            kAdminToken)
                      .data()
                      .at("id")
                      .get<std::int64_t>();
  }

  HttpClient& desk() { return *desk_; }

  // Returns the reply unchecked, so tests can use it for logins that should fail.
  HttpReply log_in(const std::string& username, const std::string& password) {
    return desk().post("/admin/login", {{"username", username}, {"password", password}});
  }

  // For logins that must succeed. The cookie is cut at the first semicolon: "vantoria_admin=abc;
  // HttpOnly" becomes "vantoria_admin=abc", without the attributes a browser would keep to itself.
  AdminSession session_of(const std::string& username, const std::string& password) {
    const auto reply = log_in(username, password);
    EXPECT_EQ(reply.status, 200) << reply.message();
    const std::string set_cookie(reply.headers[http::field::set_cookie]);
    return {set_cookie.substr(0, set_cookie.find(';')), reply.data().at("csrf_token").get<std::string>(), reply.data(),
            set_cookie};
  }

  // A call with the session's cookie and, unless told otherwise, its
  // anti-forgery header.
  HttpReply call(const AdminSession& session, http::verb method, const std::string& path,
                 const nlohmann::json& body = nlohmann::json::object(), std::optional<std::string> csrf = std::nullopt,
                 const std::string& origin = "") {
    http::request<http::string_body> request;
    request.method(method);
    if (method == http::verb::get) {
      // A GET carries its arguments as percent-encoded JSON in the query, so an empty object is
      // sent as %7B%7D.
      request.target(path + "?" + percent_encode(body.dump()));
    } else {
      request.target(path);
      request.set(http::field::content_type, "application/json");
      request.body() = body.dump();
    }
    // An unrelated cookie goes first, so the server has to find its own among several.
    request.set(http::field::cookie, "theme=dark; " + session.cookie);
    // No value means the session's own token, an empty string means no header at all, and other
    // text is sent as it is. The tests need all three cases.
    const auto csrf_header = csrf.value_or(session.csrf);
    if (!csrf_header.empty()) request.set("X-CSRF-Token", csrf_header);
    if (!origin.empty()) request.set(http::field::origin, origin);
    return desk().send(std::move(request));
  }

  // Rows come newest first. Reading with the token keeps the session under test out of it.
  nlohmann::json audit_rows(const nlohmann::json& filter = nlohmann::json::object()) {
    const auto reply = desk().get("/admin/audit", filter, kAdminToken);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data().at("rows");
  }

  double counter_balance() {
    const auto counter = login("pune1", kCounterPassword);
    return balance_of(counter);
  }

  // A pointer because the client can be built only after the server has its port; desk() must not
  // be called before SetUp has filled it.
  std::unique_ptr<HttpClient> desk_;
  std::int64_t counter_id_ = 0;
};

TEST_F(AdminBackOffice, LoginGivesAStrictCookieSessionThatLogoutEnds) {
  const auto session = session_of("asha", kOperatorPassword);
  EXPECT_EQ(session.login_data.at("role"), "operator");
  EXPECT_EQ(session.csrf.size(), 64u);
  for (const char* flag : {"HttpOnly", "SameSite=Strict", "Path=/admin"})
    EXPECT_NE(session.set_cookie.find(flag), std::string::npos) << session.set_cookie;
  EXPECT_EQ(session.set_cookie.find("Secure"), std::string::npos) << "not on plain HTTP";
  // Position 0: the pair starts with the cookie's name. The calls below depend on it, hence
  // ASSERT.
  ASSERT_EQ(session.cookie.find("vantoria_admin="), 0u);

  const auto me = call(session, http::verb::get, "/admin/me");
  ASSERT_EQ(me.status, 200) << me.message();
  EXPECT_EQ(me.data().at("username"), "asha");
  // The session keeps one token, which a page can ask for again.
  EXPECT_EQ(me.data().at("csrf_token"), session.csrf);

  // Opened before the logout, so the last check can show that only the one session ended.
  const auto other = session_of("ravi", kClerkPassword);
  EXPECT_NE(other.csrf, session.csrf);
  EXPECT_EQ(call(session, http::verb::post, "/admin/logout").status, 200);
  EXPECT_EQ(call(session, http::verb::get, "/admin/me").status, 401);
  EXPECT_EQ(call(other, http::verb::get, "/admin/me").status, 200) << "another session stays";
}

TEST_F(AdminBackOffice, WrongPasswordsAreRefusedThrottledAndAudited) {
  for (const char* name : {"asha", "nobody"}) EXPECT_EQ(log_in(name, "wrong").status, 401) << name;
  // With the failure in the loop above this makes five for asha, while nobody has just one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(log_in("asha", "wrong").status, 401);
  // The right password is used, so the refusal can only come from the wait.
  EXPECT_EQ(log_in("asha", kOperatorPassword).status, 429) << "past the free failures the name must wait";

  const auto failures = audit_rows({{"action", "/admin/login"}, {"admin", "nobody"}});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].at("outcome"), "refused: Invalid username or password");
  // No such admin exists, so there is no role to record.
  EXPECT_EQ(failures[0].at("role"), "");
  // The digest leaves the password out: the same name with any password
  // gives the same digest.
  const auto asha = audit_rows({{"action", "/admin/login"}, {"admin", "asha"}});
  // Guards the two indexes below.
  ASSERT_GE(asha.size(), 2u);
  EXPECT_EQ(asha[0].at("request_digest"), asha[1].at("request_digest"));
}

TEST_F(AdminBackOffice, ActionsWithoutTheSessionsAntiForgeryTokenAreRefused) {
  const auto session = session_of("asha", kOperatorPassword);
  const nlohmann::json message{{"message", "Draw at six"}};
  const struct {
    const char* what;
    std::string header;
    // The wrong token has the real one's length of 64, so it is its value that is refused.
    int status;
  } cases[] = {{"missing", "", 403}, {"wrong", std::string(64, 'a'), 403}, {"right", session.csrf, 200}};
  for (const auto& c : cases)
    EXPECT_EQ(call(session, http::verb::post, "/admin/messages", message, c.header).status, c.status) << c.what;
  // Another session's token is not this one's.
  const auto other = session_of("ravi", kClerkPassword);
  // ravi's token is valid, but only together with his own cookie.
  EXPECT_EQ(call(session, http::verb::post, "/admin/messages", message, other.csrf).status, 403);
  // A page of another origin is refused outright; the listener's own passes.
  EXPECT_EQ(
      call(session, http::verb::get, "/admin/me", nlohmann::json::object(), std::nullopt, "http://evil.example").status,
      403);
  // The origin is sent without a port, although the listener's port was picked at run time, and it
  // still passes.
  EXPECT_EQ(
      call(session, http::verb::get, "/admin/me", nlohmann::json::object(), std::nullopt, "http://127.0.0.1").status,
      200);
}

TEST_F(AdminBackOffice, AClerkMayNotMoveMoneyAndTheRefusalIsAudited) {
  const nlohmann::json credit{{"username", "pune1"}, {"type", "credit"}, {"amount", 50}};
  const auto clerk = session_of("ravi", kClerkPassword);
  // Cookie and token are both in order, so the 403 is about the role alone.
  const auto refused = call(clerk, http::verb::post, "/admin/balance", credit);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(counter_balance(), 100);
  // A clerk's own work goes through.
  EXPECT_EQ(call(clerk, http::verb::post, "/admin/messages", {{"message", "Hello"}}).status, 200);

  const auto operator_session = session_of("asha", kOperatorPassword);
  EXPECT_EQ(call(operator_session, http::verb::post, "/admin/balance", credit).status, 200);
  // 100 plus one credit of 50; the clerk's attempt added nothing.
  EXPECT_EQ(counter_balance(), 150);

  const auto entries = audit_rows({{"action", "/admin/balance"}});
  ASSERT_EQ(entries.size(), 2u);
  // Newest first, so the clerk's earlier attempt is at index 1 and the operator's at 0.
  EXPECT_EQ(entries[1].at("admin"), "ravi");
  EXPECT_EQ(entries[1].at("role"), "clerk");
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(entries[1].at("outcome").get<std::string>().rfind("refused: Only an operator", 0), 0u)
      << entries[1].at("outcome");
  EXPECT_EQ(entries[0].at("admin"), "asha");
  EXPECT_EQ(entries[0].at("outcome"), "ok");
}

TEST_F(AdminBackOffice, AnAuditEntryStandsOrFallsWithItsEffect) {
  const auto session = session_of("asha", kOperatorPassword);
  const auto market = call(session, http::verb::post, "/admin/markets", {{"name", "Kalyan"}, {"bet_lock_time", 5}});
  ASSERT_EQ(market.status, 200);
  // 500 from a counter holding 100.
  const auto debit_too_much =
      call(session, http::verb::post, "/admin/balance", {{"username", "pune1"}, {"type", "debit"}, {"amount", 500}});
  EXPECT_EQ(debit_too_much.status, 422);
  // SetUp has already created pune1.
  const auto taken =
      call(session, http::verb::post, "/admin/counters", {{"username", "pune1"}, {"name", "x"}, {"password", "p"}});
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(counter_balance(), 100);

  // Filtering by asha leaves out what SetUp did with the token.
  const auto entries = audit_rows({{"admin", "asha"}});
  std::vector<std::pair<std::string, std::string>> seen;
  for (const auto& entry : entries) seen.emplace_back(entry.at("action"), entry.at("outcome"));
  // The login and three actions, two of them refused. ASSERT, because the lines below index up to
  // 3.
  ASSERT_EQ(seen.size(), 4u);  // newest first, the login last
  EXPECT_EQ(seen[3].first, "/admin/login");
  EXPECT_EQ(seen[3].second, "ok");
  EXPECT_EQ(seen[2].first, "/admin/markets");
  EXPECT_EQ(seen[2].second, "ok");
  // detail is JSON stored as text, so it is compared with a dumped object and not with the object
  // itself.
  EXPECT_EQ(entries[2].at("detail"), nlohmann::json({{"market_id", market.data().at("market_id")}}).dump());
  EXPECT_EQ(seen[1].first, "/admin/balance");
  EXPECT_EQ(seen[1].second.rfind("refused: ", 0), 0u) << "the debit was rolled back, its entry says so";
  EXPECT_EQ(seen[0].first, "/admin/counters");
  EXPECT_EQ(seen[0].second, "refused: The username is already taken");
  // Reads are not actions.
  EXPECT_TRUE(audit_rows({{"action", "/admin/me"}}).empty());
}

TEST_F(AdminBackOffice, TheCountersPortServesNoAdminPathOnceTheBackOfficeHasItsOwn) {
  // http() is the fixture's client on the counters' port. The Beast alias of the same name does
  // not clash, because a name before :: is looked up only among namespaces and types.
  EXPECT_EQ(http().get("/admin/clock", nlohmann::json::object(), kAdminToken).status, 404);
  EXPECT_EQ(http().post("/admin/login", {{"username", "asha"}, {"password", kOperatorPassword}}).status, 404);
  // The same path and token work here, so the 404 above is about the port and not the credentials.
  EXPECT_EQ(desk().get("/admin/clock", nlohmann::json::object(), kAdminToken).status, 200) << "the token still works";
  EXPECT_EQ(desk().get("/admin/clock", nlohmann::json::object(), "wrong token").status, 401);
  // The separation holds the other way too: counters cannot log in at the back office.
  EXPECT_EQ(desk().post("/api/counters/login", {{"username", "pune1"}, {"password", kCounterPassword}}).status, 404);
}

TEST_F(AdminBackOffice, TheAuditLogDownloadsAsCsvWithFormulasDefused) {
  // A failed login puts a name of the caller's choosing into the log, which is how text starting
  // with = or + gets there.
  ASSERT_EQ(log_in("=HYPERLINK(\"x\"),1", "wrong").status, 401);
  ASSERT_EQ(log_in("+plain", "wrong").status, 401);
  const auto reply = desk().get("/admin/audit.csv", {{"action", "/admin/login"}}, kAdminToken);
  ASSERT_EQ(reply.status, 200) << reply.text;
  EXPECT_EQ(reply.headers[http::field::content_type], "text/csv; charset=utf-8");
  EXPECT_EQ(reply.headers[http::field::content_disposition], "attachment; filename=\"audit.csv\"");
  EXPECT_EQ(reply.text.rfind("id,at,admin,role,action,request_digest,outcome,detail\r\n", 0), 0u) << reply.text;
  // An apostrophe goes in front so a spreadsheet reads text; then, as the field holds a comma and
  // quotes, it is wrapped and its quotes doubled. The empty field after it is the role.
  EXPECT_NE(reply.text.find(",\"'=HYPERLINK(\"\"x\"\"),1\",,/admin/login,"), std::string::npos) << reply.text;
  // Without comma or quote only the apostrophe is added.
  EXPECT_NE(reply.text.find(",'+plain,,/admin/login,"), std::string::npos) << reply.text;
  // Every row, past any page.
  for (int i = 0; i < 3; ++i) log_in("nobody", "wrong");
  // A page size of 1 has to be ignored by the download.
  const auto all = desk().get("/admin/audit.csv", {{"page_size", 1}}, kAdminToken);
  const auto lines = std::count(all.text.begin(), all.text.end(), '\n');
  // The 1 is the header line. The two counts agree only if reading the log adds no entry and all
  // entries fit in the page of 100.
  EXPECT_EQ(lines, 1 + static_cast<long>(audit_rows({{"page_size", 100}}).size()));
}

TEST_F(AdminBackOffice, AnAdminCreditUnderARequestKeyIsAppliedOnce) {
  const auto session = session_of("asha", kOperatorPassword);
  const nlohmann::json credit{{"username", "pune1"}, {"type", "credit"}, {"amount", 25}, {"request_key", "topup-0001"}};
  const auto first = call(session, http::verb::post, "/admin/balance", credit);
  ASSERT_EQ(first.status, 200) << first.message();
  const auto again = call(session, http::verb::post, "/admin/balance", credit);
  // The repeat gets the first reply word for word, and the balance goes up once, from 100 to 125.
  EXPECT_EQ(again.text, first.text);
  EXPECT_EQ(counter_balance(), 125);
  auto other = credit;
  other["amount"] = 30;
  // The key is already tied to a credit of 25, so the same key with 30 is refused rather than
  // replayed or applied.
  EXPECT_EQ(call(session, http::verb::post, "/admin/balance", other).status, 422);
  // Keys are each admin's own: the token's same key is a new request.
  EXPECT_EQ(desk().post("/admin/balance", credit, kAdminToken).status, 200);
  // 125 plus the token's 25; the refused 30 is not in it.
  EXPECT_EQ(counter_balance(), 150);
}

}  // namespace
}  // namespace vantoria::testing
