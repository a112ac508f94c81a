#include "driver_drawing.hpp"
#include "escpos_job.hpp"
#include "receipt_images.hpp"
#include "receipt_output.hpp"
#include "spooler_queue.hpp"
#include "windows_text.hpp"

namespace printer {

std::string print_on_spooler_queue(const RenderedReceipt& receipt, const std::string& ticket_id,
                                   const std::string& queue_name, PrinterConfig::SpoolerDocument document, bool cut) {
    const std::wstring queue = chosen_spooler_queue(queue_name);
    const std::wstring document_name = utf16_from_utf8("Ticket " + ticket_id);
    if (document == PrinterConfig::SpoolerDocument::escpos) {
        const SurfaceHandle image = paint_receipt_image(receipt);
        send_raw_document(queue, document_name, escpos_raster_job(threshold_to_monochrome(image.get()), cut));
    } else {
        draw_through_printer_driver(receipt, queue, document_name);
    }
    return "receipt " + ticket_id + " sent to printer " + utf8_from_utf16(queue);
}

}  // namespace printer
