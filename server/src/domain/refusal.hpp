#pragma once
#include <stdexcept>
#include <string>

namespace vantoria {

// A request the server will not carry out, with a sentence for the counter.
// The HTTP layer turns the kind into a status code.
struct Refusal : std::runtime_error {
  enum class Kind {
    BadInput,
    Unauthenticated,
    NotAllowed,
    NotFound,
    WrongMethod,
    Conflict,
    Unacceptable,
    TooManyRequests,
    Busy,  // the server cannot take more of this work just now
  };

  Refusal(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}

  Kind kind;
};

inline Refusal bad_input(const std::string& message) { return {Refusal::Kind::BadInput, message}; }
inline Refusal not_found(const std::string& message) { return {Refusal::Kind::NotFound, message}; }
inline Refusal conflict(const std::string& message) { return {Refusal::Kind::Conflict, message}; }
inline Refusal unacceptable(const std::string& message) { return {Refusal::Kind::Unacceptable, message}; }
inline Refusal not_allowed(const std::string& message) { return {Refusal::Kind::NotAllowed, message}; }

}  // namespace vantoria
