// RAW documents through the real spooler (Wine's, under tools/check-windows.sh)
// to printers whose port is a file.

#include "escpos_job.hpp"
#include "file_port_printers.hpp"
#include "printer_error.hpp"
#include "spooler_queue.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

namespace {

const std::wstring kReceiptPrinter = L"Receipt";
const std::wstring kFrontDeskPrinter = L"Kasse Süd रसीद";  // printer names are UTF-16 on Windows

std::string every_byte_value(int repeats) {
    std::string bytes;
    for (int r = 0; r < repeats; ++r)
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string striped_raster_job() {
    printer::MonochromeBitmap bitmap;
    bitmap.width = 576;
    bitmap.height = 300;
    bitmap.bytes_per_row = 72;
    for (int i = 0; i < bitmap.bytes_per_row * bitmap.height; ++i) bitmap.bits.push_back(static_cast<uint8_t>(i * 37));
    return printer::escpos_raster_job(bitmap, true);
}

}  // namespace

class SpoolerQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        printers_ = new printer_test::FilePortPrinters;
        printers_->add(kReceiptPrinter);
        printers_->add(kFrontDeskPrinter);
    }
    static void TearDownTestSuite() { delete printers_; }

    static printer_test::FilePortPrinters* printers_;
};
printer_test::FilePortPrinters* SpoolerQueue::printers_ = nullptr;

TEST_F(SpoolerQueue, HandsEveryByteToThePortUntouched) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"every byte value", every_byte_value(4)},
        {"line ends, end-of-file and null bytes, which text printing would change", "\r\n\n\r\x1a\x04 end"},
        {"a raster job in bands", striped_raster_job()},
        {"a job larger than the spooler's buffers", every_byte_value(2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer::send_raw_document(kReceiptPrinter, L"Ticket 4711023", c.bytes);
        EXPECT_EQ(printers_->take_printed(kReceiptPrinter), c.bytes);
    }
}

// The queue name of printer.json arrives as UTF-8; the printer is found by
// its UTF-16 name.
TEST_F(SpoolerQueue, FindsAPrinterByItsNameInAnyScript) {
    const std::wstring queue = printer::chosen_spooler_queue("Kasse Süd रसीद");
    EXPECT_EQ(queue, kFrontDeskPrinter);
    printer::send_raw_document(queue, L"Ticket 9", "\x1b@front desk");
    EXPECT_EQ(printers_->take_printed(kFrontDeskPrinter), "\x1b@front desk");
    EXPECT_EQ(printers_->take_printed(kReceiptPrinter), "");
}

// The prefix of tools/check-windows.sh is new, so no printer is the default
// until this test makes one so.
TEST_F(SpoolerQueue, EmptyNameMeansTheDefaultPrinter) {
    try {
        printer::chosen_spooler_queue("");
        ADD_FAILURE() << "a default printer was found before one was set";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::output);
        EXPECT_STREQ(error.what(), "no printer is named and Windows has no default printer");
    }

    ASSERT_TRUE(::SetDefaultPrinterW(kFrontDeskPrinter.c_str()));
    const std::wstring queue = printer::chosen_spooler_queue("");
    EXPECT_EQ(queue, kFrontDeskPrinter);
    printer::send_raw_document(queue, L"Ticket 10", "\x1b@default");
    EXPECT_EQ(printers_->take_printed(kFrontDeskPrinter), "\x1b@default");
}

TEST_F(SpoolerQueue, NamesAMissingPrinterInTheFailure) {
    try {
        printer::send_raw_document(L"Drucker fehlt ü", L"Ticket 11", "\x1b@");
        ADD_FAILURE() << "a missing printer took the document";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::output);
        EXPECT_STREQ(error.what(), "cannot open the printer Drucker fehlt ü (Windows error 1801)");
    }
}
