// The account pages: transfers, business, commission, withdrawals, mobile users.
#include <gtest/gtest.h>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Drives the account endpoints over HTTP as one counter that starts each test with 1000 points.
// The helpers build the request bodies and post them with a login token; the tests then compare
// the replies with balance_of, so a page and the real balance have to agree. Each test is a
// running sum: a step added, removed or moved changes the figures expected further down.
class AccountApi : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    counter_ = add_counter("kalyan1", 1000);
    today_ = today();
  }

  // Always signs with counter_'s token. manage() posts by itself because it sometimes has to act
  // as another counter.
  HttpReply call(const std::string& path, nlohmann::json body) {
    return http().post("/api/counters/" + path, body, counter_.token);
  }

  // A list page's request for today, as the account pages send it.
  nlohmann::json list(const std::string& path, nlohmann::json fields = nlohmann::json::object()) {
    // update overwrites keys of the same name, so a caller can add filters such as userType but
    // cannot change the page, the user or the dates. fields is a copy, so the caller's object
    // stays as it was.
    fields.update({{"page", 1},
                   {"length", 12},
                   {"user_id", std::to_string(counter_.id)},
                   {"username", counter_.username},
                   {"from_date", today_},
                   {"to_date", today_}});
    const auto reply = call(path, fields);
    // EXPECT rather than ASSERT, because gtest's fatal checks only compile in functions returning
    // void.
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.message();
    // A reply without a success field counts as a failure, through the false default.
    EXPECT_TRUE(reply.body.value("success", false)) << path;
    return reply.data();
  }

  // With the default opening of 0 the counter's balance stays as it was; a positive opening is
  // taken from it.
  HttpReply add_mobile_user(const std::string& username, double opening = 0) {
    return call("addUser", {{"username", username},
                            {"name", username + " name"},
                            {"password", "pw1234"},
                            {"reffered_by", counter_.username},
                            {"initialBalance", opening}});
  }

  HttpReply manage(const std::string& action, std::int64_t user_id, nlohmann::json extra,
                   const CounterLogin* as = nullptr) {
    // Name, id and token are taken from the same counter, so a request sent for a stranger is
    // consistent in itself and can only fail over whose user it names.
    const auto& who = as ? *as : counter_;
    nlohmann::json body{{"actionType", action},
                        {"counter_name", who.username},
                        {"counter_id", std::to_string(who.id)},
                        {"mobile_user_id", std::to_string(user_id)}};
    // Merged last, so a field in extra wins over the shared one.
    body.update(extra);
    return http().post("/api/counters/manageAction", body, who.token);
  }

  nlohmann::json mobile_users() { return list("getMobileUsers"); }

  CounterLogin counter_;
  std::string today_;
};

