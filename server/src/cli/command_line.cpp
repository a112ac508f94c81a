#include "cli/command_line.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vantoria {

CommandLine::CommandLine(const std::vector<std::string>& arguments, const std::vector<std::string>& known_options,
                         const std::vector<std::string>& flags) {
  const auto is_one_of = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& option = arguments[i];
    if (is_one_of(flags, option)) {
      values_.emplace(option, "");
    } else if (is_one_of(known_options, option)) {
      if (i + 1 >= arguments.size()) throw UsageError(option + " needs a value");
      values_.emplace(option, arguments[++i]);
    } else {
      throw UsageError("unknown option " + option);
    }
  }
}

std::string CommandLine::required(const std::string& option) const {
  const auto value = optional(option);
  if (!value) throw UsageError(option + " is required");
  return *value;
}

std::optional<std::string> CommandLine::optional(const std::string& option) const {
  const auto found = values_.find(option);
  if (found == values_.end()) return std::nullopt;
  if (values_.count(option) > 1) throw UsageError(option + " may be given only once");
  return found->second;
}

std::vector<std::string> CommandLine::all(const std::string& option) const {
  std::vector<std::string> values;
  const auto [first, last] = values_.equal_range(option);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

bool CommandLine::flag(const std::string& option) const { return values_.count(option) > 0; }

std::string read_secret_file(const std::string& path, const std::string& what) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw UsageError("cannot read the " + what + " file " + path);
  std::stringstream content;
  content << file.rdbuf();
  auto text = content.str();
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) throw UsageError("the " + what + " file " + path + " is empty");
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace vantoria
