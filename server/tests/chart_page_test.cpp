// The public results chart at /chart, over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

// Drives the public chart over real HTTP and judges it by the HTML text it returns. Tests set up
// markets, draws and declared results through the server fixture's calls, get a page with fetch,
// and then look for exact fragments in it. The static helpers rebuild those fragments from the
// same market ids and dates, so the expected links, dates and clock labels follow the day the test
// runs on. Because matching is literal, a change to the page's tags, classes or attribute order
// has to be repeated here.
class ChartPage : public ServerFixture {
 protected:
  HttpReply fetch(const std::string& target = "/chart", http::verb method = http::verb::get,
                  const std::string& origin = "") {
    http::request<http::string_body> request{method, target, 11};
    // An empty origin means that no Origin header is sent at all, which is not the same request as
    // one with an empty header.
    if (!origin.empty()) request.set(http::field::origin, origin);
    // Before "::" the name http is looked up as a namespace, while http() here calls the fixture's
    // method, so the two can share a name.
    return http().send(std::move(request));
  }

  // A market's page, and the link to it from another page of the board.
  static std::string link_of(std::int64_t market_id) { return "?market=" + std::to_string(market_id); }
  static std::string page_of(std::int64_t market_id) { return "/chart" + link_of(market_id); }

  // "YYYY-MM-DD", `days` days before the date given.
  static std::string days_before(const std::string& date, int days) {
    // Takes its digits from fixed positions, so the date must be zero-padded: "2024-03-01" gives
    // 2024, 3 and 1.
    std::chrono::year_month_day day{std::chrono::year{std::stoi(date.substr(0, 4))},
                                    std::chrono::month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))},
                                    std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(8, 2)))}};
    // The subtraction is done on a plain count of days and converted back, which carries over
    // month ends and leap years: one day before 2024-03-01 is 2024-02-29.
    day = std::chrono::sys_days{day} - std::chrono::days{days};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
  }

  // "YYYY-MM-DD" as the page shows it.
  static std::string shown(const std::string& date) {
    return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
  }

  // The part of the page that belongs to one market.
  static std::string section_of(const std::string& html, std::int64_t market_id) {
    // Matches the whole opening tag with its closing quote, so market 1 is not taken for market
    // 12.
    const auto start = html.find("<section class=\"market\" id=\"market-" + std::to_string(market_id) + "\">");
    // A missing section gives an empty string, in which no fragment is found. Callers that expect
    // something to be absent must rule this out first.
    if (start == std::string::npos) return {};
    return html.substr(start, html.find("</section>", start) - start);
  }

  // "HH:mm:ss" as the page names a draw: "03:15 PM".
  static std::string clock_label(const std::string& time_of_day) {
    // Turns 24 hours into 12: "15:15:00" gives 15 % 12 = 3 and "03:15 PM", while hours 0 and 12
    // both leave 0 and are written as 12, AM and PM. Seconds are dropped, so "23:59:59" becomes
    // "11:59 PM".
    const int hour = std::stoi(time_of_day.substr(0, 2));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%s %s", hour % 12 == 0 ? 12 : hour % 12, time_of_day.substr(3, 2).c_str(),
                  hour < 12 ? "AM" : "PM");
    return text;
  }
};

