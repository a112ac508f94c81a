#pragma once
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace vantoria {

// A certificate chain and its private key (PEM files) could not be used.
class TlsSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The TLS settings a listener's new connections start with: TLS 1.2 or
// newer, forward-secret AEAD ciphers for TLS 1.2 (TLS 1.3's own suites),
// OpenSSL's security level 2 or above, no renegotiation. The key file must
// be readable by its owner alone. reload() reads both files again; OpenSSL
// counts the context's references, so a connection keeps the pair it
// began with. Thread-safe.
class TlsContext {
 public:
  // Throws TlsSetupError when the files cannot be used.
  TlsContext(std::string certificate_file, std::string key_file);

  std::shared_ptr<boost::asio::ssl::context> current() const;
  // Throws TlsSetupError, keeping the pair in use, when the files on disk
  // cannot be used.
  void reload();

 private:
  std::shared_ptr<boost::asio::ssl::context> load() const;

  const std::string certificate_file_;
  const std::string key_file_;
  mutable std::mutex mutex_;
  std::shared_ptr<boost::asio::ssl::context> current_;
};

}  // namespace vantoria
