#include "escpos_device.hpp"
#include "escpos_job.hpp"
#include "file_names.hpp"
#include "printer_error.hpp"
#include "printer_status.hpp"
#include "receipt_images.hpp"
#include "receipt_output.hpp"

namespace printer {
namespace {

// Printers answer a real-time request within milliseconds, even while busy.
constexpr std::chrono::milliseconds kStatusReplyWait{500};

// What the printer says of itself, or nothing when it does not answer.
std::optional<PrinterCondition> ask_condition(EscposDevice& printer) {
    StatusReplies replies;
    for (auto [request, reply] : {std::pair{StatusRequest::printer, &replies.printer},
                                  std::pair{StatusRequest::offline_cause, &replies.offline_cause},
                                  std::pair{StatusRequest::paper_roll, &replies.paper_roll}}) {
        const std::optional<unsigned char> answer = printer.ask_status(request, kStatusReplyWait);
        if (!answer) return std::nullopt;
        *reply = *answer;
    }
    return printer_condition(replies);
}

void refuse_unless_ready(std::optional<PrinterCondition> condition, const std::filesystem::path& device,
                         const char* consequence) {
    if (condition && *condition != PrinterCondition::ready)
        throw PrinterError(Failure::not_ready,
                           condition_text(*condition) + " on the printer " + utf8_text(device) + "; " + consequence);
}

}  // namespace

// A printer that never answers the status requests (a one-way cable, a
// printer without the real-time commands) is printed on unchecked, as it
// always was: refusing it would stop a counter that prints fine. One that
// answers is asked before the job, so that nothing is sent to a printer that
// cannot print, and after it, so that paper running out on the way is not
// called printed.
std::string print_on_escpos_device(const RenderedReceipt& receipt, const std::string& ticket_id,
                                   const std::filesystem::path& device, bool cut) {
    const SurfaceHandle image = paint_receipt_image(receipt);
    const std::string job = escpos_raster_job(threshold_to_monochrome(image.get()), cut);

    EscposDevice printer(device);
    const std::optional<PrinterCondition> before = ask_condition(printer);
    refuse_unless_ready(before, device, "nothing was printed");
    printer.write(job);
    if (before) refuse_unless_ready(ask_condition(printer), device, "the receipt may be incomplete");
    return "receipt " + ticket_id + " printed on " + utf8_text(device);
}

}  // namespace printer
