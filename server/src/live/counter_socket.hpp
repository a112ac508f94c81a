#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantoria {

struct OpenedSession;

// The namespace the terminals join.
inline constexpr std::string_view kCounterNamespace = "/tweb_socket";

// The Socket.IO side of one live session: whether it has joined the
// counters' namespace, under which recoverable session, and which counter
// it speaks for.
class CounterSocket {
 public:
  // A CONNECT to the counters' namespace: the session to recover, if the
  // client names one, and the offset of the last event it has.
  struct JoinRequest {
    std::optional<std::string> pid;
    std::optional<std::string> offset;
  };

  struct Outcome {
    std::vector<std::string> replies;  // Engine.IO message packets to send back
    bool malformed = false;            // the session must be dropped
    std::optional<JoinRequest> join;   // to be opened by the session journal
    std::optional<std::string> registered;  // the counter's name, to keep with the session
  };

  // One Socket.IO packet from the client (an Engine.IO message's data).
  Outcome receive(std::string_view text);

  // The journal has opened the session: joins the namespace under it and
  // gives the CONNECT answer to send.
  std::string join(const OpenedSession& opened);

  // Whether an event for `counter_name` (every counter when empty) is for us.
  bool addressed_by(const std::optional<std::string>& counter_name) const {
    return joined_ && (!counter_name || *counter_name == counter_name_);
  }

  const std::string& pid() const { return pid_; }
  // Whether the client has asked to join the counters' namespace.
  bool asked_to_join() const { return joined_ || joining_; }

 private:
  bool joined_ = false;
  bool joining_ = false;
  std::string pid_;           // the recoverable session's private id
  std::string counter_name_;  // as the counter registered itself
};

}  // namespace vantoria
