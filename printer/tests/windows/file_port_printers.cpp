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

// The sheet Wine's PostScript driver offers, as a PostScript printer
// description: 80 mm wide and 100 mm long (227 x 283 points), at 300 dpi.
const char* const kSheetDescription =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"SHEET.PPD\"\n"
    "*Manufacturer: \"Vantoria tests\"\n"
    "*Product: \"(Sheet)\"\n"
    "*ModelName: \"Sheet\"\n"
    "*ShortNickName: \"Sheet\"\n"
    "*NickName: \"Sheet\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*DefaultPageSize: Sheet\n"
    "*PageSize Sheet/80 x 100 mm: \"<</PageSize[227 283]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: Sheet\n"
    "*ImageableArea Sheet/80 x 100 mm: \"0 0 227 283\"\n"
    "*DefaultPaperDimension: Sheet\n"
    "*PaperDimension Sheet/80 x 100 mm: \"227 283\"\n";
const wchar_t* const kSheetDescriptionFile = L"vantoria-sheet.ppd";

std::filesystem::path driver_folder(const std::wstring& environment) {
    DWORD size = 0;
    ::GetPrinterDriverDirectoryW(nullptr, const_cast<wchar_t*>(environment.c_str()), 1, nullptr, 0, &size);
    std::wstring folder(size / sizeof(wchar_t), L'\0');
    if (!::GetPrinterDriverDirectoryW(nullptr, const_cast<wchar_t*>(environment.c_str()), 1,
                                      reinterpret_cast<LPBYTE>(folder.data()), size, &size))
        fail("cannot find the printer driver folder");
    folder.resize(folder.find(L'\0'));
    return folder;
}

void install_driver() {
    std::wstring name = kDriverName, environment = L"Windows x64", file = L"wineps.drv", datatype = L"RAW",
                 description = kSheetDescriptionFile;
    std::ofstream(driver_folder(environment) / description, std::ios::binary) << kSheetDescription;
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = name.data();
    driver.pEnvironment = environment.data();
    driver.pDriverPath = file.data();
    driver.pDataFile = description.data();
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
