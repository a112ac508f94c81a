#pragma once
#include <algorithm>
#include <nlohmann/json.hpp>

#include "domain/page_request.hpp"

namespace vantoria {

// One page of an admin list or report whose rows are all at hand:
// {rows, total, page, page_size}.
inline nlohmann::json paged_rows(const nlohmann::json& rows, const PageRequest& page) {
  const auto total = static_cast<std::int64_t>(rows.size());
  const auto first = std::min(page.offset(), total);
  const auto last = std::min(first + page.length, total);
  return {{"rows", nlohmann::json(rows.begin() + first, rows.begin() + last)},
          {"total", total},
          {"page", page.number},
          {"page_size", page.length}};
}

}  // namespace vantoria
