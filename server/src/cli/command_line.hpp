#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantoria {

// A mistake on the command line; the message says what to fix.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options after a sub-command: "--name value" pairs and bare flags.
class CommandLine {
 public:
  // `flags` take no value; every other option takes exactly one.
  CommandLine(const std::vector<std::string>& arguments, const std::vector<std::string>& known_options,
              const std::vector<std::string>& flags);

  std::string required(const std::string& option) const;
  std::optional<std::string> optional(const std::string& option) const;
  std::vector<std::string> all(const std::string& option) const;
  bool flag(const std::string& option) const;

 private:
  std::multimap<std::string, std::string> values_;
};

// The text of a file holding a secret, without surrounding white space.
std::string read_secret_file(const std::string& path, const std::string& what);

}  // namespace vantoria
