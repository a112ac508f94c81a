#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "domain/local_clock.hpp"

namespace vantoria {

class Store;

// The public results board at GET /chart (no login): a plain HTML page
// that the terminal's "Bazar Panel Chart" frames. It shows one market over
// kChartDays days, newest date first, each draw as open pane / jodi / close
// pane (open pane / single while only the open half is declared), with
// links to the other markets and to the older and newer weeks. Its size
// does not grow with the history. Self-contained: inline styles, no
// scripts, every text from the database escaped.
inline constexpr std::string_view kChartPath = "/chart";
inline constexpr int kChartDays = 28;

// What a request asks the board for: ?market=ID&to=YYYY-MM-DD, both
// optional (the first market; the weeks up to today).
struct ChartView {
  std::optional<std::int64_t> market_id;
  std::optional<std::string> newest_date;
};

// From the query's decoded parameters; others are ignored. Throws a Refusal
// (bad input) for a market that is not a number or a date that is not one.
ChartView chart_view_of(const std::map<std::string, std::string>& parameters);

// Throws a Refusal (not found) for a market that does not exist.
std::string chart_page_html(Store& store, const LocalTime& now, const ChartView& view);

// Text made safe for HTML element content and quoted attribute values.
std::string html_escape(std::string_view text);

}  // namespace vantoria
