#include "windows_failure.hpp"

#include "printer_error.hpp"
#include "windows_text.hpp"

#include <windows.h>

namespace printer {

void fail_on_printer(const std::string& what, const std::wstring& queue, unsigned long windows_error) {
    throw PrinterError(Failure::output,
                       what + " " + utf8_from_utf16(queue) + " (Windows error " + std::to_string(windows_error) + ")");
}

void fail_on_printer(const std::string& what, const std::wstring& queue) {
    fail_on_printer(what, queue, ::GetLastError());
}

}  // namespace printer
