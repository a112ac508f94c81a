// A GET request's target as the server reads it: the path, and the
// parameters from the percent-encoded query.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/refusal.hpp"
#include "fuzz_check.hpp"
#include "http/request_params.hpp"
#include "http/request_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  const auto parts = vantoria::split_target(target);
  FUZZ_CHECK(parts.path.size() + (parts.query.data() ? parts.query.size() + 1 : 0) == target.size() ||
             parts.query.empty());
  FUZZ_CHECK(parts.path.find('?') == std::string_view::npos);

  if (const auto decoded = vantoria::percent_decode(parts.query)) FUZZ_CHECK(decoded->size() <= parts.query.size());

  vantoria::HttpRequest request{boost::beast::http::verb::get, target, 11};
  try {
    const auto params = vantoria::request_params(request);
    FUZZ_CHECK(params.is_object());
  } catch (const vantoria::Refusal& refusal) {
    FUZZ_CHECK(refusal.kind == vantoria::Refusal::Kind::BadInput);
  }
  return 0;
}
