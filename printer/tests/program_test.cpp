// The installed printer program, run as the host runs it: a copy of the
// executable beside its own printer.json, started from another folder.

#include "check_character.hpp"
#include "child_process.hpp"
#include "raster_job_reader.hpp"
#include "sample_tickets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

namespace fs = std::filesystem;
using nlohmann::json;
using printer_test::decode_barcodes;
using printer_test::encode_base64;
using printer_test::encode_record;
using printer_test::ProcessResult;
using printer_test::sample_record;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no exception,
// so the comparison in the calling test is what fails.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the width straight from the header: 8 signature bytes, 4 of chunk length and 4 of chunk
// name put it at bytes 16 to 19, high byte first. 576 is stored as 00 00 02 40, and 2 x 256 + 64 =
// 576. Gives -1 for a file that is too short or not a PNG.
int png_width(const fs::path& png) {
    const std::string bytes = read_file(png);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return -1;
    int width = 0;
    for (int i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(bytes[i]);
    return width;
}

// What decode_barcodes must return for a receipt: the id, its check character and a line end.
// Comparing for equality also rules out a second barcode on the receipt.
std::string scanned_text(const std::string& ticket_id) { return printer::barcode_content(ticket_id) + "\n"; }

}  // namespace

// Builds a private installation for each test and runs the program in it. The program and its
// configuration sit in one folder and the process starts in another, so a path wrongly taken from
// the working folder shows up as a missing file.
class InstalledPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("printer-program-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed test leaves its tree behind, and a later process may get the same id; copy_file
        // below throws if the program is already there.
        fs::remove_all(root_);
        fs::create_directories(install_folder());
        fs::create_directories(working_folder());
        fs::copy_file(PRINTER_PROGRAM, program());
        // Takes the fonts that lie beside the built program. The folders made above must exist
        // first.
        fs::copy(fs::path(PRINTER_PROGRAM).parent_path() / "fonts", install_folder() / "fonts");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);  // kept for a look when something failed
    }

    fs::path install_folder() const { return root_ / "resources" / "printer"; }
    fs::path working_folder() const { return root_ / "elsewhere"; }
    fs::path program() const { return install_folder() / "printer.exe"; }

    // Replaces the whole printer.json. The stream is closed at the end of the statement, so a run
    // started next reads the complete file.
    void configure(const json& config) { std::ofstream(install_folder() / "printer.json") << config.dump(2); }

    // The folder is relative, so the receipts are expected under the installation folder.
    void configure_files(int paper_width_dots = 576) {
        configure({{"paper_width_dots", paper_width_dots}, {"output", "files"}, {"files", {{"folder", "receipts"}}}});
    }

    // Runs the copy to its end and returns its exit status and both output streams. The
    // environment entries have the form NAME=value.
    ProcessResult print(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
        return printer_test::run_process(program(), arguments, working_folder(), environment);
    }

    fs::path root_;
};

