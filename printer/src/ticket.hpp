#pragma once

#include <string>
#include <vector>

namespace printer {

// One placed ticket, as the terminal records it: everything the receipt shows.
struct Ticket {
    std::string company_name;
    std::string date;       // "DD-MM-YYYY"
    std::string draw_time;  // "hh:mm A", round end of the last draw
    std::string ticket_id;
    std::string ticket_time;  // "hh:mm A"
    std::string counter_name;
    std::string bazar_name;
    std::vector<std::string> table;      // bet lines such as "128x10" or "1x120-SP"
    std::vector<std::string> game_time;  // names of the draws staked on
    std::string total_points;
};

}  // namespace printer
