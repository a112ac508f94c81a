#include "file_names.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace printer {

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

#ifdef _WIN32

FileHandle create_file(const std::filesystem::path& path) { return FileHandle(::_wfopen(path.c_str(), L"wb")); }

namespace {

// The text in the ANSI code page, or nothing when a character has no
// exact counterpart there (Windows would put a '?' or a look-alike).
std::string ansi_text(const std::wstring& text) {
    if (text.empty()) return {};
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), result.data(), size,
                          nullptr, &lossy);
    return lossy ? std::string() : result;
}

std::wstring short_path(const std::wstring& path) {
    const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring result(size, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), result.data(), size);
    if (length == 0 || length >= size) return {};
    result.resize(length);
    return result;
}

}  // namespace

std::string narrow_file_name(const std::filesystem::path& path) {
    const std::string direct = ansi_text(path.native());
    return direct.empty() ? ansi_text(short_path(path.native())) : direct;
}

#else

FileHandle create_file(const std::filesystem::path& path) { return FileHandle(std::fopen(path.c_str(), "wb")); }

std::string narrow_file_name(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace printer
