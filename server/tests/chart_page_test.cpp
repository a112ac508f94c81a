// The public results chart at /chart, over loopback.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

class ChartPage : public ServerFixture {
 protected:
  HttpReply fetch(http::verb method = http::verb::get, const std::string& origin = "") {
    http::request<http::string_body> request{method, "/chart", 11};
    if (!origin.empty()) request.set(http::field::origin, origin);
    return http().send(std::move(request));
  }

  // The part of the page that belongs to one market.
  static std::string section_of(const std::string& html, std::int64_t market_id) {
    const auto start = html.find("<section class=\"market\" id=\"market-" + std::to_string(market_id) + "\">");
    if (start == std::string::npos) return {};
    return html.substr(start, html.find("</section>", start) - start);
  }

  // "HH:mm:ss" as the page names a draw: "03:15 PM".
  static std::string clock_label(const std::string& time_of_day) {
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
  const auto earlier =
      admin("/admin/games", {{"market_id", marked_up}, {"start_offset_seconds", -1800}, {"end_offset_seconds", -900}});
  const auto later = add_draw(marked_up, -900, -600);
  add_draw(quiet, -1800, -900);
  declare(earlier.at("game_id"), "128", "359");  // singles 1 and 7
  declare(later, "140");                         // open half only: single 5
  declare(add_draw(milan, -1800, -900), "777", "000");

  const auto reply = fetch();
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.headers[http::field::content_type], "text/html; charset=utf-8");
  const auto& html = reply.text;
  EXPECT_EQ(html.find("<script"), std::string::npos) << "the market's markup must not reach the page";
  EXPECT_EQ(html.find("<b>Bazar"), std::string::npos);
  EXPECT_NE(html.find("<h2>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Kalyan&#39;s&quot;</h2>"),
            std::string::npos);
  EXPECT_NE(html.find("<h2>Quiet &lt;b&gt;Bazar&lt;/b&gt;</h2>"), std::string::npos);

  const auto today = this->today();
  const auto shown_date = today.substr(8, 2) + "/" + today.substr(5, 2) + "/" + today.substr(0, 4);
  const std::string complete = R"(<span class="o">128</span><span class="j">17</span><span class="c">359</span>)";
  const std::string open_half = R"(<span class="o">140</span><span class="s">5</span>)";
  const std::string milan_result = R"(<span class="o">777</span><span class="j">10</span><span class="c">000</span>)";
  const std::string empty_line = "No results declared in the last 8 weeks.";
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
    const auto section = section_of(html, market);
    ASSERT_FALSE(section.empty()) << "market " << market << " has a section";
    EXPECT_EQ(section.find(fragment) != std::string::npos, shown) << "market " << market << ": " << fragment;
  }
  const auto section = section_of(html, marked_up);
  EXPECT_LT(section.find(complete), section.find(open_half)) << "draws of a date in order of round end";
}

TEST_F(ChartPage, IsPublicButOnlyForReading) {
  add_market("Main Bazar", 0);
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
    const auto reply = fetch(method, origin);
    EXPECT_EQ(reply.status, status) << method << " from '" << origin << "'";
    if (status == 200) {
      EXPECT_NE(reply.text.find("Main Bazar"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vantoria::testing
