#pragma once

#include <optional>
#include <string>

namespace printer {

// ESC/POS real-time status requests (DLE EOT n) this program asks.
enum class StatusRequest : unsigned char {
    printer = 1,        // online or offline
    offline_cause = 2,  // cover open, paper end, error
    paper_roll = 4,     // paper roll sensor
};

// The one-byte replies to the three requests, as the printer sent them.
struct StatusReplies {
    unsigned char printer = 0;
    unsigned char offline_cause = 0;
    unsigned char paper_roll = 0;
};

// What the replies say together, the most telling reason first: a printer
// out of paper is also offline, and the counter needs to know it is paper.
enum class PrinterCondition { ready, paper_out, cover_open, offline };

// A real-time status reply always has bits 1 and 4 set and bits 0 and 7
// clear; anything else is some other byte from the printer.
bool is_status_reply(unsigned char byte);

PrinterCondition printer_condition(const StatusReplies& replies);

// "paper out", "cover open", "offline"; empty for ready.
std::string condition_text(PrinterCondition condition);

}  // namespace printer
