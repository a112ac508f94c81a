#include "escpos_job.hpp"
#include "printer_error.hpp"
#include "receipt_images.hpp"
#include "receipt_output.hpp"

#include <fstream>

namespace printer {

std::string print_on_escpos_device(const RenderedReceipt& receipt, const std::string& ticket_id,
                                   const std::filesystem::path& device, bool cut) {
    const SurfaceHandle image = paint_receipt_image(receipt);
    const std::string job = escpos_raster_job(threshold_to_monochrome(image.get()), cut);

    std::ofstream printer(device, std::ios::binary | std::ios::trunc);
    if (!printer) throw PrinterError(Failure::output, "cannot open the printer " + device.string());
    printer.write(job.data(), static_cast<std::streamsize>(job.size()));
    printer.close();
    if (printer.fail()) throw PrinterError(Failure::output, "cannot write to the printer " + device.string());
    return "receipt " + ticket_id + " printed on " + device.string();
}

}  // namespace printer
