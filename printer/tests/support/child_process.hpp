#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace printer_test {

struct ProcessResult {
    int exit_status = -1;  // -1 when ended by a signal
    std::string standard_output;
    std::string standard_error;
};

// Runs `program` with `arguments` in `working_directory`, without a shell,
// and collects both output streams. Extra environment entries ("NAME=value")
// replace those of this process.
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory = std::filesystem::current_path(),
                          const std::vector<std::string>& extra_environment = {});

// Standard output of `zbarimg --raw` on an image: the decoded barcode texts.
std::string decode_barcodes(const std::filesystem::path& image);

}  // namespace printer_test
