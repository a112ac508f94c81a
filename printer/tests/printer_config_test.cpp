/*
 * Checks how printer.json is turned into a PrinterConfig and how faulty files are refused. Each
 * test writes its JSON text into a folder of its own and loads it from there, so relative paths
 * can be compared with that folder. The shipped configuration is loaded the same way, as it stands
 * and with its output switched. Refusals are judged by the failure kind and by a part of the
 * message.
 */
#include "printer_config.hpp"
#include "printer_error.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;
using printer::PrinterConfig;

// Gives each test an empty folder and a way to load a JSON text as if it were the installed
// configuration.
class PrinterConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        folder_ = fs::temp_directory_path() / ("printer-config-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    PrinterConfig load(const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // it is loaded. A second call in the same test replaces the file.
        std::ofstream(folder_ / "printer.json") << text;
        return printer::load_printer_config(folder_ / "printer.json");
    }

    fs::path folder_;
};

TEST_F(PrinterConfigTest, ShippedDefaultWritesFilesBesideTheProgramOnEightyMillimetrePaper) {
    std::ifstream shipped(PRINTER_DEFAULT_CONFIG);
    const PrinterConfig config = load(std::string(std::istreambuf_iterator<char>(shipped), {}));
    EXPECT_EQ(config.output, PrinterConfig::Output::files);
    EXPECT_EQ(config.paper_width_dots, 576);
    // A relative folder is resolved against the folder of the configuration file, not the working
    // folder of the process.
    EXPECT_EQ(config.files_folder, folder_ / "receipts");
}

// Switching the shipped file to another output is a change of one word: each
// of its sections is ready to use.
TEST_F(PrinterConfigTest, ShippedSectionsAreEachReadyToUse) {
    std::ifstream shipped(PRINTER_DEFAULT_CONFIG);
    const std::string text(std::istreambuf_iterator<char>(shipped), {});
    // Matched letter for letter, including the space after the colon; a shipped file laid out
    // differently stops the test at the assertion below, before replace() is given a position that
    // is not there.
    const std::string files_output = R"("output": "files")";
    const std::size_t at = text.find(files_output);
    ASSERT_NE(at, std::string::npos);
    const auto switched_to = [&](const std::string& output) {
        // Works on a copy of the text, so each switch starts from the shipped file and not from
        // the previous switch.
        return load(std::string(text).replace(at, files_output.size(), R"("output": ")" + output + "\""));
    };

    EXPECT_EQ(switched_to("escpos").output, PrinterConfig::Output::escpos_device);
    EXPECT_EQ(switched_to("cups").output, PrinterConfig::Output::cups_queue);
    const PrinterConfig spooler = switched_to("spooler");
    EXPECT_EQ(spooler.output, PrinterConfig::Output::spooler_queue);
    EXPECT_EQ(spooler.spooler_queue, "");  // the default printer
    EXPECT_EQ(spooler.spooler_document, PrinterConfig::SpoolerDocument::driver);
}

