#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantoria {

// The regular file a request names under a served folder: `relative_path`
// is the still percent-encoded rest of the request's path after the
// folder's prefix. Nothing when an escape is malformed, when a segment is
// empty, "." or "..", or holds a backslash or a NUL, when the file (after
// following links) lies outside the folder, and when it is not a regular
// file.
std::optional<std::filesystem::path> served_file(const std::filesystem::path& folder, std::string_view relative_path);

// The Content-Type of a served file, by its extension; unknown kinds are
// plain bytes.
std::string_view content_type_of(const std::filesystem::path& file);

}  // namespace vantoria
