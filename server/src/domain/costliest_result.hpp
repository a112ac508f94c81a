#pragma once
#include "domain/draw_result.hpp"
#include "domain/payout.hpp"

namespace vantoria {

// The complete result that would pay the most on a draw whose stakes, over
// every ticket, are `stakes` (bet number -> total staked). A result is two
// panes; each pane pays its own stakes and those of its single, and the two
// singles together pay their jodi, so the search weighs the best pane of
// each single and then the hundred pairs of singles. Among equal payouts
// the lowest panes win, so the answer does not depend on the map's order.
DrawResult costliest_result(const BetsMap& stakes, const PayoutRates& rates);

}  // namespace vantoria