TEST_F(PrinterConfigTest, ReadsEachOutput) {
    // An absolute device path is kept as it is; the relative one further down is joined to the
    // configuration folder.
    const PrinterConfig device = load(R"({"paper_width_dots": 384, "output": "escpos",
                                          "escpos": {"device": "/dev/usb/lp0", "cut": false}})");
    EXPECT_EQ(device.output, PrinterConfig::Output::escpos_device);
    EXPECT_EQ(device.paper_width_dots, 384);
    EXPECT_EQ(device.escpos_device, fs::path("/dev/usb/lp0"));
    EXPECT_FALSE(device.escpos_cut);

    // Leaves out "cut" and the paper width to pin their defaults, true and 576.
    const PrinterConfig relative_device = load(R"({"output": "escpos", "escpos": {"device": "out/job.bin"}})");
    EXPECT_EQ(relative_device.escpos_device, folder_ / "out/job.bin");
    EXPECT_TRUE(relative_device.escpos_cut);
    EXPECT_EQ(relative_device.paper_width_dots, 576);

    const PrinterConfig queue = load(R"({"output": "cups", "cups": {"queue": "Front desk", "document": "escpos"}})");
    EXPECT_EQ(queue.output, PrinterConfig::Output::cups_queue);
    EXPECT_EQ(queue.cups_queue, "Front desk");
    EXPECT_EQ(queue.cups_document, PrinterConfig::CupsDocument::escpos);
    // Without "document" a CUPS queue gets a PDF, while the spooler further down falls back to the
    // driver.
    EXPECT_EQ(load(R"({"output": "cups", "cups": {"queue": "q"}})").cups_document, PrinterConfig::CupsDocument::pdf);

    const PrinterConfig spooler =
        load(R"({"output": "spooler", "spooler": {"queue": "Caisse Süd", "document": "escpos", "cut": false}})");
    EXPECT_EQ(spooler.output, PrinterConfig::Output::spooler_queue);
    EXPECT_EQ(spooler.spooler_queue, "Caisse Süd");
    EXPECT_EQ(spooler.spooler_document, PrinterConfig::SpoolerDocument::escpos);
    EXPECT_FALSE(spooler.spooler_cut);
    // The spooler section must be present but may be empty, as each of its settings has a default.
    const PrinterConfig default_printer = load(R"({"output": "spooler", "spooler": {}})");
    EXPECT_EQ(default_printer.spooler_queue, "");
    EXPECT_EQ(default_printer.spooler_document, PrinterConfig::SpoolerDocument::driver);
    EXPECT_TRUE(default_printer.spooler_cut);

    EXPECT_EQ(load(R"({"output": "files", "files": {"folder": "/var/spool/receipts"}})").files_folder,
              fs::path("/var/spool/receipts"));
}

TEST_F(PrinterConfigTest, NamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each case breaks one rule, and its message names the setting by its path, such as
    // "files.folder". An empty file and a JSON array get the same message, since neither gives an
    // object. The width 58 is a whole number and is still refused, with the same words as 576.5,
    // so the value is also held to a range.
    const Case cases[] = {
        {"", "is not a JSON object"},
        {"[]", "is not a JSON object"},
        {R"({"files": {"folder": "r"}})", "has no \"output\""},
        {R"({"output": "screen"})", "\"output\" is \"screen\", not one of files, escpos, cups, spooler"},
        {R"({"output": "files"})", "has no \"files\""},
        {R"({"output": "files", "files": "receipts"})", "\"files\" is not an object"},
        {R"({"output": "files", "files": {"folder": ""}})", "\"files.folder\" is not a non-empty text"},
        {R"({"output": "escpos", "escpos": {}})", "has no \"escpos.device\""},
        {R"({"output": "escpos", "escpos": {"device": "x", "cut": "yes"}})", "\"escpos.cut\" is not true or false"},
        {R"({"output": "cups", "cups": {"queue": "q", "document": "ps"}})",
         "\"cups.document\" is neither \"pdf\" nor \"escpos\""},
        {R"({"output": "spooler"})", "has no \"spooler\""},
        {R"({"output": "spooler", "spooler": {"queue": 7}})", "\"spooler.queue\" is not a text"},
        {R"({"output": "spooler", "spooler": {"document": "pdf"}})",
         "\"spooler.document\" is neither \"driver\" nor \"escpos\""},
        {R"({"output": "spooler", "spooler": {"cut": 1}})", "\"spooler.cut\" is not true or false"},
        {R"({"output": "files", "files": {"folder": "r"}, "paper_width_dots": 58})",
         "\"paper_width_dots\" is not a whole number"},
        {R"({"output": "files", "files": {"folder": "r"}, "paper_width_dots": 576.5})",
         "\"paper_width_dots\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            load(c.text);
            // Reached only when load() returns. The failure is recorded without throwing, so the
            // handler below does not swallow it.
            ADD_FAILURE() << "accepted";
        } catch (const printer::PrinterError& error) {
            EXPECT_EQ(error.failure(), printer::Failure::configuration);
            // Looks for the words anywhere in the message, which leaves room for more text around
            // them.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(PrinterConfigTest, MissingFileIsAConfigurationFault) {
    try {
        // SetUp makes only the folder, so this file does not exist. It must be told apart from an
        // empty file, which is read and then refused as not being a JSON object.
        printer::load_printer_config(folder_ / "absent.json");
        ADD_FAILURE() << "accepted";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::configuration);
        EXPECT_NE(std::string(error.what()).find("cannot be read"), std::string::npos);
    }
}
