// Asio's awaitable, with the header Boost 1.74's awaitable.hpp uses
// (std::exchange) but does not include.
#pragma once
#include <utility>

#include <boost/asio/awaitable.hpp>