TEST_F(AccountApi, TransfersMoveBalanceAndAreListedByParty) {
  // ASSERT, since the later transfer to rahul needs him to exist.
  ASSERT_EQ(add_mobile_user("rahul").status, 200);
  const auto send = [&](const std::string& to, const std::string& amount, const std::string& remarks) {
    return call("sendTransferPoint", {{"username", counter_.username},
                                      {"user_id", std::to_string(counter_.id)},
                                      {"transferTo", to},
                                      {"amount", amount},
                                      {"remarks", remarks}});
  };
  EXPECT_EQ(send("admin", "100", "weekly settlement").status, 200);
  EXPECT_EQ(send("distributor", "50.5", "").status, 200);
  EXPECT_EQ(send("rahul", "25", "pocket money").status, 200);
  // The credit comes through the admin route, yet it has to show in the same transfer list as the
  // counter's own.
  admin("/admin/balance", {{"username", "kalyan1"}, {"type", "credit"}, {"amount", "300"}, {"remarks", "top up"}});
  // Comes to 1124.5; rahul was opened with nothing, so only his 25 counts.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 100 - 50.5 - 25 + 300);

  // 5000 is more than the 1124.5 left.
  const auto too_much = send("admin", "5000", "");
  EXPECT_EQ(too_much.status, 422);
  EXPECT_FALSE(too_much.message().empty());
  EXPECT_EQ(send("someone_else", "1", "").status, 404);

  const auto all = list("getPointTransfer", {{"userType", "All"}});
  // Three transfers and the admin's credit; the two refused attempts leave no row.
  EXPECT_EQ(all.at("total_point_transfer").at(0).at("total_point_transfer"), 4);
  const auto& credit = all.at("point_transfer").at(0);  // latest first
  EXPECT_EQ(credit.at("from"), "admin");
  EXPECT_EQ(credit.at("to"), "kalyan1");
  EXPECT_EQ(credit.at("balance"), 300);
  EXPECT_EQ(credit.at("message"), "top up");
  EXPECT_EQ(credit.at("status"), "success");
  EXPECT_EQ(credit.at("created_at").get<std::string>().size(), 19u);

  // The filter matches either side of a transfer: the 100 sent to admin and the 300 received from
  // it.
  EXPECT_EQ(list("getPointTransfer", {{"userType", "Admin"}}).at("point_transfer").size(), 2u);
  // Taken by value on purpose: at() returns a reference into list()'s temporary, which is gone
  // after this statement.
  const auto distributor = list("getPointTransfer", {{"userType", "Distributor"}}).at("point_transfer");
  ASSERT_EQ(distributor.size(), 1u);
  EXPECT_EQ(distributor.at(0).at("balance"), 50.5);
  // userType also accepts a single user's name.
  const auto to_rahul = list("getPointTransfer", {{"userType", "rahul"}}).at("point_transfer");
  ASSERT_EQ(to_rahul.size(), 1u);
  EXPECT_EQ(to_rahul.at(0).at("from"), "kalyan1");
  EXPECT_EQ(to_rahul.at(0).at("message"), "pocket money");
}

TEST_F(AccountApi, CommissionIsEarnedOnPlayConvertedAndWithdrawalsAreHeld) {
  const auto market = add_market("Vantoria", 0, true);
  const auto draw = add_draw(market, -60, 600);
  // Everything below is worked out from this stake of 200, so the test stops if the bet is not
  // taken.
  ASSERT_EQ(place(counter_, market, {draw}, {{"128", 200}}).data().at("status"), "success");

  auto commission = list("getCommissionHistory");
  EXPECT_EQ(commission.at("total_commission"), 10) << "5 % of 200";
  EXPECT_EQ(commission.at("total_commission_history"), 1);
  EXPECT_EQ(commission.at("commission_history").at(0).at("amount"), 10);
  EXPECT_FALSE(commission.at("commission_history").at(0).at("type").get<std::string>().empty());

  EXPECT_EQ(
      call("convert_commssion_to_play_point", {{"user_id", std::to_string(counter_.id)}, {"amount", "20"}}).status, 422)
      << "more than was earned";
  EXPECT_EQ(
      call("convert_commssion_to_play_point", {{"user_id", std::to_string(counter_.id)}, {"amount", "7.5"}}).status,
      200);
  // 807.5: the 10 earned is not part of the balance until converted, and the refused conversion of
  // 20 moved nothing.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 200 + 7.5);
  commission = list("getCommissionHistory");
  // 10 earned less 7.5 converted.
  EXPECT_EQ(commission.at("total_commission"), 2.5);
  // The earning and the conversion are an entry each; the refused conversion has none.
  EXPECT_EQ(commission.at("total_commission_history"), 2);

  EXPECT_EQ(call("make_withdraw_request", {{"user_id", std::to_string(counter_.id)}, {"amount", "100"}}).status, 200);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 707.5) << "the amount is held while pending";
  auto withdrawals = list("getWithdrawals");
  EXPECT_EQ(withdrawals.at("total_withdrawals"), 1);
  // Still 2.5, as the withdrawal is taken from the balance and not from the commission.
  EXPECT_EQ(withdrawals.at("total_commission"), 2.5);
  // Refers into withdrawals, so that variable must not be reassigned while pending is in use; the
  // later status is read from a fresh list instead.
  const auto& pending = withdrawals.at("withdrawals").at(0);
  EXPECT_EQ(pending.at("status"), "pending");
  EXPECT_EQ(pending.at("amount"), 100);
  admin("/admin/withdrawals", {{"withdrawal_id", pending.at("id")}, {"status", "rejected"}});
  EXPECT_EQ(list("getWithdrawals").at("withdrawals").at(0).at("status"), "rejected");
  EXPECT_DOUBLE_EQ(balance_of(counter_), 807.5) << "a rejected request gives the amount back";

  const auto business = list("getMyBusiness");
  EXPECT_EQ(business.at("total_my_business"), 1);
  const auto& day = business.at("my_business").at(0);
  EXPECT_EQ(day.at("bid_date"), today_);
  // The day shows what was staked and earned: commission stays 10 although 7.5 was converted, and
  // the win is 0 with no result declared.
  EXPECT_EQ(day.at("total_amount"), 200);
  EXPECT_EQ(day.at("total_win_amount"), 0);
  EXPECT_EQ(day.at("total_commission"), 10);
}

