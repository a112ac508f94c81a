#pragma once

#include <string>
#include <vector>

namespace printer {

// Runs a program found on the search path with exactly these arguments (no
// shell in between, so nothing in them is interpreted), waits for it and
// returns its exit status. Its standard output is sent to our standard error. Throws PrinterError(output) when it
// cannot start or does not end normally.
int run_command(const std::vector<std::string>& arguments);

}  // namespace printer
