#pragma once

#include <stdexcept>
#include <string>

namespace printer {

// Each kind of failure ends the program with its own exit status, so that a
// caller (or a person reading a log) can tell a bad ticket from a broken printer.
enum class Failure : int {
    invalid_input = 2,  // wrong arguments, malformed ticket, unknown language mode
    configuration = 3,  // printer.json missing or wrong
    output = 4,         // rendering, writing or printing failed
    not_ready = 5,      // the printer says it cannot print: paper out, cover open, offline
};

class PrinterError : public std::runtime_error {
public:
    PrinterError(Failure failure, const std::string& message) : std::runtime_error(message), failure_(failure) {}

    Failure failure() const { return failure_; }

private:
    Failure failure_;
};

}  // namespace printer
