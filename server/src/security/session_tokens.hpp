#pragma once
#include <string>
#include <string_view>

namespace vantoria {

// Makes sure libsodium is ready; call once before anything else uses it.
void initialise_crypto();

// A new bearer token: 32 random bytes as 64 hex characters.
std::string new_session_token();

// An identifier of a live connection: 15 random bytes, URL-safe base64
// (20 characters). Unguessable, since it alone names a polling session.
std::string new_connection_id();

// What the server stores of a token: its BLAKE2b-256 digest (raw bytes).
// A stolen database therefore holds no usable token.
std::string token_digest(std::string_view token);

// The anti-forgery token of an admin session: a keyed digest of a fixed
// label under the session's token, as 64 hex characters. Only the session
// (its cookie) can give it, and the server keeps nothing more for it.
std::string csrf_token(std::string_view session_token);

// Equality of two secrets in time independent of where they differ.
bool secrets_equal(std::string_view a, std::string_view b);

}  // namespace vantoria
