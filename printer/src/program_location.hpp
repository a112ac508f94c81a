#pragma once

#include <filesystem>

namespace printer {

// The folder this program's executable is in: its configuration lives there,
// whatever the working directory of whoever started it.
std::filesystem::path program_folder();

}  // namespace printer
