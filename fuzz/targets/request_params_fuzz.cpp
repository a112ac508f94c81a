// A request body as the API reads it: the JSON object, then every shared
// field check the endpoints use. A check may refuse (bad input); anything
// else escaping it would be a failed request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "api/params.hpp"
#include "domain/money.hpp"
#include "domain/refusal.hpp"
#include "fuzz_check.hpp"
#include "http/request_params.hpp"

namespace {

template <typename Check>
void run_check(Check check) {
  try {
    check();
  } catch (const vantoria::Refusal& refusal) {
    FUZZ_CHECK(refusal.kind == vantoria::Refusal::Kind::BadInput);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantoria::HttpRequest request{boost::beast::http::verb::post, "/api", 11};
  request.body().assign(reinterpret_cast<const char*>(data), size);
  nlohmann::json params;
  try {
    params = vantoria::request_params(request);
  } catch (const vantoria::Refusal& refusal) {
    FUZZ_CHECK(refusal.kind == vantoria::Refusal::Kind::BadInput);
    return 0;
  }

  run_check([&] { FUZZ_CHECK(vantoria::required_text(params, "name", 20).size() <= 20); });
  run_check([&] { vantoria::optional_text(params, "remark"); });
  run_check([&] { FUZZ_CHECK(!vantoria::required_password(params, "password").empty()); });
  run_check([&] { FUZZ_CHECK(vantoria::required_id(params, "id") > 0); });
  run_check([&] {
    if (const auto id = vantoria::optional_id(params, "user_id")) FUZZ_CHECK(*id > 0);
  });
  run_check([&] {
    const auto amount = vantoria::required_amount(params, "amount");
    FUZZ_CHECK(amount > 0 && amount <= vantoria::kMaxAmount);
  });
  run_check([&] { FUZZ_CHECK(vantoria::amount_or_zero(params, "points") >= 0); });
  run_check([&] {
    const auto draws = vantoria::required_game_ids(params);  // none is refused with the placement
    for (const auto draw : draws) FUZZ_CHECK(draw > 0);
  });
  run_check([&] {
    const auto bets = vantoria::required_bets(params);
    for (const auto& [number, stake] : bets) FUZZ_CHECK(stake >= 0 && stake <= vantoria::kMaxAmount && !number.empty());
  });
  run_check([&] {
    const auto page = vantoria::page_request(params);
    FUZZ_CHECK(page.number >= 1 && page.length >= 1 && page.length <= 100);
  });
  run_check([&] {
    const auto range = vantoria::date_range(params);
    FUZZ_CHECK(range.from <= range.to);
  });
  return 0;
}
