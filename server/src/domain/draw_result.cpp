#include "domain/draw_result.hpp"

#include <nlohmann/json.hpp>

#include "domain/bet_numbers.hpp"

namespace vantoria {

std::optional<DrawResult> make_draw_result(const std::string& open_pane, const std::optional<std::string>& close_pane) {
  if (!is_pane(open_pane) || (close_pane && !is_pane(*close_pane))) return std::nullopt;
  DrawResult result{open_pane, std::string(1, pane_single(open_pane)), "-1", ""};
  if (close_pane) {
    result.jodi = result.single + pane_single(*close_pane);
    result.triple2 = *close_pane;
  }
  return result;
}

nlohmann::json to_json(const DrawResult& result) {
  return {{"triple", result.triple}, {"single", result.single}, {"jodi", result.jodi}, {"triple2", result.triple2}};
}

}  // namespace vantoria
