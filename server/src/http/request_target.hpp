#pragma once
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

}  // namespace vantoria
