#pragma once

#include "printer_status.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace printer {

// An ESC/POS printer's device, held exclusively from construction to
// destruction, so that two jobs started at once print one after the other
// instead of mixing on the paper. A serial line is switched to raw bytes; a
// plain file (a capture of the job) is emptied first and cannot answer.
// Throws PrinterError(output) when the device cannot be opened or written.
class EscposDevice {
public:
    explicit EscposDevice(const std::filesystem::path& path);
    ~EscposDevice();
    EscposDevice(const EscposDevice&) = delete;
    EscposDevice& operator=(const EscposDevice&) = delete;

    // Returns once the bytes have left this machine.
    void write(std::string_view bytes);

    // Sends DLE EOT n and waits up to `wait` for the reply; nothing when the
    // device gave none (a plain file, a one-way cable, a printer switched off).
    std::optional<unsigned char> ask_status(StatusRequest request, std::chrono::milliseconds wait);

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    bool can_answer_ = false;
    bool is_terminal_ = false;
#endif
};

}  // namespace printer
