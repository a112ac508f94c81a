#pragma once
#include <string>
#include <string_view>

#include "domain/local_clock.hpp"

namespace vantoria {

class Store;

// The public results board at GET /chart (no login): a plain HTML page
// that the terminal's "Bazar Panel Chart" frames. One section per market
// with its declared results of the last kChartDays days, newest date
// first, each draw as open pane / jodi / close pane (open pane / single
// while only the open half is declared). Self-contained: inline styles,
// no scripts, every text from the database escaped.
inline constexpr std::string_view kChartPath = "/chart";
inline constexpr int kChartDays = 56;

std::string chart_page_html(Store& store, const LocalTime& now);

// Text made safe for HTML element content and quoted attribute values.
std::string html_escape(std::string_view text);

}  // namespace vantoria
