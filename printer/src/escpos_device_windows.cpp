#include "escpos_device.hpp"

#include "file_names.hpp"
#include "printer_error.hpp"

#include <windows.h>

namespace printer {
namespace {

// A port such as \\.\COM3 exists or not; anything else is a capture file.
bool is_port(const std::filesystem::path& path) { return path.native().rfind(L"\\\\.\\", 0) == 0; }

constexpr DWORD kRetryAfterMilliseconds = 50;

}  // namespace

EscposDevice::EscposDevice(const std::filesystem::path& path) : path_(path) {
    // Opened without sharing: a second job waits here until the first one
    // has closed the device.
    const DWORD disposition = is_port(path) ? OPEN_EXISTING : CREATE_ALWAYS;
    for (;;) {
        handle_ = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) break;
        if (::GetLastError() != ERROR_SHARING_VIOLATION) fail("cannot open the printer ");
        ::Sleep(kRetryAfterMilliseconds);
    }
}

EscposDevice::~EscposDevice() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
}

void EscposDevice::write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
            fail("cannot write to the printer ");
        bytes.remove_prefix(written);
    }
    if (is_port(path_)) ::FlushFileBuffers(handle_);
}

// Status over a Windows port is not asked yet: the receipt prints as before,
// unchecked.
std::optional<unsigned char> EscposDevice::ask_status(StatusRequest, std::chrono::milliseconds) { return std::nullopt; }

void EscposDevice::fail(const std::string& what) const {
    throw PrinterError(Failure::output,
                       what + utf8_text(path_) + " (Windows error " + std::to_string(::GetLastError()) + ")");
}

}  // namespace printer
