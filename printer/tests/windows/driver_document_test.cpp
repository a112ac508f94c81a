// Documents through a printer's driver (Wine's PostScript driver, with sheets
// 80 mm by 100 mm at 300 dpi), as the receipt is drawn with Cairo on Windows.

#include "driver_document.hpp"
#include "file_port_printers.hpp"
#include "printer_error.hpp"

#include <gtest/gtest.h>

namespace {

const std::wstring kSheetPrinter = L"Sheets";

// 283 points of 1/72 inch down a sheet, in receipt dots of 1/203 inch: about
// 798 dots a sheet.
constexpr int kDotsDownASheet = 283 * 203 / 72;

int pages_in(const std::string& postscript) {
    int pages = 0;
    for (std::size_t at = 0; (at = postscript.find("\n%%Page: ", at)) != std::string::npos; ++at) ++pages;
    return pages;
}

}  // namespace

class DriverDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        printers_ = new printer_test::FilePortPrinters;
        printers_->add(kSheetPrinter);
    }
    static void TearDownTestSuite() { delete printers_; }

    static printer_test::FilePortPrinters* printers_;
};
printer_test::FilePortPrinters* DriverDocumentTest::printers_ = nullptr;

TEST_F(DriverDocumentTest, MeasuresTheSheetInReceiptDots) {
    const printer::DriverDocument document(kSheetPrinter, L"Ticket 1");
    EXPECT_NEAR(document.device_units_per_dot_x(), 300.0 / 203.0, 1e-9);
    EXPECT_NEAR(document.device_units_per_dot_y(), 300.0 / 203.0, 1e-9);
    EXPECT_NEAR(document.sheet_height_dots(), kDotsDownASheet, 2.0);
}

TEST_F(DriverDocumentTest, PrintsASheetForEachSheetLengthOfReceipt) {
    struct Case {
        int receipt_height_dots;
        int sheets;
    };
    const Case cases[] = {
        {1, 1},
        {kDotsDownASheet - 10, 1},
        {kDotsDownASheet + 10, 2},
        {3 * kDotsDownASheet + 400, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receipt_height_dots);
        printer::DriverDocument document(kSheetPrinter, L"Ticket 2");
        ASSERT_EQ(document.sheets_for(c.receipt_height_dots), c.sheets);
        for (int sheet = 0; sheet < c.sheets; ++sheet) {
            document.start_sheet();
            document.end_sheet();
        }
        document.finish();
        const std::string printed = printers_->take_printed(kSheetPrinter);
        EXPECT_EQ(printed.rfind("%!PS", 0), 0u) << printed.substr(0, 40);
        EXPECT_EQ(pages_in(printed), c.sheets);
    }
}

TEST_F(DriverDocumentTest, AnUnfinishedDocumentIsDropped) {
    {
        printer::DriverDocument document(kSheetPrinter, L"Ticket 3");
        document.start_sheet();
        document.end_sheet();
    }
    EXPECT_EQ(printers_->take_printed(kSheetPrinter), "");
}

TEST_F(DriverDocumentTest, NamesAMissingPrinterInTheFailure) {
    try {
        printer::DriverDocument document(L"Drucker fehlt ü", L"Ticket 4");
        ADD_FAILURE() << "a missing printer's driver opened";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::output);
        EXPECT_NE(std::string(error.what()).find("cannot open the driver of the printer Drucker fehlt ü"),
                  std::string::npos)
            << error.what();
    }
}
