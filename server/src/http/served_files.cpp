/*
 * Maps the path in a request to a file on disk and names its media type. The path is checked
 * twice: segment by segment as text, then as a resolved path against the resolved folder, since a
 * link can lead outside without any odd segment.
 */
#include "http/served_files.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "http/request_target.hpp"

namespace vantoria {
namespace {

namespace fs = std::filesystem;

// The explicit length of 2 keeps the NUL in the set; a plain literal would end before it.
bool acceptable_segment(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != ".." &&
         segment.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

// `inner` is `outer` or lies below it (both canonical).
bool lies_within(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, not characters, so /srv/web2 does not lie within /srv/web. If
  // inner ends first, outer still has components left and the answer is false.
  const auto [outer_end, inner_rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outer_end == outer.end();
}

}  // namespace

std::optional<fs::path> served_file(const fs::path& folder, std::string_view relative_path) {
  // Decoding comes before the split so that %2F and %2e%2e meet the same checks as the characters
  // they stand for.
  const auto decoded = percent_decode(relative_path);
  if (!decoded) return std::nullopt;
  fs::path candidate = folder;
  std::string_view rest = *decoded;
  while (true) {
    const auto slash = rest.find('/');
    const auto segment = rest.substr(0, slash);
    // An empty path or a trailing slash ends in an empty segment and gives nothing.
    if (!acceptable_segment(segment)) return std::nullopt;
    candidate /= std::string(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::error_code error;
  const auto root = fs::canonical(folder, error);
  if (error) return std::nullopt;
  auto file = fs::canonical(candidate, error);
  if (error || !lies_within(file, root) || !fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

std::string_view content_type_of(const fs::path& file) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
  };
  // Only the last extension counts, and case matters: app.min.js is JavaScript, while INDEX.HTML
  // falls through to plain bytes.
  const auto extension = file.extension().string();
  for (const auto& [known, type] : kTypes)
    if (extension == known) return type;
  return "application/octet-stream";
}

}  // namespace vantoria
