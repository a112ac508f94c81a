#pragma once
#include <filesystem>
#include <string_view>

namespace vantoria {

class EndpointTable;

inline constexpr std::string_view kOfficePath = "/office/";

// The back office's pages: the files under `folder` served at /office/
// (/office/ itself is the login page, index.html), and / sent on to
// /office/. Only regular files inside the folder are served, with a
// Content-Security-Policy that admits nothing but the folder's own scripts,
// styles and the admin API on the same origin.
void add_office_pages(EndpointTable& table, std::filesystem::path folder);

}  // namespace vantoria
