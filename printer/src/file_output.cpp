#include "file_names.hpp"
#include "printer_error.hpp"
#include "receipt_images.hpp"
#include "receipt_output.hpp"

#include <string_view>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace printer {
namespace {

int current_process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// The id names the files; anything that could act as a path is replaced.
std::string file_stem_for(std::string_view ticket_id) {
    std::string stem(ticket_id);
    for (char& c : stem) {
        const bool safe =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        if (!safe) c = '_';
    }
    return stem;
}

// Written under a private name, then renamed: a reader (or a second print of
// the same ticket at the same moment) never sees half a file.
template <typename Write>
void write_in_place(const std::filesystem::path& target, Write write) {
    std::filesystem::path partial = target;
    partial += ".part-" + std::to_string(current_process_id());
    std::error_code error;
    try {
        write(partial);
    } catch (...) {
        std::filesystem::remove(partial, error);
        throw;
    }
    std::filesystem::rename(partial, target, error);
    if (error) {
        const std::string why = error.message();
        std::filesystem::remove(partial, error);
        throw PrinterError(Failure::output, "cannot write " + utf8_text(target) + ": " + why);
    }
}

}  // namespace

std::string write_receipt_files(const RenderedReceipt& receipt, const std::string& ticket_id,
                                const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw PrinterError(Failure::output,
                           "cannot create the receipt folder " + utf8_text(folder) + ": " + error.message());

    const std::filesystem::path stem = folder / file_stem_for(ticket_id);
    const std::filesystem::path png = std::filesystem::path(stem).concat(".png");
    const std::filesystem::path pdf = std::filesystem::path(stem).concat(".pdf");

    const SurfaceHandle image = paint_receipt_image(receipt);
    write_in_place(png, [&](const std::filesystem::path& path) { write_png_file(image.get(), path); });
    write_in_place(pdf, [&](const std::filesystem::path& path) { write_pdf_file(receipt, path); });
    return "receipt " + ticket_id + " written to " + utf8_text(png) + " and " + utf8_text(pdf);
}

}  // namespace printer