TEST_F(AccountApi, MobileUsersAreAddedEditedAdjustedAndRemoved) {
  const auto added = add_mobile_user("priya", 100);
  ASSERT_EQ(added.status, 200) << added.message();
  EXPECT_FALSE(added.message().empty());
  EXPECT_EQ(add_mobile_user("priya").status, 409) << "user names are unique";
  EXPECT_EQ(add_mobile_user("kalyan1").status, 409) << "not even a counter's name";
  EXPECT_DOUBLE_EQ(balance_of(counter_), 900) << "the opening balance comes from the counter";

  auto users = mobile_users();
  EXPECT_EQ(users.at("total_mobile_users"), 1);
  const auto& row = users.at("mobile_users").at(0);
  EXPECT_EQ(row.at("username"), "priya");
  EXPECT_EQ(row.at("name"), "priya name");
  EXPECT_EQ(row.at("balance"), 100);
  // Copied out as a number, since the manage calls below name the user by it.
  const auto id = row.at("id").get<std::int64_t>();
  const auto short_list = http().get("/api/counters/get_mobiles_users", {{"username", "kalyan1"}}, counter_.token);
  EXPECT_EQ(short_list.data().at("mobile_users").at(0).at("username"), "priya");

  // A debit moves points from the user to the counter: 100 becomes 50, and 900 becomes 950.
  EXPECT_EQ(
      manage("adjust_point", id, {{"mobile_user_name", "priya"}, {"type", "debit"}, {"amount", "50"}, {"remark", ""}})
          .status,
      200);
  // One point more than the 50 left, which tests the limit at its edge.
  EXPECT_EQ(
      manage("adjust_point", id, {{"mobile_user_name", "priya"}, {"type", "debit"}, {"amount", "51"}, {"remark", ""}})
          .status,
      422);
  EXPECT_EQ(
      manage("adjust_point", id, {{"mobile_user_name", "priya"}, {"type", "credit"}, {"amount", "20"}, {"remark", "x"}})
          .status,
      200);
  // 50 plus the 20 credited; the counter is back from 950 to 930.
  EXPECT_EQ(mobile_users().at("mobile_users").at(0).at("balance"), 70);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 930);

  // The name is sent empty, which leaves the id to say whose password changes.
  EXPECT_EQ(manage("edit_user", id, {{"mobile_user_name", ""}, {"password", "new pass"}}).status, 200);

  const auto stranger = add_counter("stranger", 0);
  EXPECT_EQ(manage("delete_user", id, {{"mobile_user_name", "priya"}}, &stranger).status, 404)
      << "another counter's user is not found";
  EXPECT_EQ(mobile_users().at("total_mobile_users"), 1);

  EXPECT_EQ(manage("delete_user", id, {{"mobile_user_name", "priya"}}).status, 200);
  EXPECT_EQ(mobile_users().at("total_mobile_users"), 0);
  // 930 plus the 70 the user still held.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000) << "a removed user's points return to the counter";
}

}  // namespace
}  // namespace vantoria::testing
