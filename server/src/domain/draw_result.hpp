#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace vantoria {

// The declared outcome of one draw. The open half gives `triple` and
// `single`; the close half gives `triple2` and completes `jodi` (open single
// followed by close single). Until then `jodi` is "-1" and `triple2` empty.
struct DrawResult {
  std::string triple;
  std::string single;
  std::string jodi;
  std::string triple2;

  bool complete() const { return jodi != "-1"; }
  char close_single() const { return jodi[1]; }
};

// Builds the result from its panes; nothing when a pane is not a valid pane.
std::optional<DrawResult> make_draw_result(const std::string& open_pane, const std::optional<std::string>& close_pane);

nlohmann::json to_json(const DrawResult& result);

}  // namespace vantoria
