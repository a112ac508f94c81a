#include "support/server_fixture.hpp"

#include <algorithm>
#include <ctime>

#include "domain/draw_schedule.hpp"

namespace vantoria::testing {

void ServerFixture::SetUp() {
  database_ = std::make_unique<TestDatabase>();
  start_server();
}

void ServerFixture::TearDown() {
  stop_server();
  database_.reset();
}

void ServerFixture::start_server(std::int64_t token_lifetime_seconds) {
  ServerSettings settings;
  settings.database_path = database_location();
  settings.allowed_origins = {kTerminalOrigin};
  settings.admin_token = kAdminToken;
  settings.token_lifetime_seconds = token_lifetime_seconds;
  settings.clock = [this] { return local_time_at(std::time(nullptr) + clock_ahead_seconds_.load()); };
  configure(settings);
  server_ = std::make_unique<OperatorServer>(settings);
  server_->start_in_background();
  client_ = client_from("");
}

std::unique_ptr<HttpClient> ServerFixture::client_from(const std::string& source) {
  return std::make_unique<HttpClient>("127.0.0.1", server_->endpoint().port(), source);
}

void ServerFixture::stop_server() {
  client_.reset();
  server_.reset();
}

nlohmann::json ServerFixture::admin(const std::string& path, const nlohmann::json& body) {
  const auto reply = http().post(path, body, kAdminToken);
  EXPECT_EQ(reply.status, 200) << path << ": " << reply.message();
  if (!reply.body.is_object()) return nlohmann::json{};
  if (path == "/admin/games" && reply.status == 200)
    draw_ends_[reply.data().at("game_id").get<std::int64_t>()] = reply.data().at("round_end").get<std::string>();
  return reply.data();
}

CounterLogin ServerFixture::add_counter(const std::string& username, double balance) {
  admin("/admin/counters",
        {{"username", username}, {"name", username + " shop"}, {"password", kCounterPassword}, {"balance", balance}});
  return login(username, kCounterPassword);
}

CounterLogin ServerFixture::login(const std::string& username, const std::string& password) {
  const auto reply = http().post("/api/counters/login", {{"username", username}, {"password", password}});
  EXPECT_EQ(reply.status, 200) << reply.message();
  const auto& data = reply.data();
  return {data.at("user").at("id").get<std::int64_t>(), username, data.at("token").get<std::string>()};
}

std::int64_t ServerFixture::add_market(const std::string& name, int bet_lock_minutes, bool fixed) {
  return admin("/admin/markets", {{"name", name}, {"bet_lock_time", bet_lock_minutes}, {"is_fixed", fixed}})
      .at("market_id")
      .get<std::int64_t>();
}

std::int64_t ServerFixture::add_draw(std::int64_t market_id, int start_in, int end_in, const std::string& m_type,
                                     const std::string& o_type) {
  return admin("/admin/games", {{"market_id", market_id},
                                {"start_offset_seconds", start_in},
                                {"end_offset_seconds", end_in},
                                {"m_type", m_type},
                                {"o_type", o_type}})
      .at("game_id")
      .get<std::int64_t>();
}

std::string ServerFixture::today() {
  const auto reply = http().get("/admin/clock", nlohmann::json::object(), kAdminToken);
  EXPECT_EQ(reply.status, 200) << reply.message();
  return reply.data().at("date").get<std::string>();
}

void ServerFixture::declare(std::int64_t game_id, const std::string& triple, const std::string& triple2) {
  nlohmann::json body{{"game_id", game_id}, {"triple", triple}};
  if (!triple2.empty()) body["triple2"] = triple2;
  const auto end = draw_ends_.find(game_id);
  const auto now = local_time_at(std::time(nullptr));
  if (end != draw_ends_.end()) clock_ahead_seconds_ = std::max(0, *parse_time_of_day(end->second) - now.seconds_of_day);
  admin("/admin/results", body);
  clock_ahead_seconds_ = 0;
}

double ServerFixture::balance_of(const CounterLogin& counter) {
  const auto reply = http().post("/api/counters/get_balance", {{"user_id", std::to_string(counter.id)}}, counter.token);
  EXPECT_EQ(reply.status, 200) << reply.message();
  return reply.data().at("balance").get<double>();
}

HttpReply ServerFixture::place(const CounterLogin& counter, std::int64_t market_id,
                               const std::vector<std::int64_t>& game_ids, const nlohmann::json& bets,
                               std::optional<std::string> amount) {
  if (!amount) {
    double total = 0;
    for (const auto& [number, stake] : bets.items()) total += stake.get<double>();
    amount = nlohmann::json(total * static_cast<double>(game_ids.size())).dump();
  }
  return http().post("/api/counters/bidPlaced/",
                     {{"username", counter.username},
                      {"market_id", std::to_string(market_id)},
                      {"game_ids", game_ids},
                      {"amount", *amount},
                      {"place", bets}},
                     counter.token);
}

}  // namespace vantoria::testing
