// The numbers a bets map may hold, as the server accepts them.
#pragma once
#include <string>
#include <vector>

// The 220 panes: three digits in pane order (0 ranks above 9).
const std::vector<std::string>& every_pane();

// The ten digits, the hundred jodis and every pane.
const std::vector<std::string>& every_bet_number();
