#include "spooler_queue.hpp"

#include "printer_error.hpp"
#include "windows_failure.hpp"
#include "windows_text.hpp"

#include <windows.h>
#include <winspool.h>

namespace printer {
namespace {

// An open printer, closed again on every way out.
class PrinterConnection {
public:
    explicit PrinterConnection(const std::wstring& queue) : queue_(queue) {
        if (!::OpenPrinterW(queue_.data(), &handle_, nullptr)) fail_on_printer("cannot open the printer", queue);
    }
    ~PrinterConnection() { ::ClosePrinter(handle_); }
    PrinterConnection(const PrinterConnection&) = delete;
    PrinterConnection& operator=(const PrinterConnection&) = delete;

    HANDLE handle() const { return handle_; }

private:
    std::wstring queue_;  // OpenPrinterW takes a modifiable name
    HANDLE handle_ = nullptr;
};

// One document in the queue: ended when complete, withdrawn otherwise.
class SpooledDocument {
public:
    SpooledDocument(const PrinterConnection& printer, const std::wstring& queue, std::wstring name)
        : printer_(printer.handle()), name_(std::move(name)) {
        DOC_INFO_1W info{};
        info.pDocName = name_.data();
        info.pDatatype = raw_.data();
        if (::StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info)) == 0)
            fail_on_printer("the spooler refused a document for the printer", queue);
        if (!::StartPagePrinter(printer_)) {
            const DWORD error = ::GetLastError();
            ::AbortPrinter(printer_);
            fail_on_printer("the spooler refused a page for the printer", queue, error);
        }
    }
    ~SpooledDocument() {
        if (!ended_) ::AbortPrinter(printer_);
    }
    SpooledDocument(const SpooledDocument&) = delete;
    SpooledDocument& operator=(const SpooledDocument&) = delete;

    // False when the spooler did not take the end; the document is then
    // withdrawn as well.
    bool end() {
        ended_ = ::EndPagePrinter(printer_) && ::EndDocPrinter(printer_);
        return ended_;
    }

private:
    HANDLE printer_;
    std::wstring name_;
    std::wstring raw_ = L"RAW";
    bool ended_ = false;
};

}  // namespace

std::wstring chosen_spooler_queue(const std::string& configured_name) {
    if (!configured_name.empty()) return utf16_from_utf8(configured_name);
    DWORD size = 0;
    ::GetDefaultPrinterW(nullptr, &size);
    std::wstring name(size, L'\0');
    if (size == 0 || !::GetDefaultPrinterW(name.data(), &size))
        throw PrinterError(Failure::output, "no printer is named and Windows has no default printer");
    name.resize(size - 1);  // the size counted the closing null
    return name;
}

void send_raw_document(const std::wstring& queue, const std::wstring& document_name, std::string_view bytes) {
    const PrinterConnection printer(queue);
    SpooledDocument document(printer, queue, document_name);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WritePrinter(printer.handle(), const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                            &written) ||
            written == 0)
            fail_on_printer("cannot write to the printer", queue);
        bytes.remove_prefix(written);
    }
    if (!document.end()) fail_on_printer("the spooler did not take the whole document for the printer", queue);
}

}  // namespace printer
