#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "operator_server.hpp"
#include "support/http_client.hpp"
#include "support/test_database.hpp"

namespace vantoria::testing {

struct CounterLogin {
  std::int64_t id = 0;
  std::string username;
  std::string token;
};

// A real server on loopback over a fresh database (see TestDatabase), with
// the admin interface on and the terminal's origin allowed. Its clock is the
// computer's, moved on only while `declare` declares a draw that has not
// ended yet (a result is taken once the draw has ended).
class ServerFixture : public ::testing::Test {
 protected:
  static constexpr const char* kAdminToken = "test-admin-token";
  static constexpr const char* kTerminalOrigin = "app://localhost";

  void SetUp() override;
  void TearDown() override;

  void start_server(std::int64_t token_lifetime_seconds = 3600);
  void stop_server();
  // Lets a fixture change the settings before its server starts (demo mode).
  virtual void configure(ServerSettings&) {}

  HttpClient& http() { return *client_; }
  OperatorServer& server() { return *server_; }
  unsigned short port() const { return server_->endpoint().port(); }
  // Another client of the same server, connecting from `source` (127.0.0.x).
  std::unique_ptr<HttpClient> client_from(const std::string& source);
  const std::string& database_location() const { return database_->location(); }
  const TestDatabase& database() const { return *database_; }

  // Admin calls that must succeed; each returns the reply's data.
  nlohmann::json admin(const std::string& path, const nlohmann::json& body);
  CounterLogin add_counter(const std::string& username, double balance);
  CounterLogin login(const std::string& username, const std::string& password);
  std::int64_t add_market(const std::string& name, int bet_lock_minutes, bool fixed = false);
  // A draw from `start_in` to `end_in` seconds from now (negative: past).
  std::int64_t add_draw(std::int64_t market_id, int start_in, int end_in, const std::string& m_type = "n",
                        const std::string& o_type = "n");
  // The server's local date, "YYYY-MM-DD".
  std::string today();
  // Declares the draw's result for today, with the server's clock at the
  // draw's end if it is still to come.
  void declare(std::int64_t game_id, const std::string& triple, const std::string& triple2 = "");

  double balance_of(const CounterLogin& counter);
  // Places `bets` on the draws; `amount` defaults to the exact total.
  HttpReply place(const CounterLogin& counter, std::int64_t market_id, const std::vector<std::int64_t>& game_ids,
                  const nlohmann::json& bets, std::optional<std::string> amount = std::nullopt);

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<OperatorServer> server_;
  std::unique_ptr<HttpClient> client_;
  std::atomic<std::int64_t> clock_ahead_seconds_{0};
  std::map<std::int64_t, std::string> draw_ends_;  // round_end of each draw made through admin()
};

// The password every counter made by add_counter gets.
inline constexpr const char* kCounterPassword = "s3cret pass";

}  // namespace vantoria::testing
