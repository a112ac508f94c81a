// Markets, draws, placement, claims and the histories, over loopback.
#include <gtest/gtest.h>

#include <map>

#include "domain/calendar.hpp"
#include "domain/draw_schedule.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Takes a bet through its whole life over HTTP: markets and draws are listed, tickets placed,
// results declared, wins claimed and histories read. BettingApi prepares a fixed market with a
// past, a running and an upcoming draw, a second market, and a counter holding 1000; MobileTickets
// adds a user whose points come out of that counter. Money is checked from outside by reading
// balances, so a refusal that charged anyway would show. Order matters throughout: a ticket is
// placed before its draw is declared, and a claim made before the declaration pays nothing.
class BettingApi : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    // The number is the bet lock in minutes: betting on a draw closes that long before its end.
    // The last argument marks the fixed market, which the terminal gets as its default.
    fixed_market_ = add_market("Vantoria", 1, true);
    other_market_ = add_market("Lotus Day", 10);
    past_draw_ = add_draw(fixed_market_, -1800, -900);
    open_draw_ = add_draw(fixed_market_, -300, 600);
    // This draw has not begun, yet it can already be bet on; it is just absent from the result
    // history until it starts.
    next_draw_ = add_draw(fixed_market_, 600, 1500);
    counter_ = add_counter("thane1", 1000);
  }

  // The ticket id is passed as JSON because a claim may carry it as a number or as text, and the
  // tests send both. Claims that pay nothing also answer 200, so callers tell them apart by
  // win_amount and msg.
  nlohmann::json claim(const CounterLogin& counter, const nlohmann::json& ticket_id) {
    const auto reply = http().post("/api/counters/claimBet",
                                   {{"user_id", std::to_string(counter.id)}, {"ticket_id", ticket_id}}, counter.token);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data();
  }

  // An empty sub_user lists the counter's own tickets, and a mobile user's name lists that user's.
  // The query covers today on the fixed market alone, so tickets on other markets do not show.
  nlohmann::json bet_history(const CounterLogin& counter, const std::string& sub_user = "") {
    const auto date = today();
    const auto reply = http().post("/api/counters/getBetHistory",
                                   {{"page", 1},
                                    {"length", 8},
                                    {"user_id", std::to_string(counter.id)},
                                    {"sub_user", sub_user},
                                    {"username", counter.username},
                                    {"market_id", std::to_string(fixed_market_)},
                                    {"from_date", date},
                                    {"to_date", date}},
                                   counter.token);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data();
  }

  std::int64_t fixed_market_ = 0, other_market_ = 0;
  std::int64_t past_draw_ = 0, open_draw_ = 0, next_draw_ = 0;
  CounterLogin counter_;
};

TEST_F(BettingApi, DefaultMarketCarriesItsDrawsAndLatestResults) {
  // Declares the opening triple and leaves the closing one out, which the last check below depends
  // on.
  declare(past_draw_, "128");
  const auto reply = http().get("/api/counters/getDefautMarket", nlohmann::json::object(), counter_.token);
  ASSERT_EQ(reply.status, 200);
  const auto& data = reply.data();
  const auto& market = data.at("default_market").at(0);
  EXPECT_EQ(market.at("id"), fixed_market_);
  EXPECT_EQ(market.at("name"), "Vantoria");
  EXPECT_EQ(market.at("bet_lock_time"), 1);

  const auto& draws = data.at("default_game_list");
  // The ended draw stays in the list; the draws come in order of time, so index 1 is the running
  // one.
  ASSERT_EQ(draws.size(), 3u);
  for (const auto& draw : draws)
    for (const char* field : {"game_id", "round_start", "round_end", "m_type", "o_type"})
      EXPECT_TRUE(draw.contains(field));
  EXPECT_EQ(draws.at(1).at("game_id"), open_draw_);
  EXPECT_EQ(draws.at(1).at("round_start").get<std::string>().size(), 8u) << "HH:mm:ss";

  // Today's one ended draw, then the latest of yesterday's (the schedule is daily).
  const auto& latest = data.at("getLast4Result");
  // One draw of today plus the three of yesterday make exactly four. Draws without a result count
  // too, as nothing was declared for yesterday.
  ASSERT_EQ(latest.size(), 4u);
  EXPECT_EQ(latest.at(0).at("game_id"), past_draw_);
  EXPECT_EQ(latest.at(0).at("round_date"), today());
  EXPECT_NE(latest.at(1).at("round_date"), today());
  // Newest first: after today's ended draw comes the last draw of yesterday's schedule.
  EXPECT_EQ(latest.at(1).at("game_id"), next_draw_);
  EXPECT_EQ(latest.at(0).at("result").at("triple"), "128");
  EXPECT_EQ(latest.at(0).at("result").at("jodi"), "-1") << "only the open half is declared";
}

