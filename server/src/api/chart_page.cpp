#include "api/chart_page.hpp"

#include <array>
#include <map>
#include <vector>

#include "domain/calendar.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

constexpr const char* kHead = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Bazar Panel Chart</title>
<style>
* { box-sizing: border-box; }
body { margin: 0; padding: 16px 24px; background: #1b2631; color: #fff;
       font: bold 22px/1.35 Arial, Helvetica, sans-serif; }
h1 { margin: 0 0 4px; font-size: 34px; color: #f1c40f; }
.note { margin: 0 0 12px; font-size: 18px; color: #d5dbdb; }
nav { display: flex; flex-wrap: wrap; gap: 8px; margin: 0 0 16px; }
nav a { color: #fff; background: #2c3e50; border: 2px solid #f1c40f; border-radius: 6px;
        padding: 6px 14px; text-decoration: none; }
section { margin: 0 0 28px; padding: 12px 16px; background: #2c3e50; border-radius: 8px; }
h2 { margin: 0 0 10px; font-size: 30px; color: #f1c40f; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 8px 6px; border-top: 2px solid #46627f; text-align: left; vertical-align: top; }
thead th { border-top: 0; color: #d5dbdb; font-size: 18px; }
tbody th { width: 160px; white-space: nowrap; }
tbody th small { display: block; color: #d5dbdb; font-size: 17px; }
.d { display: inline-block; margin: 3px 6px 3px 0; padding: 4px 10px; background: #17202a;
     border: 2px solid #f1c40f; border-radius: 6px; white-space: nowrap; font-size: 24px; }
.d small { display: block; color: #d5dbdb; font-size: 15px; font-weight: normal; }
.o { color: #ff7675; }
.j, .s { margin: 0 8px; color: #ffeaa7; font-size: 28px; }
.c { color: #74b9ff; }
.empty { margin: 6px 0; color: #d5dbdb; }
</style>
</head>
<body>
<h1>Bazar Panel Chart</h1>
)html";

constexpr std::array kWeekdays{"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

// "YYYY-MM-DD" as "DD/MM/YYYY", with the day of the week below it.
std::string date_cell(const std::string& date) {
  const auto days = parse_date(date);
  if (!days) return html_escape(date);
  const std::string shown = date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
  return shown + "<small>" + kWeekdays[((*days % 7) + 7) % 7] + "</small>";
}

void append_draw(std::string& html, const DeclaredDraw& declared) {
  const auto& result = declared.result;
  html += "<span class=\"d\"><small>" + html_escape(format_clock_time(declared.round_end)) + "</small>";
  html += "<span class=\"o\">" + html_escape(result.triple) + "</span>";
  if (result.complete()) {
    html += "<span class=\"j\">" + html_escape(result.jodi) + "</span>";
    html += "<span class=\"c\">" + html_escape(result.triple2) + "</span>";
  } else {
    html += "<span class=\"s\">" + html_escape(result.single) + "</span>";
  }
  html += "</span>";
}

void append_market(std::string& html, const Market& market, const std::vector<const DeclaredDraw*>& declared) {
  const auto id = std::to_string(market.id);
  html += "<section class=\"market\" id=\"market-" + id + "\">\n<h2>" + html_escape(market.name) + "</h2>\n";
  if (declared.empty()) {
    html += "<p class=\"empty\">No results declared in the last " + std::to_string(kChartDays / 7) + " weeks.</p>\n";
  } else {
    html += "<table>\n<thead><tr><th>Date</th><th>Results</th></tr></thead>\n<tbody>\n";
    const std::string* date = nullptr;
    for (const auto* draw : declared) {  // newest date first, in schedule order within a date
      if (!date || *date != draw->round_date) {
        if (date) html += "</td></tr>\n";
        date = &draw->round_date;
        html += "<tr><th>" + date_cell(*date) + "</th><td>";
      }
      append_draw(html, *draw);
    }
    html += "</td></tr>\n</tbody>\n</table>\n";
  }
  html += "</section>\n";
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string chart_page_html(Store& store, const LocalTime& now) {
  const int today = *parse_date(now.date);
  const auto markets = store.markets.all_markets();
  const auto declared = store.markets.declared_results({format_date(today - (kChartDays - 1)), now.date});
  std::map<std::int64_t, std::vector<const DeclaredDraw*>> by_market;
  for (const auto& draw : declared) by_market[draw.market_id].push_back(&draw);

  std::string html = kHead;
  html.reserve(html.size() + 80 * declared.size() + 4096);
  html += "<p class=\"note\">Declared results of the last " + std::to_string(kChartDays / 7) +
          " weeks, newest first: open pane, jodi, close pane (open pane and single while only the open half is "
          "declared). As of " +
          date_cell(now.date).substr(0, 10) + " " + format_clock_time(format_time_of_day(now.seconds_of_day)) +
          ".</p>\n";
  if (markets.empty()) html += "<p class=\"empty\">No markets yet.</p>\n";
  if (markets.size() > 1) {
    html += "<nav>";
    for (const auto& market : markets)
      html += "<a href=\"#market-" + std::to_string(market.id) + "\">" + html_escape(market.name) + "</a>";
    html += "</nav>\n";
  }
  for (const auto& market : markets) append_market(html, market, by_market[market.id]);
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace vantoria
