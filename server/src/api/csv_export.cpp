/*
 * Writes JSON rows as CSV text, fixing the columns first and then passing each value through
 * field_text for its content and append_field for its quoting.
 */
#include "api/csv_export.hpp"

#include <vector>

namespace vantoria {
namespace {

std::string field_text(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) {
    // Only strings get the apostrophe, so the text "-5" becomes "'-5" while the number -5 stays a
    // number.
    auto text = value.get<std::string>();
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
      text.insert(text.begin(), '\'');
    return text;
  }
  if (value.is_primitive()) return value.dump();
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void append_field(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  // Quotes inside are doubled: a"b is written as "a""b".
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string csv_text(const nlohmann::json& rows, std::vector<std::string> columns) {
  // Only the first row is consulted: members that appear only in later rows are left out, and
  // members a row lacks become empty fields.
  if (columns.empty() && !rows.empty())
    for (const auto& [column, value] : rows.front().items()) columns.push_back(column);
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += ',';
    append_field(out, columns[i]);
  }
  out += "\r\n";
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out += ',';
      const auto found = row.find(columns[i]);
      append_field(out, found == row.end() ? std::string() : field_text(*found));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace vantoria