TEST_F(BettingApi, MarketListsGameListsResultsAndMessages) {
  // The id and the username must be those of the token's owner; naming another counter is answered
  // with 403.
  const auto identity = nlohmann::json{{"id", std::to_string(counter_.id)}, {"username", counter_.username}};
  const auto markets = http().get("/api/counters/getMarkets", identity, counter_.token).data().at("getMarkets");
  ASSERT_EQ(markets.size(), 1u) << "the default market has its own button";
  EXPECT_EQ(markets.at(0).at("market_id"), other_market_);
  EXPECT_EQ(markets.at(0).at("market_name"), "Lotus Day");
  EXPECT_EQ(markets.at(0).at("bet_lock_time"), 10);

  // This list includes the fixed market and puts it first.
  const auto all = http().get("/api/counters/getMarketsAll", identity, counter_.token).data().at("getMarkets");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at(0).at("is_fixed"), 1);
  EXPECT_EQ(all.at(1).at("is_fixed"), 0);
  EXPECT_EQ(all.at(1).at("market_name"), "Lotus Day");

  // Ended a minute ago, so it already belongs to the latest results. The two letters come back as
  // m_type and o_type.
  const auto lotus_draw = add_draw(other_market_, -600, -60, "b", "o");
  declare(lotus_draw, "370", "128");
  const auto games =
      http()
          .get("/api/counters/getGameList/" + std::to_string(other_market_), nlohmann::json::object(), counter_.token)
          .data();
  ASSERT_EQ(games.at("getGameList").size(), 1u);
  EXPECT_EQ(games.at("getGameList").at(0).at("m_type"), "b");
  EXPECT_EQ(games.at("getGameList").at(0).at("o_type"), "o");
  // 3+7+0 = 10 gives 0 and 1+2+8 = 11 gives 1. The jodi is text, so its leading zero survives.
  EXPECT_EQ(games.at("getLast4Result").at(0).at("result").at("jodi"), "01");

  const auto last =
      http()
          .post("/api/counters/getLast4Result", {{"market_id", std::to_string(other_market_)}}, counter_.token)
          .data()
          .at("getLast4Result");
  // The look-back stops at yesterday: one daily draw gives two rows, not four.
  ASSERT_EQ(last.size(), 2u) << "today's and yesterday's";
  EXPECT_TRUE(last.at(0).contains("round_start"));
  // An undeclared draw carries a null result; the field is not left out.
  EXPECT_TRUE(last.at(1).at("result").is_null());
  EXPECT_EQ(last.at(0).at("result").at("triple2"), "128");

  admin("/admin/messages", {{"message", "Diwali bonus tonight"}});
  const auto box = http().get("/api/counters/get_message_box", nlohmann::json::object(), counter_.token).data();
  EXPECT_EQ(box.at("message_box").at(0).at("message"), "Diwali bonus tonight");
}

