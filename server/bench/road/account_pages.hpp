// The account pages as a counter opens them, timed one request at a time on
// a server with nothing else to do, so that each time is the store's work:
// My Records (today; the last 30 days), the business figures (30 days; a
// year) and the commission history (30 days), each on its first page.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <boost/asio/ip/tcp.hpp>
#include <vector>

#include "road/counters.hpp"
#include "road/latencies.hpp"
#include "road/road_market.hpp"

// The kinds `time_account_pages` fills, in the order it lists them.
Latencies account_page_latencies();

// Each of the counters opens every page once.
boost::asio::awaitable<void> time_account_pages(const std::vector<Counter>& counters,
                                                boost::asio::ip::tcp::endpoint server, const RoadMarket& market,
                                                Latencies& latencies);
