#include "file_port_printers.hpp"

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace printer_test {
namespace {

const wchar_t* const kDriverName = L"Wine PostScript Driver";

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " (Windows error " + std::to_string(::GetLastError()) + ")");
}

void install_driver() {
    std::wstring name = kDriverName, environment = L"Windows x64", file = L"wineps.drv", datatype = L"RAW";
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = name.data();
    driver.pEnvironment = environment.data();
    driver.pDriverPath = file.data();
    driver.pDataFile = file.data();
    driver.pConfigFile = file.data();
    driver.pDefaultDataType = datatype.data();
    if (!::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES))
        fail("cannot install the printer driver");
}

// Each set of printers has a folder of its own, even several in one process.
std::filesystem::path new_folder() {
    static int sets = 0;
    return std::filesystem::temp_directory_path() /
           ("file-port-printers-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++sets));
}

}  // namespace

FilePortPrinters::FilePortPrinters() : folder_(new_folder()) {
    std::filesystem::create_directories(folder_);
    install_driver();
}

FilePortPrinters::~FilePortPrinters() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void FilePortPrinters::add(const std::wstring& name) {
    std::wstring printer_name = name, port = port_of(name).native(), driver = kDriverName, processor = L"WinPrint",
                 datatype = L"RAW";
    PRINTER_INFO_2W info{};
    info.pPrinterName = printer_name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = datatype.data();
    const HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!printer) fail("cannot add a printer");
    ::ClosePrinter(printer);
}

std::string FilePortPrinters::take_printed(const std::wstring& name) const {
    const std::filesystem::path port = port_of(name);
    std::string bytes;
    {
        std::ifstream in(port, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ignored;
    std::filesystem::remove(port, ignored);
    return bytes;
}

// The port file is named by the codes of the printer name's characters: a
// plain ASCII name, whatever script the printer's name is in.
std::filesystem::path FilePortPrinters::port_of(const std::wstring& name) const {
    std::string file = "port";
    for (wchar_t c : name) {
        file += '-';
        file += std::to_string(static_cast<unsigned>(c));
    }
    return folder_ / (file + ".bin");
}

}  // namespace printer_test