TEST_F(BettingApi, PlacedTicketIsDebitedListedAndClaimedOnce) {
  // 10 + 20 + 2.5 = 32.5 on two draws, 65 in all.
  const auto placed = place(counter_, fixed_market_, {open_draw_, next_draw_}, {{"5", 10}, {"128", 20}, {"10", 2.5}});
  ASSERT_EQ(placed.status, 200) << placed.message();
  EXPECT_TRUE(placed.body.at("success").get<bool>());
  // A refused bet also answers with HTTP 200, so the success flag and the status text are what
  // prove the sale.
  EXPECT_EQ(placed.data().at("status"), "success");
  const auto ticket_id = placed.data().at("ticket_id");
  ASSERT_TRUE(ticket_id.is_number_integer());
  EXPECT_EQ(std::to_string(ticket_id.get<std::int64_t>()).size(), 12u);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 65);

  const auto history = bet_history(counter_);
  EXPECT_EQ(history.at("total_bet_history"), 1);
  const auto& row = history.at("bet_history").at(0);
  EXPECT_EQ(row.at("ticket_id"), ticket_id);
  EXPECT_EQ(row.at("username"), "thane1");
  EXPECT_EQ(row.at("amount"), 65);
  // The stakes are listed per draw, while the amount above is the total over both draws. JSON
  // objects compare by key, so the order written here does not matter.
  EXPECT_EQ(row.at("place"), (nlohmann::json{{"10", 2.5}, {"128", 20}, {"5", 10}}));
  EXPECT_EQ(row.at("win_amount"), 0);
  EXPECT_TRUE(row.at("result").is_null());
  EXPECT_EQ(row.at("bid_date_time").get<std::string>().size(), 25u) << "ISO 8601 with offset";

  // Claiming before any result pays nothing and must not settle the ticket, since the same ticket
  // is paid further down.
  const auto too_early = claim(counter_, std::to_string(ticket_id.get<std::int64_t>()));
  EXPECT_EQ(too_early.at("win_amount"), 0);
  EXPECT_FALSE(too_early.at("msg").get<std::string>().empty());

  declare(open_draw_, "128", "370");  // jodi 10
  declare(next_draw_, "569", "145");  // jodi 00
  // Neither draw brings up the single 5: the singles are 1 and 0, then 0 and 0. The wins are 20 x
  // 140 = 2800 and 2.5 x 90 = 225, together 3025.
  const auto win = claim(counter_, std::to_string(ticket_id.get<std::int64_t>()));
  EXPECT_EQ(win.at("win_amount"), 20 * 140 + 2.5 * 90) << "pane and jodi of the first draw";
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 65 + 2800 + 225);
  const auto total =
      http().post("/api/counters/get_total_claim", {{"user_id", std::to_string(counter_.id)}}, counter_.token).data();
  EXPECT_EQ(total.at("total_claim"), 3025);

  // Sent as a number this time. A second claim answers with a message and leaves the balance
  // alone.
  const auto again = claim(counter_, ticket_id);
  EXPECT_EQ(again.at("win_amount"), 0);
  EXPECT_FALSE(again.at("msg").get<std::string>().empty());
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 65 + 3025);

  const auto after = bet_history(counter_).at("bet_history").at(0);
  EXPECT_EQ(after.at("win_amount"), 3025);
  EXPECT_EQ(after.at("round_end"), after.at("draws").at(1).at("round_end")) << "named by its last draw";
  // The result shown is the last draw's as well, although the winnings came from the first.
  EXPECT_EQ(after.at("result").at("triple"), "569");

  // An unknown ticket is answered like one that pays nothing, not with an error status; claim()
  // itself checks for the 200.
  const auto unknown = claim(counter_, "999999999999");
  EXPECT_EQ(unknown.at("win_amount"), 0);
  EXPECT_FALSE(unknown.at("msg").get<std::string>().empty());
}

TEST_F(BettingApi, ASettledTicketClaimedAgainIsAnsweredWithWhatItPaidAndWhen) {
  const auto winner = place(counter_, fixed_market_, {open_draw_}, {{"128", 10}}).data().at("ticket_id");
  // The result below gives the singles 1 and 0, so a 7 wins nothing.
  const auto loser = place(counter_, fixed_market_, {open_draw_}, {{"7", 10}}).data().at("ticket_id");
  declare(open_draw_, "128", "370");
  const struct {
    const char* what;
    // Kept as the JSON number that the placement returned.
    nlohmann::json ticket;
    int paid;
    std::string sentence;  // up to the moment
  } cases[] = {
      {"a win", winner, 1400, "This ticket was already paid: Rs. 1400 on "},
      {"no win", loser, 0, "This ticket was already settled, with no win, on "},
  };
  for (const auto& c : cases) {
    // The first claim settles the ticket, whether it wins or not; the second is the one under
    // test.
    claim(counter_, c.ticket);
    const auto again = claim(counter_, c.ticket);
    EXPECT_EQ(again.at("win_amount"), 0) << c.what << ": nothing more to pay";
    // paid_amount recalls what the earlier claim paid, while win_amount is what this one pays,
    // which is 0 even for the winner.
    EXPECT_EQ(again.at("paid_amount"), c.paid) << c.what;
    const auto paid_at = again.at("paid_at").get<std::string>();
    // Fatal, because the substr calls below throw when the text is shorter than their start
    // position.
    ASSERT_EQ(paid_at.size(), 19u) << c.what << ": YYYY-MM-DD HH:mm:ss";
    EXPECT_EQ(paid_at.substr(0, 10), today()) << c.what;
    // The sentence writes the day first: 2026-03-09 becomes 09/03/2026. The time starts at
    // position 11, after the date and one separator.
    const auto day_first = paid_at.substr(8, 2) + "/" + paid_at.substr(5, 2) + "/" + paid_at.substr(0, 4);
    EXPECT_EQ(again.at("msg"), c.sentence + day_first + " at " + paid_at.substr(11) + ".") << c.what;
  }
  // Two stakes of 10 went out and 1400 came back once, although each ticket was claimed twice.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 20 + 1400);
}

