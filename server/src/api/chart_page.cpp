/*
 * Builds the results board as one HTML string. chart_view_of checks the query's parameters, and
 * chart_page_html relies on that check when it picks the market and works out the range of days.
 * Days are handled as whole numbers for arithmetic and turned into text for store queries, links
 * and display. The page is then appended in order: fixed head, note, market links, and the chosen
 * market's table between two copies of the week links.
 */
#include "api/chart_page.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

// Opens the body, which chart_page_html closes at the end. The one-letter classes d, o, j, s and c
// are the ones append_draw writes, so both must change together.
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
nav a[aria-current] { color: #17202a; background: #f1c40f; }
nav.weeks { margin: 12px 0; }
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

// Indexed by day number modulo 7, so the order is fixed by day 0 being a Thursday, as 1 January
// 1970 was.
constexpr std::array kWeekdays{"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

// "YYYY-MM-DD" as "DD/MM/YYYY".
std::string shown_date(const std::string& date) {
  // Cuts at fixed positions, and substr throws if the text has fewer than eight characters.
  // Callers pass only dates that were parsed or formatted before.
  return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
}

// The date with the day of the week below it.
std::string date_cell(const std::string& date) {
  const auto days = parse_date(date);
  // A stored date that cannot be parsed is shown as it is, escaped, instead of failing the whole
  // page.
  if (!days) return html_escape(date);
  // The remainder of a negative number is negative in C++, hence the added 7: day -1 gives -1,
  // then 6, Wednesday. Without it the index would fall outside the array.
  return shown_date(date) + "<small>" + kWeekdays[((*days % 7) + 7) % 7] + "</small>";
}

void append_draw(std::string& html, const DeclaredDraw& declared) {
  const auto& result = declared.result;
  html += "<span class=\"d\"><small>" + html_escape(format_clock_time(declared.round_end)) + "</small>";
  html += "<span class=\"o\">" + html_escape(result.triple) + "</span>";
  // A complete result shows the jodi and the second triple; before that the single takes their
  // place.
  if (result.complete()) {
    html += "<span class=\"j\">" + html_escape(result.jodi) + "</span>";
    html += "<span class=\"c\">" + html_escape(result.triple2) + "</span>";
  } else {
    html += "<span class=\"s\">" + html_escape(result.single) + "</span>";
  }
  html += "</span>";
}

// The days of one page of the board: kChartDays up to the newest.
struct ChartWeeks {
  int oldest;
  int newest;
};

// Starts with "?" so that the link stays on the current path, and writes the ampersand escaped
// because the text goes into an href attribute. Without a newest day the link follows today as the
// days pass.
std::string chart_link(const Market& market, std::optional<int> newest = std::nullopt) {
  std::string link = "?market=" + std::to_string(market.id);
  if (newest) link += "&amp;to=" + format_date(*newest);
  return link;
}

// Links to the newer and the older weeks of the market, where there are any.
std::string weeks_nav(Store& store, const Market& market, const ChartWeeks& weeks, int today) {
  std::string nav;
  if (weeks.newest < today) {
    // Moves one full page forward but not past today. With 28 days a page, a page ending 40 days
    // ago links to one ending 12 days ago; a page ending 10 days ago is capped at today, and its
    // link carries no date.
    const int newer = std::min(today, weeks.newest + kChartDays);
    nav += "<a href=\"" + chart_link(market, newer == today ? std::nullopt : std::optional(newer)) +
           "\">&laquo; Newer weeks</a>";
  }
  // Dates written as YYYY-MM-DD sort as text in calendar order, so a plain string comparison is
  // enough. The older page ends the day before this one begins, so no day is repeated or skipped.
  const auto first = store.markets.first_result_date(market.id);
  if (first && *first < format_date(weeks.oldest))
    nav += "<a href=\"" + chart_link(market, weeks.oldest - 1) + "\">Older weeks &raquo;</a>";
  return nav.empty() ? nav : "<nav class=\"weeks\">" + nav + "</nav>\n";
}

void append_market(std::string& html, const Market& market, const std::vector<DeclaredDraw>& declared,
                   const ChartWeeks& weeks, const std::string& weeks_links) {
  const auto id = std::to_string(market.id);
  html += "<section class=\"market\" id=\"market-" + id + "\">\n<h2>" + html_escape(market.name) + "</h2>\n";
  html += weeks_links;  // above the weeks, and below them too: a day's draws fill a screen
  if (declared.empty()) {
    html += "<p class=\"empty\">No results declared from " + shown_date(format_date(weeks.oldest)) + " to " +
            shown_date(format_date(weeks.newest)) + ".</p>\n";
  } else {
    html += "<table>\n<thead><tr><th>Date</th><th>Results</th></tr></thead>\n<tbody>\n";
    // Points at the date of the row being filled, inside declared, which does not change during
    // the loop. Null means that no row is open yet.
    const std::string* date = nullptr;
    for (const auto& draw : declared) {  // newest date first, in schedule order within a date
      // A change of date closes the open row and starts the next. Draws of one date must therefore
      // be adjacent, or that date would get several rows.
      if (!date || *date != draw.round_date) {
        if (date) html += "</td></tr>\n";
        date = &draw.round_date;
        html += "<tr><th>" + date_cell(*date) + "</th><td>";
      }
      append_draw(html, draw);
    }
    html += "</td></tr>\n</tbody>\n</table>\n";
    html += weeks_links;
  }
  html += "</section>\n";
}

// Returns a pointer into the caller's vector, which must outlive it and stay unchanged. Null means
// no market was asked for and none exists; an unknown number throws instead.
const Market* market_to_show(const std::vector<Market>& markets, const ChartView& view) {
  if (!view.market_id) return markets.empty() ? nullptr : &markets.front();
  const auto found =
      std::find_if(markets.begin(), markets.end(), [&](const Market& market) { return market.id == *view.market_id; });
  if (found == markets.end()) throw not_found("There is no such market.");
  return &*found;
}

}  // namespace

// Apply it once to raw text: a second pass would escape the ampersands of the first. Bytes outside
// the five special characters are copied, so UTF-8 text comes through intact.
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

ChartView chart_view_of(const std::map<std::string, std::string>& parameters) {
  ChartView view;
  if (const auto market = parameters.find("market"); market != parameters.end()) {
    const auto& id = market->second;
    // Only digits are let through, so signs and spaces are refused. Eighteen digits always fit in
    // 64 bits, so stoll cannot overflow; nineteen might not.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
      throw bad_input("The market must be given by its number.");
    view.market_id = std::stoll(id);
  }
  if (const auto to = parameters.find("to"); to != parameters.end()) {
    // Later code dereferences parse_date of this text without a test, which holds only because it
    // succeeded here.
    if (to->second.size() != 10 || !parse_date(to->second)) throw bad_input("The date must be given as YYYY-MM-DD.");
    view.newest_date = to->second;
  }
  return view;
}

std::string chart_page_html(Store& store, const LocalTime& now, const ChartView& view) {
  const auto markets = store.markets.all_markets();
  const auto* market = market_to_show(markets, view);
  const int today = *parse_date(now.date);
  // A date in the future is pulled back to today, so the board never ends later than the current
  // day.
  const int newest = std::min(today, view.newest_date ? *parse_date(*view.newest_date) : today);
  // Both ends are included, hence the minus one: newest day 100 gives oldest day 73, which is 28
  // days.
  const ChartWeeks weeks{newest - (kChartDays - 1), newest};

  std::string html = kHead;
  html += "<p class=\"note\">Declared results from " + shown_date(format_date(weeks.oldest)) + " to " +
          shown_date(format_date(weeks.newest)) +
          ", newest first: open pane, jodi, close pane (open pane and single while only the open half is "
          "declared). As of " +
          shown_date(now.date) + " " + format_clock_time(format_time_of_day(now.seconds_of_day)) + ".</p>\n";
  if (!market) html += "<p class=\"empty\">No markets yet.</p>\n";
  if (markets.size() > 1) {
    html += "<nav>";
    // Links to the other markets keep the chosen weeks if a date was asked for. The current market
    // is recognised by its address, so the loop must go by reference over the same vector market
    // points into.
    for (const auto& other : markets)
      html += "<a href=\"" + chart_link(other, view.newest_date ? std::optional(newest) : std::nullopt) + "\"" +
              (&other == market ? " aria-current=\"page\"" : "") + ">" + html_escape(other.name) + "</a>";
    html += "</nav>\n";
  }
  if (market) {
    const auto declared =
        store.markets.declared_results(market->id, {format_date(weeks.oldest), format_date(weeks.newest)});
    append_market(html, *market, declared, weeks, weeks_nav(store, *market, weeks, today));
  }
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace vantoria
