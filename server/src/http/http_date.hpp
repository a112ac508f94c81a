#pragma once
#include <chrono>
#include <string>

namespace vantoria {

// A moment as an HTTP date ("Thu, 17 Dec 2026 16:45:07 GMT"). Every answer
// carries the server's time this way, and terminals keep their draws on it
// whatever their own clock says.
std::string http_date(std::chrono::system_clock::time_point moment);

}  // namespace vantoria
