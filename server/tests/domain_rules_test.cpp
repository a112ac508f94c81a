// The money, number, result, payout and schedule rules on their own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/bet_numbers.hpp"
#include "domain/calendar.hpp"
#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "domain/money.hpp"
#include "domain/payout.hpp"

namespace vantoria {
namespace {

// Runs fixed tables of inputs through the domain functions, with no store or server, and compares
// each outcome with an answer worked out by hand. Money is a whole number of paise, a hundred to
// the rupee, so sums stay exact. Input that breaks a rule gives an empty optional instead of an
// exception. The later tests build on the earlier parsers: make_draw_result supplies the results
// that winnings_for_draw pays on, and parse_time_of_day supplies the clock times for the draw
// checks.
TEST(Money, AmountsAreReadExactlyOrRefused) {
  struct Case {
    nlohmann::json input;
    std::optional<Paise> paise;
  };
  // Text must be a plain positive decimal with at most two places: "2.5" becomes 250, while "1e3",
  // " 5" and "5." are refused. A JSON number may carry binary noise, so 0.1 + 0.2 still gives 30,
  // but 1.0000000001 is refused, not rounded.
  const Case cases[] = {
      {"10", 1000},
      {"2.5", 250},
      {"0.01", 1},
      {"12.25", 1225},
      {10, 1000},
      {2.5, 250},
      {0.1 + 0.2, 30},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"12.345", std::nullopt},
      {"1e3", std::nullopt},
      {" 5", std::nullopt},
      {"5.", std::nullopt},
      {"", std::nullopt},
      {2.555, std::nullopt},
      {-1, std::nullopt},
      {"10000001", std::nullopt},
      {nlohmann::json::object(), std::nullopt},
      {true, std::nullopt},
      // Numbers are read as the decimals they were written as.
      {1e-9, std::nullopt},
      {0.001, std::nullopt},
      {1.0000000001, std::nullopt},
      {0.004999, std::nullopt},
      {0.01, 1},
      {100.0, 10000},
      {1e2, 10000},
      {99999.99, 9999999},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_amount(c.input), c.paise) << c.input.dump();
}

// Zero is a valid stake although parse_amount refuses it; negative stakes and fractions of a paisa
// are still refused.
TEST(Money, StakesMayBeZeroAndThePlayTotalRoundsToTenPaise) {
  EXPECT_EQ(parse_stake(0), Paise{0});
  EXPECT_EQ(parse_stake(0.0), Paise{0});
  EXPECT_EQ(parse_stake("0"), Paise{0});
  EXPECT_EQ(parse_stake(2.5), Paise{250});
  EXPECT_EQ(parse_stake(-1), std::nullopt);
  EXPECT_EQ(parse_stake("0.001"), std::nullopt);
  struct Case {
    Paise sum;
    std::size_t draws;
    Paise total;
  };
  // The sum is rounded to ten paise, halves upwards, before it is multiplied by the draws. So 1225
  // becomes 1230, and three draws cost 3690; multiplying first would give 3675 and then 3680.
  const Case cases[] = {{1250, 3, 3750}, {1225, 3, 3690}, {1224, 1, 1220}, {435, 1, 440},
                        {15, 3, 60},     {1000, 0, 0},    {0, 4, 0}};
  for (const auto& c : cases) EXPECT_EQ(play_total(c.sum, c.draws), c.total) << c.sum << " x " << c.draws;
}

// Comparing the dumped text, not the value, tells "10" from "10.0" and "2.5" from "2.50".
TEST(Money, AmountsAreWrittenWithoutTrailingZeros) {
  EXPECT_EQ(amount_json(1000).dump(), "10");
  EXPECT_EQ(amount_json(250).dump(), "2.5");
  EXPECT_EQ(amount_json(1225).dump(), "12.25");
  EXPECT_EQ(amount_json(0).dump(), "0");
}

// The length separates digit, jodi and pane, and repeated digits decide the kind of pane. Pane
// digits may not fall from left to right, with 0 ranking after 9: "190" and "550" pass, "012" and
// "821" do not.
TEST(BetNumbers, EveryKindIsRecognisedAndPanesMustBeInPaneOrder) {
  const std::pair<const char*, std::optional<BetKind>> cases[] = {
      {"5", BetKind::Digit},        {"0", BetKind::Digit},        {"07", BetKind::Jodi},
      {"99", BetKind::Jodi},        {"128", BetKind::SinglePane}, {"190", BetKind::SinglePane},
      {"113", BetKind::DoublePane}, {"100", BetKind::DoublePane}, {"550", BetKind::DoublePane},
      {"777", BetKind::TriplePane}, {"000", BetKind::TriplePane}, {"012", std::nullopt},
      {"821", std::nullopt},        {"1234", std::nullopt},       {"", std::nullopt},
      {"1a", std::nullopt},         {"-1", std::nullopt},
  };
  for (const auto& [number, kind] : cases) EXPECT_EQ(classify_bet_number(number), kind) << number;
}

TEST(DrawResults, OpenHalfLeavesJodiUndeclaredAndCloseHalfCompletesIt) {
  const auto open = make_draw_result("128", std::nullopt);
  ASSERT_TRUE(open);
  // A half's single is the last digit of its pane's digit sum: 1 + 2 + 8 = 11 gives "1".
  EXPECT_EQ(open->single, "1");
  // The text "-1" stands for a jodi that has to wait for the close half.
  EXPECT_EQ(open->jodi, "-1");
  EXPECT_FALSE(open->complete());

  const auto whole = make_draw_result("128", std::string("370"));
  ASSERT_TRUE(whole);
  // The close pane adds up to 3 + 7 + 0 = 10, so its single is "0" and follows the open single
  // "1".
  EXPECT_EQ(whole->jodi, "10");
  EXPECT_EQ(whole->triple2, "370");
  EXPECT_TRUE(whole->complete());

  // One bad half refuses the whole result: 821 breaks the pane order, and "12" is too short for a
  // pane even beside a valid open half.
  EXPECT_FALSE(make_draw_result("821", std::nullopt));
  EXPECT_FALSE(make_draw_result("128", std::string("12")));
}

TEST(Payouts, EachMatchPaysStakeTimesItsMultiplier) {
  // Open 128 (single 1), close 370 (single 0): jodi "10".
  const auto result = *make_draw_result("128", std::string("370"));
  struct Case {
    BetsMap bets;
    Paise win;
  };
  // Each bet is matched by its own number and the wins are added up; losing bets add nothing. The
  // last row wins three ways: 9000 + 45000 + 14000 = 68000 paise.
  const Case cases[] = {
      {{{"1", 1000}}, 1000 * 9},          // open single
      {{{"0", 1000}}, 1000 * 9},          // close single
      {{{"10", 1000}}, 1000 * 90},        // jodi
      {{{"01", 1000}}, 0},                // reversed jodi loses
      {{{"128", 250}}, 250 * 140},        // open single pane
      {{{"370", 1000}}, 1000 * 140},      // close single pane
      {{{"2", 1000}, {"129", 1000}}, 0},  // nothing matches
      {{{"1", 1000}, {"10", 500}, {"128", 100}}, 1000 * 9 + 500 * 90 + 100 * 140},
  };
  for (const auto& c : cases) EXPECT_EQ(winnings_for_draw(c.bets, result), c.win);

  // Panes with a repeated digit pay more: 280 times for a pair as in 112, 700 times for three
  // alike.
  const auto doubles = *make_draw_result("112", std::string("777"));
  EXPECT_EQ(winnings_for_draw({{"112", 100}}, doubles), 100 * 280);
  EXPECT_EQ(winnings_for_draw({{"777", 100}}, doubles), 100 * 700);
  // A pane drawn in both halves pays once for each half, so 100 paise win 56000.
  const auto same_pane_twice = *make_draw_result("112", std::string("112"));
  EXPECT_EQ(winnings_for_draw({{"112", 100}}, same_pane_twice), 2 * 100 * 280);
}

TEST(DrawSchedule, BetsCloseWhenTheBetLockBegins) {
  const Draw draw{1, 1, "10:00:00", "10:15:00", "n", "n"};
  const int ten_past = *parse_time_of_day("10:10:00");
  // The second argument is the lock in minutes before the end. At 10:10 a lock of 4 begins only at
  // 10:11, while a lock of 5 begins that very second and already refuses bets.
  EXPECT_TRUE(draw_accepts_bets(draw, 0, ten_past));
  EXPECT_TRUE(draw_accepts_bets(draw, 4, ten_past));
  EXPECT_FALSE(draw_accepts_bets(draw, 5, ten_past));
  EXPECT_TRUE(draw_accepts_bets(draw, 0, *parse_time_of_day("09:00:00")));  // upcoming draws take bets
  // The end time itself is outside the draw, even without a lock.
  EXPECT_FALSE(draw_accepts_bets(draw, 0, *parse_time_of_day("10:15:00")));
  EXPECT_TRUE(draw_has_ended(draw, *parse_time_of_day("10:15:00")));
  EXPECT_FALSE(draw_has_started(draw, *parse_time_of_day("09:59:59")));
}

TEST(DrawSchedule, JodiBetsCloseAtTheRoundEndOfAnOpeningDrawMarkedBO) {
  // The last two fields are m_type and o_type; only "b" and "o" together mark a draw.
  const Draw marked{1, 1, "10:00:00", "10:15:00", "b", "o"};
  const Draw plain{2, 1, "10:15:00", "10:30:00", "n", "n"};
  const struct {
    const char* what;
    std::vector<Draw> schedule;
    const char* now;
    bool closed;
  } cases[] = {
      {"before the cut-off", {marked, plain}, "10:14:59", false},
      {"at the cut-off", {marked, plain}, "10:15:00", true},
      {"later that day", {marked, plain}, "23:00:00", true},
      {"a marked draw that does not open the list", {plain, marked}, "23:00:00", false},
      {"only m_type b", {Draw{1, 1, "10:00:00", "10:15:00", "b", "n"}}, "23:00:00", false},
      {"only o_type o", {Draw{1, 1, "10:00:00", "10:15:00", "n", "o"}}, "23:00:00", false},
      {"no draws", {}, "23:00:00", false},
  };
  // Only the first draw in the list counts, and its end is already closed: 10:14:59 is open,
  // 10:15:00 is not. An empty list closes nothing.
  for (const auto& c : cases) EXPECT_EQ(jodi_bets_closed(c.schedule, *parse_time_of_day(c.now)), c.closed) << c.what;
}

TEST(DrawSchedule, TimesAndDatesAreReadStrictly) {
  EXPECT_EQ(parse_time_of_day("00:00:00"), 0);
  // Times are seconds since midnight, so the last valid one is 86,400 - 1.
  EXPECT_EQ(parse_time_of_day("23:59:59"), 86'399);
  for (const char* bad : {"24:00:00", "10:60:00", "1:00:00", "10-00-00", "aa:bb:cc", ""})
    EXPECT_FALSE(parse_time_of_day(bad)) << bad;
  EXPECT_EQ(format_time_of_day(3'725), "01:02:05");

  EXPECT_EQ(format_date(*parse_date("2024-02-29")), "2024-02-29");
  // Subtracting dates gives days; the leap day lies between these two, hence 2 and not 1.
  EXPECT_EQ(*parse_date("2024-03-01") - *parse_date("2024-02-28"), 2);
  // Beyond the shape, the day must exist: 2025 has no 29 February. Months need two digits and
  // years four.
  for (const char* bad : {"2025-02-29", "2024-13-01", "2024-1-01", "24-01-01", "2024/01/01"})
    EXPECT_FALSE(parse_date(bad)) << bad;
}

}  // namespace
}  // namespace vantoria