TEST_F(BettingApi, PlacementTakesThePlayTotalAsTheTerminalCountsItAndZeroStakes) {
  // 12.25 on two draws: the terminal shows 12.3 x 2.
  EXPECT_FALSE(place(counter_, fixed_market_, {open_draw_, next_draw_}, {{"5", 12.25}}, std::string("24.5"))
                   .body.at("success")
                   .get<bool>());
  // The stakes of one draw are rounded to one decimal before being multiplied by the draws: 12.25
  // becomes 12.3, and 2 x 12.3 = 24.6. The plain product 24.5 is refused above, and 24.6 is also
  // what the balance pays.
  const auto rounded = place(counter_, fixed_market_, {open_draw_, next_draw_}, {{"5", 12.25}}, std::string("24.6"));
  EXPECT_TRUE(rounded.body.at("success").get<bool>()) << rounded.message();
  // A motor priced at nothing lists its panes at 0.
  const auto zero = place(counter_, fixed_market_, {open_draw_}, {{"5", 10}, {"123", 0}}, std::string("10"));
  // A zero stake is accepted beside a real one and adds nothing to the total of 10.
  EXPECT_TRUE(zero.body.at("success").get<bool>()) << zero.message();
  // The refused 24.5 must not appear here; the two accepted tickets took 34.6.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 24.6 - 10);
}