TEST_F(ChartPage, ShowsEachMarketsResultsUnderItsOwnEscapedName) {
  const auto marked_up = add_market("<script>alert(1)</script> & \"Kalyan's\"", 0);
  const auto quiet = add_market("Quiet <b>Bazar</b>", 0);
  const auto milan = add_market("Milan Day", 0);
  // Made with a direct admin call because the reply's round_start and round_end are needed below,
  // besides the game_id.
  const auto earlier =
      admin("/admin/games", {{"market_id", marked_up}, {"start_offset_seconds", -1800}, {"end_offset_seconds", -900}});
  const auto later = add_draw(marked_up, -900, -600);
  add_draw(quiet, -1800, -900);
  // A single is the last digit of the sum of a triple's digits: 1+2+8 = 11 gives 1 and 3+5+9 = 17
  // gives 7, shown together as 17.
  declare(earlier.at("game_id"), "128", "359");  // singles 1 and 7
  declare(later, "140");                         // open half only: single 5
  declare(add_draw(milan, -1800, -900), "777", "000");

  // Each market has a page of its own; the board opens on the first.
  std::map<std::int64_t, std::string> pages;
  // Each page lists all three markets in its links, so the checks for raw markup are made on each
  // page, not just on the page of the market so named.
  for (const auto market : {marked_up, quiet, milan}) {
    const auto reply = fetch(page_of(market));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers[http::field::content_type], "text/html; charset=utf-8");
    pages[market] = reply.text;
    EXPECT_EQ(reply.text.find("<script"), std::string::npos) << "the market's markup must not reach the page";
    EXPECT_EQ(reply.text.find("<b>Bazar"), std::string::npos);
    // Every page leads to every market, the one shown marked.
    EXPECT_NE(reply.text.find("<a href=\"" + link_of(market) + "\" aria-current=\"page\">"), std::string::npos);
    // The fragment stops after the href's closing quote, so it matches both plain links and the
    // one carrying aria-current.
    for (const auto other : {marked_up, quiet, milan})
      EXPECT_NE(reply.text.find("<a href=\"" + link_of(other) + "\""), std::string::npos);
  }
  // Compares whole pages: without a market parameter the reply must equal, byte for byte, the page
  // of the market added first.
  EXPECT_EQ(fetch().text, pages[marked_up]);
  EXPECT_NE(pages[marked_up].find("<h2>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Kalyan&#39;s&quot;</h2>"),
            std::string::npos);
  EXPECT_NE(pages[quiet].find("<h2>Quiet &lt;b&gt;Bazar&lt;/b&gt;</h2>"), std::string::npos);

  // Needs this-> because the new variable already hides the method of the same name within its own
  // initializer.
  const auto today = this->today();
  const auto shown_date = shown(today);
  // With both halves declared, the middle span has class j and two digits. With the open half
  // alone it has class s and one digit, and no c span is expected.
  const std::string complete = R"(<span class="o">128</span><span class="j">17</span><span class="c">359</span>)";
  const std::string open_half = R"(<span class="o">140</span><span class="s">5</span>)";
  const std::string milan_result = R"(<span class="o">777</span><span class="j">10</span><span class="c">000</span>)";
  // A page covers 28 days with both ends counted, hence 27: a page ending on 28/03/2026 starts on
  // 01/03/2026.
  const std::string empty_line = "No results declared from " + shown(days_before(today, 27)) + " to " + shown_date;
  // A draw is named by its round end, as everywhere in the terminal.
  const auto named = [&](const char* time) {
    return "<small>" + clock_label(earlier.at(time)) + "</small>" + complete;
  };
  const struct {
    std::int64_t market;
    std::string fragment;
    bool shown;
  } cases[] = {
      {marked_up, complete, true},
      {marked_up, open_half, true},
      {marked_up, shown_date, true},
      {marked_up, milan_result, false},
      {marked_up, empty_line, false},
      {milan, milan_result, true},
      {milan, complete, false},
      {quiet, empty_line, true},
      {quiet, "<table>", false},
      {marked_up, named("round_end"), true},
      {marked_up, named("round_start"), false},
  };
  for (const auto& [market, fragment, shown] : cases) {
    const auto section = section_of(pages[market], market);
    // Stops here if the section is missing, since the rows that expect a fragment to be absent
    // would otherwise pass on an empty string.
    ASSERT_FALSE(section.empty()) << "market " << market << " has a section";
    EXPECT_EQ(section.find(fragment) != std::string::npos, shown) << "market " << market << ": " << fragment;
  }
  const auto section = section_of(pages[marked_up], marked_up);
  // Compares positions in the text. The table above has already shown that both fragments are
  // present, so neither position is npos.
  EXPECT_LT(section.find(complete), section.find(open_half)) << "draws of a date in order of round end";
}

