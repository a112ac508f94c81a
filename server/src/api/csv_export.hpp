#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vantoria {

// Rows of flat JSON objects as CSV (RFC 4180: CRLF line ends, fields with
// a comma, quote or line break quoted, quotes doubled), under a header line
// of `columns` (none given: the first row's members, by name). Text that a
// spreadsheet would run as a formula (starting with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe; numbers are written as they are.
std::string csv_text(const nlohmann::json& rows, std::vector<std::string> columns = {});

}  // namespace vantoria
