#pragma once

#include <string>

namespace printer {

// Throws PrinterError(output): what went wrong with the printer of that
// queue, and the Windows error code that says why.
[[noreturn]] void fail_on_printer(const std::string& what, const std::wstring& queue, unsigned long windows_error);

// The same, with the error of the last Windows call of this thread.
[[noreturn]] void fail_on_printer(const std::string& what, const std::wstring& queue);

}  // namespace printer
