#pragma once
#include <optional>
#include <string_view>

namespace vantoria {

// What a bet number of the bets map stands for.
enum class BetKind { Digit, Jodi, SinglePane, DoublePane, TriplePane };

// "5" is a digit, "07" a jodi, "128" a single pane, "113" a double pane,
// "777" a triple pane. Panes must be written in canonical order: digits
// ascending with 0 ranked above 9 ("190", never "019").
std::optional<BetKind> classify_bet_number(std::string_view number);

bool is_pane(std::string_view number);

// The single digit a pane yields: the last digit of its digit sum.
char pane_single(std::string_view pane);

}  // namespace vantoria
