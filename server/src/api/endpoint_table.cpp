/*
 * Registers endpoints under whole paths or prefixes and picks one per request. Whole paths are
 * tried first, so a prefix route sees only paths without an entry of their own.
 */
#include "api/endpoint_table.hpp"

namespace vantoria {

void EndpointTable::add(std::string path, Endpoint endpoint) { exact_.emplace(std::move(path), std::move(endpoint)); }

void EndpointTable::add_prefix(std::string prefix, Endpoint endpoint) {
  prefixes_.emplace_back(std::move(prefix), std::move(endpoint));
}

void EndpointTable::add_csv(const std::string& path, Endpoint endpoint, std::vector<std::string> columns) {
  // The plain path gets its copy before csv is set, so the flag reaches only the ".csv" entry.
  add(path, endpoint);
  endpoint.csv = true;
  endpoint.csv_columns = std::move(columns);
  add(path + ".csv", std::move(endpoint));
}

const Endpoint* EndpointTable::find(std::string_view path, boost::beast::http::verb method,
                                    std::string& argument) const {
  const auto [first, last] = exact_.equal_range(std::string(path));
  for (auto each = first; each != last; ++each)
    if (each->second.method == method) return &each->second;
  if (first != last) return &first->second;
  for (const auto& [prefix, endpoint] : prefixes_) {
    // Strictly longer: "/a/" does not match the prefix "/a/", so argument is never empty here.
    if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix) {
      argument = std::string(path.substr(prefix.size()));
      return &endpoint;
    }
  }
  return nullptr;
}

}  // namespace vantoria
