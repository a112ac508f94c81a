#pragma once
#include <string>
#include <string_view>

namespace vantoria {

// Argon2id hashes in libsodium's self-describing text form. Both calls are
// deliberately slow (tens of milliseconds); keep them off the I/O threads.
std::string hash_password(std::string_view password);
bool verify_password(const std::string& stored_hash, std::string_view password);

// A fresh random password of letters and digits, for generated accounts.
std::string random_password(std::size_t length = 12);

}  // namespace vantoria
