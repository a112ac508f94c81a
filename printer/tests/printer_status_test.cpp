/*
 * Checks how three status bytes from a receipt printer become one condition, and which bytes count
 * as a status reply at all.
 */
#include "printer_status.hpp"

#include <gtest/gtest.h>

using printer::PrinterCondition;
using printer::StatusReplies;

// Replies to DLE EOT 1, 2 and 4, as printers send them; 0x12 is the bare
// reply (only the fixed bits) of a printer with nothing to report.
TEST(PrinterStatus, TheThreeRepliesGiveTheCondition) {
    struct Case {
        const char* what;
        StatusReplies replies;
        PrinterCondition condition;
    };
    // Each reply is 0x12 with report bits added: 0x1A adds 0x08 for offline, 0x16 adds 0x04 for
    // the open cover, 0x72 adds 0x60 for the empty roll. Paper out wins over an open cover when
    // both are reported. An error in the second reply means offline even if the first reply is
    // bare.
    const Case cases[] = {
        {"all well", {0x12, 0x12, 0x12}, PrinterCondition::ready},
        {"paper near its end still prints", {0x12, 0x12, 0x1E}, PrinterCondition::ready},
        {"drawer pin and feed button are no fault", {0x56, 0x12, 0x12}, PrinterCondition::ready},
        {"paper roll sensor says empty", {0x1A, 0x12, 0x72}, PrinterCondition::paper_out},
        {"stopped on paper end", {0x1A, 0x32, 0x12}, PrinterCondition::paper_out},
        {"paper out with the cover open too", {0x1A, 0x36, 0x72}, PrinterCondition::paper_out},
        {"cover open", {0x1A, 0x16, 0x12}, PrinterCondition::cover_open},
        {"offline, no cause given", {0x1A, 0x12, 0x12}, PrinterCondition::offline},
        {"an error stopped it", {0x12, 0x52, 0x12}, PrinterCondition::offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printer::printer_condition(c.replies), c.condition);
    }
}

TEST(PrinterStatus, OnlyBytesWithTheFixedBitsAreReplies) {
    // These differ from 0x12 only in bits 2, 3, 5 and 6, which carry the reports.
    for (const unsigned char reply : {0x12, 0x1A, 0x16, 0x72, 0x56, 0x7E}) EXPECT_TRUE(printer::is_status_reply(reply));
    // Each of these has a fixed bit wrong: 0x10 lacks bit 1, 0x0A lacks bit 4, 0x13 sets bit 0 and
    // 0x92 sets bit 7. The cast below prints the byte as a number instead of a character.
    for (const unsigned char other : {0x00, 0x10, 0x02, 0x13, 0x92, 0xFF, 0x0A})
        EXPECT_FALSE(printer::is_status_reply(other)) << int(other);
}

TEST(PrinterStatus, EachFailureHasItsWords) {
    EXPECT_EQ(printer::condition_text(PrinterCondition::ready), "");
    EXPECT_EQ(printer::condition_text(PrinterCondition::paper_out), "paper out");
    EXPECT_EQ(printer::condition_text(PrinterCondition::cover_open), "cover open");
    EXPECT_EQ(printer::condition_text(PrinterCondition::offline), "offline");
}
