#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantoria {

// The namespace the terminals join.
inline constexpr std::string_view kCounterNamespace = "/tweb_socket";

// The Socket.IO side of one live session: whether it has joined the
// counters' namespace and which counter it speaks for.
class CounterSocket {
 public:
  struct Outcome {
    std::vector<std::string> replies;  // Engine.IO message packets to send back
    bool malformed = false;            // the session must be dropped
  };

  // One Socket.IO packet from the client (an Engine.IO message's data).
  Outcome receive(std::string_view text);

  // Whether an event for `counter_name` (every counter when empty) is for us.
  bool addressed_by(const std::optional<std::string>& counter_name) const {
    return joined_ && (!counter_name || *counter_name == counter_name_);
  }

 private:
  bool joined_ = false;
  std::string counter_name_;  // as the counter registered itself
};

}  // namespace vantoria
