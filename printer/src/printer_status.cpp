#include "printer_status.hpp"

namespace printer {
namespace {

constexpr unsigned char kFixedBitsMask = 0x93;  // bits 0, 1, 4, 7
constexpr unsigned char kFixedBits = 0x12;      // bits 1 and 4 set

constexpr unsigned char kOffline = 0x08;            // printer status, bit 3
constexpr unsigned char kCoverOpen = 0x04;          // offline cause, bit 2
constexpr unsigned char kStoppedOnPaperEnd = 0x20;  // offline cause, bit 5
constexpr unsigned char kErrorOccurred = 0x40;      // offline cause, bit 6
constexpr unsigned char kPaperRollEnd = 0x60;       // paper roll sensor, bits 5 and 6

}  // namespace

bool is_status_reply(unsigned char byte) { return (byte & kFixedBitsMask) == kFixedBits; }

PrinterCondition printer_condition(const StatusReplies& replies) {
    // Paper near its end (paper roll bits 2 and 3) still prints: not a failure.
    if ((replies.paper_roll & kPaperRollEnd) != 0 || (replies.offline_cause & kStoppedOnPaperEnd) != 0)
        return PrinterCondition::paper_out;
    if ((replies.offline_cause & kCoverOpen) != 0) return PrinterCondition::cover_open;
    if ((replies.printer & kOffline) != 0 || (replies.offline_cause & kErrorOccurred) != 0)
        return PrinterCondition::offline;
    return PrinterCondition::ready;
}

std::string condition_text(PrinterCondition condition) {
    switch (condition) {
        case PrinterCondition::ready:
            return {};
        case PrinterCondition::paper_out:
            return "paper out";
        case PrinterCondition::cover_open:
            return "cover open";
        case PrinterCondition::offline:
            return "offline";
    }
    return {};
}

}  // namespace printer
