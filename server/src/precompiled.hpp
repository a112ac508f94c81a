#pragma once
// Heavy, stable headers shared by most of the server's translation units.
// <utility> first: Boost.Asio's awaitable.hpp uses std::exchange without
// including it.
#include <utility>

#include <sqlite3.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>