TEST_F(InstalledPrinter, WritesReceiptsWhoseBarcodeScansAsTheIdAndOneCheckCharacter) {
    struct Case {
        std::string ticket_id;
        std::string language;
        int paper_width_dots;
        const char* pdf_media_box;  // the paper width in points: dots * 72 / 203
    };
    // Pairs both languages with both paper widths. The 24-digit id is tried on the narrow paper,
    // where a barcode has the least room.
    const Case cases[] = {
        {"4711023", "en", 576, "/MediaBox [ 0 0 204.29"},
        {"4711023", "marathi", 576, "/MediaBox [ 0 0 204.29"},
        {"4711024", "marathi", 384, "/MediaBox [ 0 0 136.19"},
        {"TK-2025/0042", "en", 384, "/MediaBox [ 0 0 136.19"},
        {"123456789012345678901234", "marathi", 384, "/MediaBox [ 0 0 136.19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticket_id + " " + c.language + " " + std::to_string(c.paper_width_dots));
        configure_files(c.paper_width_dots);
        auto record = sample_record(c.ticket_id);
        // The name is in Devanagari in the English runs too: the language mode does not limit the
        // script of the ticket's own texts.
        record["bazar_name"] = "मुंबई बाजार";

        const ProcessResult run = print({encode_record(record), c.language});

        // A slash cannot stand in a file name, so it becomes an underscore there; the message on
        // standard output and the barcode keep the id as it was.
        const std::string stem = c.ticket_id == "TK-2025/0042" ? "TK-2025_0042" : c.ticket_id;
        const fs::path png = install_folder() / "receipts" / (stem + ".png");
        const fs::path pdf = install_folder() / "receipts" / (stem + ".pdf");
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.standard_output,
                  "receipt " + c.ticket_id + " written to " + png.string() + " and " + pdf.string() + "\n");
        EXPECT_EQ(run.standard_error, "");
        EXPECT_EQ(png_width(png), c.paper_width_dots);
        EXPECT_EQ(decode_barcodes(png), scanned_text(c.ticket_id));
        const std::string pdf_bytes = read_file(pdf);
        EXPECT_EQ(pdf_bytes.substr(0, 5), "%PDF-");
        // The expected text stops after two decimals: 576 x 72 / 203 is 204.2956 and 384 x 72 /
        // 203 is 136.197, and further digits may follow in the file.
        EXPECT_NE(pdf_bytes.find(c.pdf_media_box), std::string::npos);
    }
}

