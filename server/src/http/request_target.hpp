#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantoria {

struct RequestTarget {
  std::string_view path;
  std::string_view query;  // everything after "?", still percent-encoded
};

RequestTarget split_target(std::string_view target);

// Decodes %XX escapes; "+" stays "+" (the query carries JSON text, not a
// form). Nothing when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);

// The name=value pairs of a page's query, names and values decoded (a later
// value of a name replaces an earlier one; a name alone has an empty value).
// Nothing when an escape is malformed.
std::optional<std::map<std::string, std::string>> query_parameters(std::string_view query);

}  // namespace vantoria
