// A GET request's target as the server reads it: the path, and the
// parameters from the percent-encoded query.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "domain/refusal.hpp"
#include "fuzz_check.hpp"
#include "http/request_params.hpp"
#include "http/request_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  // The path runs to the first "?", the query is all after it.
  const auto parts = vantoria::split_target(target);
  const auto question = target.find('?');
  if (question == std::string_view::npos) FUZZ_CHECK(parts.path == target && parts.query.empty());
  else FUZZ_CHECK(parts.path == target.substr(0, question) && parts.query == target.substr(question + 1));

  // Every escape is three characters for one byte; writing each byte of the
  // result as an escape again reads back the same bytes.
  if (const auto decoded = vantoria::percent_decode(parts.query)) {
    const auto escapes = static_cast<std::size_t>(std::count(parts.query.begin(), parts.query.end(), '%'));
    FUZZ_CHECK(decoded->size() == parts.query.size() - 2 * escapes);
    std::string escaped;
    for (const unsigned char byte : *decoded) {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      escaped += escape;
    }
    FUZZ_CHECK(vantoria::percent_decode(escaped) == decoded);
  }

  vantoria::HttpRequest request{boost::beast::http::verb::get, target, 11};
  try {
    const auto params = vantoria::request_params(request);
    FUZZ_CHECK(params.is_object());
  } catch (const vantoria::Refusal& refusal) {
    FUZZ_CHECK(refusal.kind == vantoria::Refusal::Kind::BadInput);
  }
  return 0;
}