TEST_F(ChartPage, PagesThroughTheWeeksOfOneMarketBackToItsFirstResult) {
  const auto market = add_market("Main Bazar", 0);
  // One draw serves all the dates, as each result is declared with a round_date of its own.
  const auto draw = add_draw(market, -1800, -900);
  const auto today = this->today();
  const auto declare_on = [&](int days_ago, const std::string& triple) {
    admin("/admin/results",
          {{"game_id", draw}, {"triple", triple}, {"triple2", "000"}, {"round_date", days_before(today, days_ago)}});
  };
  declare_on(0, "111");
  declare_on(27, "127");  // the oldest day of the first four weeks
  declare_on(28, "128");
  declare_on(60, "160");  // the first result of all
  // The newest page is linked without a date, so 0 days ago leaves out the "to" part. The
  // ampersand is written as &amp; because the link stands inside an HTML attribute.
  const auto link_to = [&](int days_ago) {
    return "<a href=\"" + link_of(market) + (days_ago ? "&amp;to=" + days_before(today, days_ago) : "") + "\">";
  };
  // A page ending N days ago covers N to N+27. With N = 28 that is 28 to 55, which holds only
  // "128", with links to 0 and 56. With N = 56 it holds the first result, at 60, so there is no
  // older link. With N = 10 it covers 10 to 37, and the newer link stops at today instead of 18
  // days ahead.
  const struct {
    std::string target;
    std::vector<std::string> results;
    std::optional<int> newer;  // days ago of the newer weeks' link, if there is one
    std::optional<int> older;
  } pages[] = {
      {page_of(market), {"111", "127"}, std::nullopt, 28},
      {page_of(market) + "&to=" + days_before(today, 28), {"128"}, 0, 56},
      {page_of(market) + "&to=" + days_before(today, 56), {"160"}, 28, std::nullopt},
      {page_of(market) + "&to=" + days_before(today, 10), {"127", "128"}, 0, 38},
      {page_of(market) + "&to=2999-01-01", {"111", "127"}, std::nullopt, 28},  // no later than today
  };
  for (const auto& [target, results, newer, older] : pages) {
    const auto reply = fetch(target);
    ASSERT_EQ(reply.status, 200) << target;
    for (const std::string triple : {"111", "127", "128", "160"}) {
      const bool listed = std::find(results.begin(), results.end(), triple) != results.end();
      EXPECT_EQ(reply.text.find("<span class=\"o\">" + triple + "</span>") != std::string::npos, listed)
          << target << ": " << triple;
    }
    EXPECT_EQ(reply.text.find("Newer weeks") != std::string::npos, newer.has_value()) << target;
    if (newer) {
      // The link and its label are searched as one string, so the right date under the wrong label
      // would fail.
      EXPECT_NE(reply.text.find(link_to(*newer) + "&laquo; Newer weeks"), std::string::npos) << target;
    }
    EXPECT_EQ(reply.text.find("Older weeks") != std::string::npos, older.has_value()) << target;
    if (older) {
      EXPECT_NE(reply.text.find(link_to(*older) + "Older weeks"), std::string::npos) << target;
    }
  }
}

TEST_F(ChartPage, RefusesWhatItCannotShow) {
  const auto market = add_market("Main Bazar", 0);
  // Percent-encodes even characters that need no encoding: "12" becomes "%31%32". The server must
  // decode the value before reading it as a number.
  const auto every_character_escaped = [](const std::string& text) {
    std::string escaped;
    // Unsigned, so that a byte above 127 still prints as two digits and fits the four-character
    // buffer with its percent sign and end mark.
    for (const unsigned char c : text) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      escaped += code;
    }
    return escaped;
  };
  // Values that cannot be read give 400, including an empty market and a number too large for 64
  // bits, while a well-formed id that no market has gives 404. An unknown parameter such as page
  // is ignored, and a date before any result still gets a page.
  const struct {
    std::string target;
    int status;
  } cases[] = {
      {"/chart?market=abc", 400},
      {"/chart?market=", 400},
      {"/chart?market=-1", 400},
      {"/chart?market=99999999999999999999", 400},
      {"/chart?to=2026-13-01", 400},
      {"/chart?to=yesterday", 400},
      {"/chart?market=%zz", 400},
      {"/chart?market=" + every_character_escaped(std::to_string(market)), 200},
      {"/chart?market=987654", 404},
      {"/chart?page=2", 200},
      {page_of(market) + "&to=2020-02-29", 200},
  };
  for (const auto& [target, status] : cases) {
    const auto reply = fetch(target);
    EXPECT_EQ(reply.status, status) << target;
    if (status != 200) {
      EXPECT_EQ(reply.headers[http::field::content_type], "text/plain; charset=utf-8") << target;
    }
  }
}

TEST_F(ChartPage, IsPublicButOnlyForReading) {
  add_market("Main Bazar", 0);
  // No login is made for any row. Reading works whatever the origin, and other methods get 405
  // even from the terminal's own origin, so the method alone decides.
  const struct {
    http::verb method;
    std::string origin;
    int status;
  } cases[] = {
      {http::verb::get, "", 200},
      {http::verb::get, "https://elsewhere.example", 200},  // framed or opened anywhere, no login
      {http::verb::get, kTerminalOrigin, 200},
      {http::verb::post, "", 405},
      {http::verb::delete_, kTerminalOrigin, 405},
  };
  for (const auto& [method, origin, status] : cases) {
    const auto reply = fetch("/chart", method, origin);
    EXPECT_EQ(reply.status, status) << method << " from '" << origin << "'";
    if (status == 200) {
      EXPECT_NE(reply.text.find("Main Bazar"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vantoria::testing
