#include "escpos_job.hpp"
#include "file_names.hpp"
#include "printer_error.hpp"
#include "receipt_images.hpp"
#include "receipt_output.hpp"
#include "run_command.hpp"

#include <fstream>
#include <random>

namespace printer {
namespace {

// A document handed to lp lives only until lp has passed it to the print
// system, which it has done when lp ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& extension) {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("vantoria-receipt-" + std::to_string(random()) + extension);
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) throw PrinterError(Failure::output, "cannot write " + utf8_text(path));
}

}  // namespace

std::string print_on_cups_queue(const RenderedReceipt& receipt, const std::string& ticket_id, const std::string& queue,
                                PrinterConfig::CupsDocument document) {
    std::vector<std::string> command{"lp", "-d", queue, "-t", "Ticket " + ticket_id};
    const bool raw = document == PrinterConfig::CupsDocument::escpos;
    const TemporaryFile file(raw ? ".bin" : ".pdf");
    if (raw) {
        const SurfaceHandle image = paint_receipt_image(receipt);
        write_bytes(file.path(), escpos_raster_job(threshold_to_monochrome(image.get()), true));
        command.insert(command.end(), {"-o", "raw"});
    } else {
        write_pdf_file(receipt, file.path());
    }
    command.push_back(file.path().string());

    const int status = run_command(command);
    if (status != 0)
        throw PrinterError(Failure::output, "lp refused the receipt for printer " + queue + " (exit status " +
                                                std::to_string(status) + ")");
    return "receipt " + ticket_id + " sent to printer " + queue;
}

}  // namespace printer
