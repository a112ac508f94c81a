// Paths whose names the ANSI code page cannot spell: the receipt files, the
// ESC/POS capture, the fonts and the program's own folder.

#include "escpos_device.hpp"
#include "file_names.hpp"
#include "printer_error.hpp"
#include "program_location.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string read_through_narrow_name(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return {};
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
    std::fclose(file);
    return bytes;
}

}  // namespace

class WidePaths : public ::testing::Test {
protected:
    void SetUp() override {
        plain_folder_ = fs::temp_directory_path() / (L"wide-paths-" + std::to_wstring(::GetCurrentProcessId()));
        folder_ = plain_folder_ / L"रसीद Ü";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(plain_folder_); }

    fs::path plain_folder_;  // ASCII all the way
    fs::path folder_;        // a folder in it named in Devanagari and Latin
};

TEST_F(WidePaths, ReceiptFilesAreCreatedAndNamedInUtf8) {
    const fs::path file = folder_ / L"टिकट 4711023.pdf";
    {
        const printer::FileHandle out = printer::create_file(file);
        ASSERT_TRUE(out);
        std::fputs("%PDF-1.5", out.get());
    }
    EXPECT_EQ(read_file(file), "%PDF-1.5");
    const std::string text = printer::utf8_text(file);
    EXPECT_TRUE(text.ends_with("\\रसीद Ü\\टिकट 4711023.pdf")) << text;
}

// FreeType and fontconfig open fonts by narrow names: the name itself when
// the ANSI code page spells it, its short form otherwise; each must reach the
// same file.
TEST_F(WidePaths, NarrowNamesOpenFontsInAnyFolder) {
    const fs::path fonts[] = {plain_folder_ / L"NotoSans-Regular.ttf", plain_folder_ / L"Schriftart ä.ttf",
                              folder_ / L"NotoSans-Bold.ttf", folder_ / L"फ़ॉन्ट देवनागरी.ttf"};
    for (const fs::path& font : fonts) {
        SCOPED_TRACE(printer::utf8_text(font));
        std::ofstream(font, std::ios::binary) << "font bytes of " << printer::utf8_text(font);
        const std::string narrow = printer::narrow_file_name(font);
        ASSERT_FALSE(narrow.empty());
        EXPECT_EQ(read_through_narrow_name(narrow), read_file(font));
    }
}

TEST_F(WidePaths, EscposCaptureFileTakesTheJob) {
    const fs::path capture = folder_ / L"प्रिंटर.bin";
    {
        printer::EscposDevice device(capture);
        device.write(std::string("\x1b@\x1d\x56\x42\x00", 6));
    }
    EXPECT_EQ(read_file(capture), std::string("\x1b@\x1d\x56\x42\x00", 6));

    try {
        printer::EscposDevice missing(L"\\\\.\\COM99");
        ADD_FAILURE() << "a missing port opened";
    } catch (const printer::PrinterError& error) {
        EXPECT_EQ(error.failure(), printer::Failure::output);
        EXPECT_NE(std::string(error.what()).find("cannot open the printer \\\\.\\COM99"), std::string::npos)
            << error.what();
    }
}

// tools/check-windows.sh runs this program from a folder named in Devanagari.
TEST(ProgramFolder, IsFoundUnderANameInAnyScript) {
    const fs::path folder = printer::program_folder();
    EXPECT_NE(printer::utf8_text(folder).find("परीक्षण"), std::string::npos) << printer::utf8_text(folder);
    EXPECT_TRUE(fs::exists(folder / "vantoria_printer_windows_tests.exe")) << printer::utf8_text(folder);
}
