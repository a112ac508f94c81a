#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace printer {

// Paths on Windows are UTF-16 and may hold any character (a counter named in
// Devanagari, a user folder with an accent); these helpers carry them to
// people and to C libraries without losing one.

// The path as UTF-8 text: for messages and for the line on standard output.
std::string utf8_text(const std::filesystem::path& path);

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileClose>;

// Creates or empties the file for writing bytes; empty when it cannot.
FileHandle create_file(const std::filesystem::path& path);

// The name under which libraries that open files through the narrow C calls
// find the file: on Windows FreeType and fontconfig read names in the ANSI
// code page, so a name that code page cannot spell is given in its short
// (8.3) form. Empty when the file has no such name.
std::string narrow_file_name(const std::filesystem::path& path);

}  // namespace printer
