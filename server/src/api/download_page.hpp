#pragma once
#include <string>
#include <string_view>

namespace vantoria {

class Store;

// The public download page at GET /download (no login), the address the
// terminal's "Update Now" opens: the version the operator asks counters to
// run, whether the update is compulsory, and what to do. Self-contained:
// inline styles, no scripts, the version text escaped.
inline constexpr std::string_view kDownloadPath = "/download";

std::string download_page_html(Store& store);

}  // namespace vantoria