TEST_F(BettingApi, PlacementRefusalsSayWhyAndChargeNothing) {
  const auto locked_market = add_market("Lock Ten", 10);
  // 300 seconds are left, and the lock covers the last 600.
  const auto locked_draw = add_draw(locked_market, -60, 300);  // ends inside its 10-minute lock
  // Open for another 50 minutes, well clear of its market's lock, so what is left to refuse is
  // that it belongs to a different market.
  const auto other_draw = add_draw(other_market_, -60, 3000);
  // The amount is the total sent along with the bets; nullopt leaves it to place(), and a text
  // sends exactly that total.
  struct Case {
    const char* what;
    std::int64_t market;
    std::vector<std::int64_t> draws;
    nlohmann::json bets;
    std::optional<std::string> amount;
  };
  // Each row departs from an acceptable ticket in one way. For the mismatch, 10 on two draws costs
  // 20, not the 10 sent; for the balance, 1000.5 is just over the 1000 held.
  const Case cases[] = {
      {"closed draw", fixed_market_, {past_draw_}, {{"5", 10}}, std::nullopt},
      {"closed among open", fixed_market_, {open_draw_, past_draw_}, {{"5", 10}}, std::nullopt},
      {"inside the bet lock", locked_market, {locked_draw}, {{"5", 10}}, std::nullopt},
      {"draw of another market", fixed_market_, {other_draw}, {{"5", 10}}, std::nullopt},
      {"amount mismatch", fixed_market_, {open_draw_, next_draw_}, {{"5", 10}}, std::string("10")},
      {"insufficient balance", fixed_market_, {open_draw_}, {{"5", 1000.5}}, std::nullopt},
      {"no draws", fixed_market_, {}, {{"5", 10}}, std::string("10")},
      {"no bets", fixed_market_, {open_draw_}, nlohmann::json::object(), std::string("10")},
      {"same draw twice", fixed_market_, {open_draw_, open_draw_}, {{"5", 10}}, std::nullopt},
      {"unknown market", 999, {open_draw_}, {{"5", 10}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto reply = place(counter_, c.market, c.draws, c.bets, c.amount);
    // The counter's endpoint reports a refusal inside a 200 reply, through the flag and the
    // message, whereas the admin endpoint for mobile tickets uses 4xx statuses.
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_FALSE(reply.body.at("success").get<bool>()) << c.what;
    EXPECT_NE(reply.data().at("status"), "success") << c.what;
    EXPECT_FALSE(reply.data().at("msg").get<std::string>().empty()) << c.what;
    EXPECT_FALSE(reply.data().contains("ticket_id")) << c.what;
  }
  // Checked once after the loop: a charge in any of the cases would show here.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000);
  EXPECT_EQ(bet_history(counter_).at("total_bet_history"), 0);
}

TEST_F(BettingApi, JodiBetsCloseForTheDayAtTheMarketsJodiCutOff) {
  // The opening draw of each market's list is marked "b"/"o": its round end is the cut-off.
  const auto passed_market = add_market("Kalyan Cut", 1);
  // This round ended a minute ago, so the market's jodi cut-off has passed for today.
  add_draw(passed_market, -1800, -60, "b", "o");
  // Still open for 15 minutes, so a refusal on this draw comes from the cut-off and not from the
  // draw having closed.
  const auto after_cut_off = add_draw(passed_market, -60, 900);
  const auto ahead_market = add_market("Morning Cut", 1);
  // The cut-off draw itself, with ten minutes to go, so jodis are still taken on it.
  const auto before_cut_off = add_draw(ahead_market, -300, 600, "b", "o");
  // A jodi is a two-digit number, "00" included. One jodi among other bets gets the whole ticket
  // refused, not just that bet.
  const struct {
    const char* what;
    std::int64_t market, draw;
    nlohmann::json bets;
    bool accepted;
  } cases[] = {
      {"a jodi before the cut-off", ahead_market, before_cut_off, {{"10", 5}}, true},
      {"a jodi after it", passed_market, after_cut_off, {{"10", 5}}, false},
      {"a jodi among digits and panes after it",
       passed_market,
       after_cut_off,
       {{"5", 5}, {"00", 5}, {"128", 5}},
       false},
      {"digits and panes after it", passed_market, after_cut_off, {{"5", 5}, {"128", 5}}, true},
  };
  double spent = 0;
  for (const auto& c : cases) {
    const auto reply = place(counter_, c.market, {c.draw}, c.bets);
    EXPECT_EQ(reply.body.at("success").get<bool>(), c.accepted) << c.what << ": " << reply.message();
    // Each number carries 5 on a single draw, so the ticket costs 5 times its count of numbers: 5
    // for the lone jodi and 10 for the digit with the pane.
    if (c.accepted) spent += c.bets.size() * 5;
    else EXPECT_EQ(reply.data().at("msg"), "Jodi bets are closed for this market today.") << c.what;
  }
  // 1000 - 15 = 985; the two refused tickets cost nothing.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - spent);
}

TEST_F(BettingApi, ACounterNeverReachesAnotherCountersTicketsOrData) {
  const auto ticket = place(counter_, fixed_market_, {open_draw_}, {{"128", 10}}).data().at("ticket_id");
  // Makes the ticket a winner before anybody claims it, so a claim wrongly let through would pay
  // 1400.
  declare(open_draw_, "128", "370");
  const auto intruder = add_counter("intruder", 50);

  // claim() expects a 200, so another counter's ticket is answered like an unknown one and not
  // with a 403.
  const auto stolen = claim(intruder, ticket);
  EXPECT_EQ(stolen.at("win_amount"), 0) << "someone else's ticket is unknown to this counter";
  EXPECT_DOUBLE_EQ(balance_of(intruder), 50);
  EXPECT_EQ(bet_history(intruder).at("total_bet_history"), 0);
  // Asking for thane1 as a sub-user finds nothing either, although thane1 has a ticket on this
  // market today.
  EXPECT_EQ(bet_history(intruder, "thane1").at("total_bet_history"), 0);

  // Naming the other counter in the body is refused, not obeyed.
  const auto other_id = nlohmann::json{{"user_id", std::to_string(counter_.id)}};
  // 403 and not 401: the token is valid, but it belongs to someone else than the id in the body.
  EXPECT_EQ(http().post("/api/counters/get_balance", other_id, intruder.token).status, 403);
  // The id goes as a number here and as text above; both forms are compared with the token's
  // owner.
  EXPECT_EQ(
      http().post("/api/counters/claimBet", {{"user_id", counter_.id}, {"ticket_id", ticket}}, intruder.token).status,
      403);
  EXPECT_EQ(http()
                .get("/api/counters/getMarkets", {{"id", std::to_string(counter_.id)}, {"username", "thane1"}},
                     intruder.token)
                .status,
            403);
  // Shows that the intruder's own name gets past the identity check. Refused bets answer 200 too,
  // so this says nothing about whether the bet was taken.
  EXPECT_EQ(place(intruder, fixed_market_, {open_draw_}, {{"5", 1}}).status, 200);
  // Written out by hand so that the body can carry thane1's name under the intruder's token.
  const auto impersonated = http().post("/api/counters/bidPlaced/",
                                        {{"username", "thane1"},
                                         {"market_id", std::to_string(fixed_market_)},
                                         {"game_ids", {open_draw_}},
                                         {"amount", "1"},
                                         {"place", {{"5", 1}}}},
                                        intruder.token);
  EXPECT_EQ(impersonated.status, 403);

  // The attempts above must not have settled the ticket: 10 x 140 is still there to be paid.
  EXPECT_EQ(claim(counter_, ticket).at("win_amount"), 1400) << "the owner still can";
}

TEST_F(BettingApi, ResultHistoryListsEveryBegunDrawOfTheRange) {
  // Declares the ended draw and leaves the running one without a result, so that both kinds of row
  // appear.
  declare(past_draw_, "128", "370");
  const auto date = today();
  const auto reply = http().post("/api/counters/getResultHistory",
                                 {{"page", 1},
                                  {"length", 8},
                                  {"market_id", std::to_string(fixed_market_)},
                                  {"from_date", date},
                                  {"to_date", date},
                                  {"sub_user", ""}},
                                 counter_.token);
  ASSERT_EQ(reply.status, 200);
  const auto& rows = reply.data().at("result_history");
  EXPECT_EQ(reply.data().at("total"), 2) << "the upcoming draw is not listed yet";
  ASSERT_EQ(rows.size(), 2u);
  // Newest first. A running draw is listed as soon as it has begun, with a null result until one
  // is declared.
  EXPECT_EQ(rows.at(0).at("game_id"), open_draw_);
  EXPECT_TRUE(rows.at(0).at("result").is_null());
  EXPECT_EQ(rows.at(1).at("round_date"), date);
  EXPECT_EQ(rows.at(1).at("result").at("jodi"), "10");
  EXPECT_TRUE(rows.at(1).contains("round_start"));
}

// The operator's mobile app places tickets for mobile users through the
// admin interface: paid from the user's balance, listed under the user's
// name in the counter's records, won back to the user.
class MobileTickets : public BettingApi {
 protected:
  // Builds on BettingApi's world. The user's 100 opening points are taken from thane1, whose
  // balance is 900 from here on.
  void SetUp() override {
    BettingApi::SetUp();
    ASSERT_EQ(http()
                  .post("/api/counters/addUser",
                        {{"username", "ravi"},
                         {"name", "Ravi"},
                         {"password", "pw"},
                         {"reffered_by", "thane1"},
                         {"initialBalance", 100}},
                        counter_.token)
                  .status,
              200);
  }

  // Reads the balance from the counter's own list of users. Taking the first entry works because
  // ravi is the counter's one mobile user in these tests.
  double ravi_balance() {
    const auto users = http().get("/api/counters/get_mobiles_users", {{"username", "thane1"}}, counter_.token).data();
    return users.at("mobile_users").at(0).at("balance").get<double>();
  }

  // Leaves the amount out, which the admin endpoint allows; a test that needs a particular total
  // adds it.
  nlohmann::json ticket(std::int64_t draw, nlohmann::json bets) {
    return {{"username", "ravi"}, {"market_id", fixed_market_}, {"game_ids", {draw}}, {"place", std::move(bets)}};
  }

  // The day's total, so it covers all the commission the counter has earned in the test so far.
  double commission() {
    return http()
        .post("/api/counters/getCommissionHistory",
              {{"page", 1}, {"length", 12}, {"from_date", today()}, {"to_date", today()}}, counter_.token)
        .data()
        .at("total_commission")
        .get<double>();
  }
};

TEST_F(MobileTickets, AreStakedAndWonByTheMobileUser) {
  // 10 + 5 on one draw, 15 in all.
  const auto body = ticket(open_draw_, {{"5", 10}, {"128", 5}});
  EXPECT_EQ(http().post("/admin/mobile_tickets", body).status, 401) << "no admin token";
  EXPECT_EQ(http().post("/admin/mobile_tickets", body, counter_.token).status, 401)
      << "a counter's token is no admin's";
  EXPECT_DOUBLE_EQ(ravi_balance(), 100);

  const auto placed = admin("/admin/mobile_tickets", body);
  const auto ticket_id = placed.at("ticket_id");
  EXPECT_EQ(placed.at("amount"), 15);
  // The balance in the reply is the user's after the sale: 100 - 15.
  EXPECT_EQ(placed.at("balance"), 85);
  EXPECT_DOUBLE_EQ(ravi_balance(), 85);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 900) << "only the user's opening points left the counter";
  // 0.75 is 5 percent of the 15 staked.
  EXPECT_DOUBLE_EQ(commission(), 0.75) << "the counter earns on its users' play";

  const auto mine = bet_history(counter_);
  EXPECT_EQ(mine.at("total_bet_history"), 0) << "\"You\" lists the counter's own tickets";
  // The ticket is found under the user's name, though the counter asks with its own token.
  const auto ravis = bet_history(counter_, "ravi");
  ASSERT_EQ(ravis.at("total_bet_history"), 1);
  EXPECT_EQ(ravis.at("bet_history").at(0).at("ticket_id"), ticket_id);
  EXPECT_EQ(ravis.at("bet_history").at(0).at("username"), "ravi");

  declare(open_draw_, "128", "560");  // the open pane 128 wins 5 x 140
  // The 5 loses, as 128 and 560 both give the single 1. The counter makes the claim, and the 700
  // goes on top of the user's 85.
  EXPECT_EQ(claim(counter_, ticket_id).at("win_amount"), 700);
  EXPECT_DOUBLE_EQ(ravi_balance(), 785) << "the winnings go to whoever staked";
  EXPECT_DOUBLE_EQ(balance_of(counter_), 900);
  const auto total =
      http().post("/api/counters/get_total_claim", {{"user_id", std::to_string(counter_.id)}}, counter_.token).data();
  EXPECT_EQ(total.at("total_claim"), 0) << "nothing was paid out at the counter";
}

TEST_F(MobileTickets, RefusalsSayWhyAndChargeNothing) {
  // The statuses differ by cause: 404 when no such mobile user exists, 422 when a well-formed
  // ticket breaks a betting rule, 400 when the request itself is malformed.
  const struct {
    const char* what;
    nlohmann::json body;
    int status;
  } cases[] = {
      {"unknown user",
       [&] {
         // The lambda is called on the spot, so the table can hold an acceptable body with a
         // single field changed.
         auto b = ticket(open_draw_, {{"5", 10}});
         b["username"] = "nobody";
         return b;
       }(),
       404},
      {"a counter is no mobile user",
       [&] {
         // thane1 does exist, but as a counter; the name is looked up among mobile users alone.
         auto b = ticket(open_draw_, {{"5", 10}});
         b["username"] = "thane1";
         return b;
       }(),
       404},
      {"closed draw", ticket(past_draw_, {{"5", 10}}), 422},
      {"more than the user holds", ticket(open_draw_, {{"5", 100.5}}), 422},
      {"amount mismatch",
       [&] {
         // The stakes come to 10, so a total of 20 does not match.
         auto b = ticket(open_draw_, {{"5", 10}});
         b["amount"] = "20";
         return b;
       }(),
       422},
      {"not a bet number", ticket(open_draw_, {{"12345", 10}}), 400},
      {"nothing staked", ticket(open_draw_, {{"5", 0}}), 400},
      {"no username",
       [&] {
         auto b = ticket(open_draw_, {{"5", 10}});
         b.erase("username");
         return b;
       }(),
       400},
  };
  for (const auto& c : cases) {
    const auto reply = http().post("/admin/mobile_tickets", c.body, kAdminToken);
    // Unlike the counter's endpoint, this one puts the refusal in the HTTP status, with the reason
    // in the message.
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.message();
    EXPECT_FALSE(reply.message().empty()) << c.what;
  }
  EXPECT_DOUBLE_EQ(ravi_balance(), 100);
  // Besides keeping the balance, a refusal leaves no ticket behind in the user's history.
  EXPECT_EQ(bet_history(counter_, "ravi").at("total_bet_history"), 0);
}

// A result declared while the draw still takes bets here (on an instance
// whose clock runs ahead; the fixture's clock goes back after `declare`)
// closes the draw, at the counter and from the mobile app alike; a result
// of another day does not.
TEST_F(MobileTickets, ADrawWithADeclaredResultTakesNoBets) {
  declare(open_draw_, "113");         // the open half only
  declare(next_draw_, "128", "370");  // the whole result
  // Given a result for yesterday alone, so it has to stay open: the same draw id stands for a new
  // round each day.
  const auto later_draw = add_draw(fixed_market_, 1500, 2400);
  admin("/admin/results",
        {{"game_id", later_draw}, {"triple", "113"}, {"round_date", format_date(*parse_date(today()) - 1)}});
  // The refusal names a draw by the end of its round, so the expected sentence is built from the
  // schedule that the terminal receives.
  const auto schedule = http().get("/api/counters/getDefautMarket", nlohmann::json::object(), counter_.token).data();
  std::map<std::int64_t, std::string> round_end;
  for (const auto& draw : schedule.at("default_game_list"))
    round_end[draw.at("game_id").get<std::int64_t>()] = draw.at("round_end").get<std::string>();
  // Used for both the counter and the mobile app, which must give the same sentence.
  const auto closed = [&](std::int64_t draw) {
    // The draw named as the terminal's list names it.
    return "Betting is closed for the draw ending " + format_clock_time(round_end.at(draw)) +
           ": its result is declared";
  };

  // "declared" is the draw that the message has to name. In the last row that is the second of the
  // list, not the first.
  const struct {
    const char* what;
    std::vector<std::int64_t> draws;
    std::int64_t declared;
  } cases[] = {
      {"open half declared", {open_draw_}, open_draw_},
      {"whole result declared", {next_draw_}, next_draw_},
      {"one declared draw among open ones", {later_draw, open_draw_}, open_draw_},
  };
  for (const auto& c : cases) {
    const auto counter = place(counter_, fixed_market_, c.draws, {{"113", 10}});
    EXPECT_FALSE(counter.body.at("success").get<bool>()) << c.what;
    EXPECT_EQ(counter.data().at("msg"), closed(c.declared)) << c.what;
    // ticket() takes one draw, so the full list is put in afterwards.
    auto body = ticket(c.draws.front(), {{"113", 10}});
    body["game_ids"] = c.draws;
    const auto mobile = http().post("/admin/mobile_tickets", body, kAdminToken);
    EXPECT_EQ(mobile.status, 422) << c.what;
    EXPECT_EQ(mobile.message(), closed(c.declared)) << c.what;
  }
  // Still the 900 left after ravi's opening points: the refused tickets cost neither side
  // anything.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 900);
  EXPECT_DOUBLE_EQ(ravi_balance(), 100);

  const auto placed = place(counter_, fixed_market_, {later_draw}, {{"113", 10}});
  EXPECT_TRUE(placed.body.at("success").get<bool>()) << "yesterday's result: " << placed.message();
}

TEST_F(BettingApi, RestartKeepsBalancesAndTickets) {
  const auto ticket = place(counter_, fixed_market_, {open_draw_}, {{"5", 10}}).data().at("ticket_id");
  // The user starts with nothing, so the 40 read after the restart can come from the transfer
  // alone.
  const auto mobile = http().post(
      "/api/counters/addUser",
      {{"username", "kid1"}, {"name", "Kid"}, {"password", "pw"}, {"reffered_by", "thane1"}, {"initialBalance", 0}},
      counter_.token);
  ASSERT_EQ(mobile.status, 200);
  ASSERT_EQ(http()
                .post("/api/counters/sendTransferPoint",
                      {{"username", "thane1"},
                       {"user_id", std::to_string(counter_.id)},
                       {"transferTo", "kid1"},
                       {"amount", "40"},
                       {"remarks", ""}},
                      counter_.token)
                .status,
            200);

  // What the server held in memory is gone after this, so the checks below read what had been
  // stored.
  stop_server();
  start_server();
  // 1000 less the stake of 10 and the transfer of 40 leaves 950.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 1000 - 10 - 40) << "the token survives the restart too";
  EXPECT_EQ(bet_history(counter_).at("bet_history").at(0).at("ticket_id"), ticket);
  const auto users = http().get("/api/counters/get_mobiles_users", {{"username", "thane1"}}, counter_.token).data();
  EXPECT_EQ(users.at("mobile_users").at(0).at("balance"), 40);
  declare(open_draw_, "235", "450");  // single 0, close single 9
  // The ticket sold before the restart can still be claimed; its 5 matches neither the 0 nor the
  // 9.
  EXPECT_EQ(claim(counter_, ticket).at("win_amount"), 0);
}

}  // namespace
}  // namespace vantoria::testing
