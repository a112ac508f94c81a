/*
 * Checks the layout of a receipt by its measurements: width, height and the number of characters
 * without a glyph. The tickets come from the sample record, decoded as the program does it, and
 * each test changes only the fields it is about. Most tests share one set of shipped fonts, while
 * those about missing fonts build a small font folder of their own. What cannot be laid out must
 * end in a PrinterError of the right kind.
 */
#include "printer_error.hpp"
#include "receipt_layout.hpp"
#include "sample_tickets.hpp"
#include "ticket_decoding.hpp"
#include "ticket_validation.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using printer::Language;
using printer::lay_out_receipt;

namespace fs = std::filesystem;

namespace {

printer::Ticket sample_ticket() {
    return printer::decode_ticket(printer_test::encode_record(printer_test::sample_record()));
}

// The fonts the build installs beside the program.
const printer::ReceiptFonts& shipped_fonts() {
    // Loaded on first use and kept until the process ends, so the font files are not read again
    // for each layout.
    static const printer::ReceiptFonts fonts(PRINTER_FONT_DIR);
    return fonts;
}

// Adds the shipped fonts to the call. Tests that bring their own fonts call the four-argument
// function by its qualified name.
printer::RenderedReceipt lay_out_receipt(const printer::Ticket& ticket, Language language, int width) {
    return printer::lay_out_receipt(ticket, language, width, shipped_fonts());
}

}  // namespace

// Needs the shipped Devanagari font: without it the Marathi labels come out
// as boxes and the count is not zero.
TEST(ReceiptLayout, EveryCharacterHasAGlyphInBothLanguages) {
    printer::Ticket ticket = sample_ticket();
    // Marathi names are set for both languages, so the English layout must also fall back to the
    // Devanagari font.
    ticket.bazar_name = "मुंबई बाजार";
    ticket.counter_name = "श्री गणेश";
    for (const Language language : {Language::english, Language::marathi}) {
        SCOPED_TRACE(language == Language::marathi ? "marathi" : "en");
        EXPECT_EQ(lay_out_receipt(ticket, language, 576).unknown_glyphs, 0);
    }
}

TEST(ReceiptLayout, CountsCharactersTheFontsCannotShow) {
    printer::Ticket ticket = sample_ticket();
    ticket.bazar_name = "\xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbc";  // two private-use code points
    EXPECT_EQ(lay_out_receipt(ticket, Language::english, 576).unknown_glyphs, 2);

    // With the Latin font alone, every Marathi label is missing its glyphs.
    const fs::path latin_only = fs::temp_directory_path() / ("printer-latin-fonts-" + std::to_string(getpid()));
    fs::create_directories(latin_only);
    // Overwrites, since a run that was broken off may have left the same folder behind.
    fs::copy_file(fs::path(PRINTER_FONT_DIR) / "NotoSans-Regular.ttf", latin_only / "NotoSans-Regular.ttf",
                  fs::copy_options::overwrite_existing);
    {
        // The inner block ends the life of the fonts before their folder is removed.
        const printer::ReceiptFonts latin_fonts(latin_only);
        // Zero here shows that the sample's own texts need only Latin glyphs, so the misses
        // counted in the Marathi layout come from its labels.
        EXPECT_EQ(printer::lay_out_receipt(sample_ticket(), Language::english, 576, latin_fonts).unknown_glyphs, 0);
        EXPECT_GT(printer::lay_out_receipt(sample_ticket(), Language::marathi, 576, latin_fonts).unknown_glyphs, 20);
    }
    fs::remove_all(latin_only);
}

TEST(ReceiptLayout, AFontFolderWithoutFontsIsAConfigurationFault) {
    const fs::path empty = fs::temp_directory_path() / ("printer-no-fonts-" + std::to_string(getpid()));
    fs::create_directories(empty);
    try {
        printer::ReceiptFonts fonts(empty);
        ADD_FAILURE() << "accepted";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::configuration);
        // The whole message is compared, including the folder, because it is what tells the user
        // where fonts were looked for.
        EXPECT_EQ(std::string(error.what()), "no receipt fonts in " + empty.string());
    }
    fs::remove_all(empty);
}

TEST(ReceiptLayout, TakesThePaperWidthAndGrowsWithTheBetLines) {
    printer::Ticket ticket = sample_ticket();
    const auto short_receipt = lay_out_receipt(ticket, Language::english, 576);
    EXPECT_EQ(short_receipt.width_dots, 576);

    // Sixty lines are enough to fill many rows, so a change in the number of columns shows in the
    // height.
    ticket.table.assign(60, "128x10");
    const auto long_receipt = lay_out_receipt(ticket, Language::english, 576);
    const auto narrow_receipt = lay_out_receipt(ticket, Language::english, 384);
    EXPECT_EQ(narrow_receipt.width_dots, 384);
    EXPECT_GT(long_receipt.height_dots, short_receipt.height_dots);
    // Fewer columns of bet lines fit on 58 mm paper.
    EXPECT_GT(narrow_receipt.height_dots, long_receipt.height_dots);
}

TEST(ReceiptLayout, OneLongBetLineDoesNotCostTheOthersTheirColumns) {
    for (const int width : {384, 576}) {
        SCOPED_TRACE(width);
        printer::Ticket mixed = sample_ticket();
        mixed.table.assign(60, "128x10");
        // Put in the middle, with 30 short lines on each side. If this one line set the column
        // width for all, the short ones would need far more rows.
        mixed.table.insert(mixed.table.begin() + 30, "123456789x1000-SPM");
        printer::Ticket short_lines = sample_ticket();
        short_lines.table.assign(62, "128x10");  // at least one row more than 60 short lines
        // The long line may add some height, but no more than the two extra short lines do on the
        // other side.
        EXPECT_LE(lay_out_receipt(mixed, Language::english, width).height_dots,
                  lay_out_receipt(short_lines, Language::english, width).height_dots);
    }
}

TEST(ReceiptLayout, RefusesWhatCannotBePrinted) {
    // Lays out the ticket and returns the refusal's message, or "laid out" if there was none, so a
    // wrongly accepted ticket shows up in the comparison. The failure kind is checked here for all
    // the cases below.
    const auto refusal = [](const printer::Ticket& ticket, int width) -> std::string {
        try {
            lay_out_receipt(ticket, Language::english, width);
        } catch (const printer::PrinterError& error) {
            EXPECT_EQ(error.failure(), printer::Failure::output);
            return error.what();
        }
        return "laid out";
    };

    printer::Ticket wide_barcode = sample_ticket();
    wide_barcode.ticket_id = std::string(48, 'W');  // Code 128 set B: far wider than 58 mm
    EXPECT_EQ(refusal(wide_barcode, 384), "the ticket id is too long for a barcode on this paper");

    printer::Ticket endless = sample_ticket();
    // The largest number of lines a ticket may have, each 200 characters, so the height limit is
    // reached by input that keeps to the line count.
    endless.table.assign(printer::kMaxBetLines, std::string(200, 'x'));  // several wrapped lines each
    // Only the start of this message is compared; the other two must match in full.
    EXPECT_EQ(refusal(endless, 384).rfind("the receipt is too long to print", 0), 0u);

    // The ticket is the plain sample, so the width alone is the reason for the refusal.
    EXPECT_EQ(refusal(sample_ticket(), 100), "paper width 100 dots is out of range");
}
