// How long one receipt takes: decode, layout with barcode, PNG written.
// Measured twice over 50 different receipts: inside one process (the work
// itself) and as whole runs of the installed program (what the host waits for,
// including start-up, font lookup and the PDF beside the PNG).

#include "child_process.hpp"
#include "receipt_images.hpp"
#include "receipt_layout.hpp"
#include "sample_tickets.hpp"
#include "ticket_decoding.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kReceipts = 50;
constexpr double kTargetMilliseconds = 150;

struct Sample {
    std::string encoded;
    std::string language;
};

// Receipts of growing size, both languages: 3 to 101 bet lines.
std::vector<Sample> make_samples() {
    std::vector<Sample> samples;
    for (int i = 0; i < kReceipts; ++i) {
        auto record = printer_test::sample_record(std::to_string(4700000 + i));
        record["bazar_name"] = i % 2 ? "मुंबई बाजार" : "Kalyan Morning";
        for (int line = 0; line < 2 * i; ++line) record["table"].push_back(std::to_string(100 + line) + "x10");
        samples.push_back({printer_test::encode_record(record), i % 2 ? "marathi" : "en"});
    }
    return samples;
}

double milliseconds_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const double median = (times[times.size() / 2] + times[(times.size() - 1) / 2]) / 2;
    std::printf("%-44s median %7.2f ms   p90 %7.2f ms   min %7.2f ms   max %7.2f ms   (target <= %.0f ms: %s)\n", what,
                median, times[times.size() * 9 / 10], times.front(), times.back(), kTargetMilliseconds,
                median <= kTargetMilliseconds ? "met" : "MISSED");
}

}  // namespace

int main() {
    const fs::path scratch = fs::temp_directory_path() / ("printer-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch / "resources" / "printer");
    const std::vector<Sample> samples = make_samples();

    const fs::path font_folder = fs::path(PRINTER_PROGRAM).parent_path() / "fonts";
    std::unique_ptr<printer::ReceiptFonts> fonts;
    const double font_setup = milliseconds_of([&] { fonts = std::make_unique<printer::ReceiptFonts>(font_folder); });

    std::vector<double> in_process;
    double first_receipt = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double elapsed = milliseconds_of([&] {
            const printer::Ticket ticket = printer::decode_ticket(samples[i].encoded);
            const auto receipt =
                printer::lay_out_receipt(ticket, printer::language_from_mode(samples[i].language), 576, *fonts);
            const auto image = printer::paint_receipt_image(receipt);
            printer::write_png_file(image.get(), scratch / (ticket.ticket_id + ".png"));
        });
        if (i == 0) first_receipt = elapsed;
        in_process.push_back(elapsed);
    }
    std::printf("%d receipts, 80 mm paper, 3 to %zu bet lines, English and Marathi alternating\n", kReceipts,
                samples.size() * 2 + 1);
    std::printf("font folder set up once: %.2f ms; first receipt (fonts opened): %.2f ms\n", font_setup, first_receipt);
    report("in process: decode + layout + barcode + PNG", in_process);

    const fs::path program = scratch / "resources" / "printer" / "printer.exe";
    fs::copy_file(PRINTER_PROGRAM, program);
    fs::copy(font_folder, program.parent_path() / "fonts");
    std::ofstream(program.parent_path() / "printer.json")
        << R"({"paper_width_dots": 576, "output": "files", "files": {"folder": "receipts"}})";
    std::vector<double> whole_runs;
    for (const Sample& sample : samples) {
        int status = -1;
        whole_runs.push_back(milliseconds_of([&] {
            status = printer_test::run_process(program, {sample.encoded, sample.language}, scratch).exit_status;
        }));
        if (status != 0) {
            std::fprintf(stderr, "the printer program failed with status %d\n", status);
            return 1;
        }
    }
    report("whole run of printer.exe (PNG and PDF)", whole_runs);

    fs::remove_all(scratch);
    return 0;
}