TEST_F(InstalledPrinter, RefusesMalformedInputWithOneLineOnStandardErrorAndPrintsNothing) {
    configure_files();
    const std::string ticket = encode_record(sample_record());
    auto missing_total = sample_record();
    missing_total.erase("total_points");
    auto numeric_id = sample_record();
    numeric_id["ticket_id"] = 4711023;

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The cases go from the argument count through the language mode and the encoding to the
    // fields. In the UTF-8 case, c3 opens a two-byte form but is followed by "(". The 100,000
    // letters have a valid base64 length, so only their number can be the reason for the refusal.
    const Case cases[] = {
        {"no arguments", {}, "expected 2 arguments"},
        {"ticket only", {ticket}, "expected 2 arguments"},
        {"three arguments", {ticket, "en", "extra"}, "expected 2 arguments"},
        {"unknown language mode", {ticket, "hindi"}, "unknown language mode \"hindi\""},
        {"language mode in capitals", {ticket, "EN"}, "unknown language mode"},
        {"empty language mode", {ticket, ""}, "unknown language mode"},
        {"not base64", {"not base64!", "en"}, "not valid base64"},
        {"base64 of bytes that are not UTF-8", {encode_base64("{\"date\":\"\xc3\x28\"}"), "en"}, "not valid UTF-8"},
        {"base64 of a JSON array", {encode_base64("[\"4711023\"]"), "en"}, "not a JSON object"},
        {"a field missing", {encode_record(missing_total), "en"}, "\"total_points\" is missing"},
        {"a field of the wrong type", {encode_record(numeric_id), "marathi"}, "\"ticket_id\" is not text"},
        {"absurdly long ticket", {std::string(100'000, 'A'), "en"}, "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult run = print(c.arguments);
        // Status 2 stands for bad input, apart from 3 for a faulty installation and 4 for output
        // that failed.
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.standard_output, "");
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // of the prefix.
        EXPECT_EQ(run.standard_error.rfind("printer: ", 0), 0u) << run.standard_error;
        EXPECT_NE(run.standard_error.find(c.message), std::string::npos) << run.standard_error;
        // Exactly one line end: a message spread over several lines would fail here.
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1) << run.standard_error;
    }
    // Checked after all the runs: a refused ticket does not even create the receipt folder.
    EXPECT_FALSE(fs::exists(install_folder() / "receipts"));
}

TEST_F(InstalledPrinter, FailsWhenTheConfigurationIsMissingOrWrong) {
    const std::string ticket = encode_record(sample_record());
    struct Case {
        const char* what;
        const char* config;  // nullptr: no file at all
        const char* message;
    };
    // The last case is well-formed configuration and is refused only because the spooler does not
    // exist on this platform.
    const Case cases[] = {
        {"no printer.json", nullptr, "cannot be read"},
        {"not JSON", "output = files", "is not a JSON object"},
        {"unknown output", R"({"output": "fax"})", "not one of files, escpos, cups, spooler"},
        {"Windows spooler on Linux", R"({"output": "spooler", "spooler": {"queue": ""}})",
         "output \"spooler\" is the Windows print spooler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the previous case, so the one without a configuration stays valid
        // wherever it stands in the list. Removing an absent file is no error.
        fs::remove(install_folder() / "printer.json");
        if (c.config) std::ofstream(install_folder() / "printer.json") << c.config;
        const ProcessResult run = print({ticket, "en"});
        EXPECT_EQ(run.exit_status, 3);
        EXPECT_EQ(run.standard_output, "");
        EXPECT_NE(run.standard_error.find(c.message), std::string::npos) << run.standard_error;
    }
}

TEST_F(InstalledPrinter, FailsWithoutItsFonts) {
    configure_files();
    // Only the fonts go; ticket and configuration stay valid, so status 3 can come from nothing
    // else.
    fs::remove_all(install_folder() / "fonts");
    const ProcessResult run = print({encode_record(sample_record()), "marathi"});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, "printer: no receipt fonts in " + (install_folder() / "fonts").string() + "\n");
}

TEST_F(InstalledPrinter, FailsWhenTheReceiptCannotBeWritten) {
    configure_files();
    // A plain file under the folder's name blocks its creation whatever rights the test runs with,
    // which taking away write permission would not do for root.
    std::ofstream(install_folder() / "receipts") << "a file where the folder should be";
    const ProcessResult run = print({encode_record(sample_record()), "en"});
    EXPECT_EQ(run.exit_status, 4);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_NE(run.standard_error.find("cannot create the receipt folder"), std::string::npos) << run.standard_error;
}

// The raster job read back into an image must scan like the paper would.
TEST_F(InstalledPrinter, SendsAnEscposRasterJobToTheDevice) {
    // The device is a plain file, and its relative name is resolved in the installation folder.
    // The program creates it, and the job can be read back from it.
    configure({{"paper_width_dots", 576}, {"output", "escpos"}, {"escpos", {{"device", "lp0"}, {"cut", true}}}});
    const fs::path device = install_folder() / "lp0";

    const ProcessResult run = print({encode_record(sample_record("90210")), "marathi"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output, "receipt 90210 printed on " + device.string() + "\n");

    const std::optional<printer_test::RasterJob> job = printer_test::read_raster_job(read_file(device));
    // Stops here if the bytes are not a raster job, as the checks below read the parsed result.
    ASSERT_TRUE(job) << "not a raster job";
    EXPECT_EQ(job->bitmap.bytes_per_row, 576 / 8);
    EXPECT_EQ(job->ending, std::string("\x1d\x56\x42\x00", 4));
    // A receipt this tall does not fit one band of 128 rows, so the reader must have joined
    // several into one image.
    EXPECT_GT(job->bitmap.height, 500);

    // PBM keeps the same bit order: most significant bit leftmost, 1 = black.
    const fs::path image = root_ / "paper.pbm";
    std::ofstream(image, std::ios::binary) << "P4\n576 " << job->bitmap.height << "\n"
                                           << std::string(job->bitmap.bits.begin(), job->bitmap.bits.end());
    EXPECT_EQ(decode_barcodes(image), scanned_text("90210"));
}

// lp is replaced by a script that keeps what it was given: it shows the
// arguments arrive untouched by any shell, that lp's own chatter stays off
// our standard output, and that a refusal by lp is a failure.
TEST_F(InstalledPrinter, HandsTheReceiptToLpForACupsQueue) {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "lp") << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" > \"$LP_RECORD/arguments\"\n"
                                 "for last; do :; done\n"
                                 "cp \"$last\" \"$LP_RECORD/document\"\n"
                                 "echo 'request id is desk-7 (1 file(s))'\n"
                                 "exit \"$LP_EXIT\"\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    // If a shell ever saw this name, it would run the part after the semicolon and leave a file
    // INJECTED in the working folder, which is looked for after the runs.
    const std::string queue = "Front desk; touch INJECTED";
    const std::string path = "PATH=" + bin.string() + ":" + getenv("PATH");
    const std::string record = "LP_RECORD=" + root_.string();

    struct Case {
        const char* document;
        std::vector<std::string> expected_options;
        std::string document_start;
    };
    // A PDF goes without options, while ESC/POS bytes need "-o raw" so that CUPS passes them on
    // unfiltered.
    const Case cases[] = {
        {"pdf", {}, "%PDF-"},
        {"escpos", {"-o", "raw"}, "\x1b\x40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        configure({{"output", "cups"}, {"cups", {{"queue", queue}, {"document", c.document}}}});
        const ProcessResult run = print({encode_record(sample_record()), "en"}, {path, record, "LP_EXIT=0"});
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.standard_output, "receipt 4711023 sent to printer " + queue + "\n");
        // The words lp prints are moved to standard error, which keeps standard output to the
        // program's own single line.
        EXPECT_NE(run.standard_error.find("request id is desk-7"), std::string::npos);

        std::vector<std::string> arguments;
        std::istringstream lines(read_file(root_ / "arguments"));
        for (std::string line; std::getline(lines, line);) arguments.push_back(line);
        std::vector<std::string> expected{"-d", queue, "-t", "Ticket 4711023"};
        expected.insert(expected.end(), c.expected_options.begin(), c.expected_options.end());
        // Must hold before the last argument is split off below. That argument is the path of the
        // handed-over document, which differs from run to run and is not compared.
        ASSERT_EQ(arguments.size(), expected.size() + 1);
        EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.end() - 1), expected);
        // The document must be deleted after lp has returned; the script's copy is what the next
        // check reads.
        EXPECT_FALSE(fs::exists(arguments.back())) << "the handed-over document was left behind";
        EXPECT_EQ(read_file(root_ / "document").substr(0, c.document_start.size()), c.document_start);
    }
    EXPECT_FALSE(fs::exists(working_folder() / "INJECTED"));

    // Uses the configuration of the last case again; only the status reported by lp changes.
    const ProcessResult refused = print({encode_record(sample_record()), "en"}, {path, record, "LP_EXIT=1"});
    EXPECT_EQ(refused.exit_status, 4);
    EXPECT_EQ(refused.standard_output, "");
    EXPECT_NE(refused.standard_error.find("lp refused the receipt"), std::string::npos) << refused.standard_error;

    const ProcessResult no_lp = print({encode_record(sample_record()), "en"}, {"PATH=" + root_.string()});
    EXPECT_EQ(no_lp.exit_status, 4);
    EXPECT_NE(no_lp.standard_error.find("cannot run lp"), std::string::npos) << no_lp.standard_error;
}

// A ticket placed and re-printed at the same moment: two runs write the same
// files, and both must end with whole, readable receipts.
TEST_F(InstalledPrinter, TwoRunsAtOnceBothSucceed) {
    configure_files();
    const std::string ticket = encode_record(sample_record("5551212"));
    // Asking for a real thread matters: a deferred call would not start before get(), and the two
    // runs would follow each other.
    auto first = std::async(std::launch::async, [&] { return print({ticket, "en"}); });
    auto second = std::async(std::launch::async, [&] { return print({ticket, "marathi"}); });
    const ProcessResult one = first.get(), two = second.get();
    EXPECT_EQ(one.exit_status, 0) << one.standard_error;
    EXPECT_EQ(two.exit_status, 0) << two.standard_error;
    // The runs differ in language, but the barcode is the same in both, so the check holds
    // whichever run writes last.
    EXPECT_EQ(decode_barcodes(install_folder() / "receipts" / "5551212.png"), scanned_text("5551212"));
    // One PNG and one PDF; a third entry would be a temporary file that was not renamed or
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(install_folder() / "receipts"), fs::directory_iterator{}), 2)
        << "partial files left behind";
}
