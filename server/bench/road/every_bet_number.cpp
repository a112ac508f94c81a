/*
 * Builds both lists on first use and keeps them until the process ends, so callers may hold on to
 * the references; the full list takes its panes from the shorter one.
 */
#include "road/every_bet_number.hpp"

#include "domain/bet_numbers.hpp"

namespace {

std::vector<std::string> panes() {
  std::vector<std::string> list;
  for (int n = 0; n < 1000; ++n) {
    // Adding 1000 and dropping the first character keeps leading zeros: 7 becomes 1007, then 007.
    const auto text = std::to_string(1000 + n).substr(1);
    if (vantoria::is_pane(text)) list.push_back(text);
  }
  return list;
}

std::vector<std::string> bet_numbers() {
  std::vector<std::string> list;
  for (int digit = 0; digit < 10; ++digit) list.push_back(std::to_string(digit));
  for (int jodi = 0; jodi < 100; ++jodi) list.push_back(std::to_string(100 + jodi).substr(1));
  const auto& all_panes = every_pane();
  list.insert(list.end(), all_panes.begin(), all_panes.end());
  return list;
}

}  // namespace

const std::vector<std::string>& every_pane() {
  static const auto list = panes();
  return list;
}

const std::vector<std::string>& every_bet_number() {
  static const auto list = bet_numbers();
  return list;
}
