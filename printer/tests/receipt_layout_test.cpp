#include "printer_error.hpp"
#include "receipt_layout.hpp"
#include "sample_tickets.hpp"
#include "ticket_decoding.hpp"
#include "ticket_validation.hpp"

#include <gtest/gtest.h>

using printer::Language;
using printer::lay_out_receipt;

namespace {

printer::Ticket sample_ticket() { return printer::decode_ticket(printer_test::encode_record(printer_test::sample_record())); }

}  // namespace

// Needs a Devanagari font (fonts-noto-core): without one the Marathi labels
// come out as boxes and the count is not zero.
TEST(ReceiptLayout, EveryCharacterHasAGlyphInBothLanguages) {
    printer::Ticket ticket = sample_ticket();
    ticket.bazar_name = "मुंबई बाजार";
    ticket.counter_name = "श्री गणेश";
    for (const Language language : {Language::english, Language::marathi}) {
        SCOPED_TRACE(language == Language::marathi ? "marathi" : "en");
        EXPECT_EQ(lay_out_receipt(ticket, language, 576).unknown_glyphs, 0);
    }
}

TEST(ReceiptLayout, CountsCharactersNoFontCanShow) {
    printer::Ticket ticket = sample_ticket();
    ticket.bazar_name = "\xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbc";  // two private-use code points
    EXPECT_EQ(lay_out_receipt(ticket, Language::english, 576).unknown_glyphs, 2);
}

TEST(ReceiptLayout, TakesThePaperWidthAndGrowsWithTheBetLines) {
    printer::Ticket ticket = sample_ticket();
    const auto short_receipt = lay_out_receipt(ticket, Language::english, 576);
    EXPECT_EQ(short_receipt.width_dots, 576);

    ticket.table.assign(60, "128x10");
    const auto long_receipt = lay_out_receipt(ticket, Language::english, 576);
    const auto narrow_receipt = lay_out_receipt(ticket, Language::english, 384);
    EXPECT_EQ(narrow_receipt.width_dots, 384);
    EXPECT_GT(long_receipt.height_dots, short_receipt.height_dots);
    // Fewer columns of bet lines fit on 58 mm paper.
    EXPECT_GT(narrow_receipt.height_dots, long_receipt.height_dots);
}

TEST(ReceiptLayout, RefusesWhatCannotBePrinted) {
    printer::Ticket ticket = sample_ticket();
    ticket.ticket_id = std::string(48, 'W');  // Code 128 set B: far wider than 58 mm
    EXPECT_THROW(lay_out_receipt(ticket, Language::english, 384), printer::PrinterError);

    ticket = sample_ticket();
    ticket.table.assign(printer::kMaxBetLines, std::string(200, 'x'));  // one wrapped line each
    EXPECT_THROW(lay_out_receipt(ticket, Language::english, 384), printer::PrinterError);

    EXPECT_THROW(lay_out_receipt(sample_ticket(), Language::english, 100), printer::PrinterError);
}
