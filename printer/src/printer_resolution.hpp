#pragma once

namespace printer {

// Printer resolution of the common 58 mm and 80 mm thermal printers: the
// receipt is laid out in dots of this size.
constexpr double kDotsPerInch = 203.0;

}  // namespace printer
